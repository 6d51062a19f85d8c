// The state blob: the parameter tree as single-line XML inside the framework's binary wrapper.
// A blob is either adopted whole after repair or ignored whole; it is never partly applied.

#include "StateBlob.h"

#include "engine/FactoryPresets.h"
#include "ParameterInfo.h"
#include "StateXmlScreen.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

const juce::Identifier StateBlob::stateType { "PARAMETERS" };

namespace
{
    const juce::Identifier paramType { "PARAM" };
    const juce::Identifier idProperty { "id" };
    const juce::Identifier valueProperty { "value" };
    const juce::Identifier stateSchemaAttribute { "stateSchema" };
    const juce::Identifier presetIdAttribute { "presetId" };

    /** The magic number of the framework's binary wrapper for XML ("VC2!"). */
    constexpr uint32_t xmlMagic = 0x21324356;

    /** The first direct "PARAM" child whose "id" is exactly the identifier, or an invalid tree. */
    juce::ValueTree findParameterChild (const juce::ValueTree& state, const juce::String& id)
    {
        for (const auto& child : state)
            if (child.hasType (paramType) && child[idProperty].toString() == id)
                return child;

        return {};
    }

    /** The value-tree state binds each parameter to the last child of any type whose "id" names
        it, not to the first "PARAM" child that the repair reads. Any such other child would
        carry an unrepaired value into the parameter, so it goes. */
    void removeOtherChildrenWithId (juce::ValueTree& state, const juce::ValueTree& keep, const juce::String& id)
    {
        for (int i = state.getNumChildren(); --i >= 0;)
        {
            const auto child = state.getChild (i);
            if (child != keep && child[idProperty].toString() == id)
                state.removeChild (i, nullptr);
        }
    }

    /** The XML text of a wrapped blob, or null. The text ends at its first 0 byte, as the
        framework's reader takes it; it is parsed only when the screen accepts it. */
    std::unique_ptr<juce::XmlElement> unwrapBlob (const void* data, int sizeInBytes)
    {
        if (sizeInBytes < 9)
            return {};

        const auto* bytes = static_cast<const char*> (data);
        const auto storedLength = (int32_t) juce::ByteOrder::littleEndianInt (bytes + 4);
        if (juce::ByteOrder::littleEndianInt (bytes) != xmlMagic || storedLength <= 0)
            return {};

        const auto* text = bytes + 8;
        const auto available = (size_t) juce::jmin (sizeInBytes - 8, (int) storedLength);
        const auto length = (size_t) (std::find (text, text + available, 0) - text);

        if (length == 0 || ! StateXmlScreen::isAcceptable (text, length))
            return {};

        return juce::parseXML (juce::String::fromUTF8 (text, (int) length));
    }

    /** A stored value as a number: text is read as a decimal number (leading white space, a sign,
        "nan" and "inf" included); text that is no number reads as 0. Locale-independent, and
        without the framework's reader, whose exponent overflows a signed integer on long input.
        A number beyond the double range reads as infinite, one below it as 0. */
    double readNumber (const juce::var& value)
    {
        if (! value.isString())
            return (double) value;

        const auto text = value.toString();
        const auto* start = text.getCharPointer().findEndOfWhitespace().getAddress();
        const auto* end = start + std::strlen (start);
        const bool negative = *start == '-';
        if (*start == '+' && start[1] != '-')
            ++start;

        double result = 0.0;
        const auto [next, error] = std::from_chars (start, end, result);
        if (error == std::errc::invalid_argument)
            return 0.0;

        if (error == std::errc::result_out_of_range)
        {
            const auto* e = std::find_if (start, next, [] (char c) { return c == 'e' || c == 'E'; });
            const bool tiny = e != next && e + 1 != next && e[1] == '-';
            const double magnitude = tiny ? 0.0 : std::numeric_limits<double>::infinity();
            return negative ? -magnitude : magnitude;
        }

        return result;
    }

    /** "stateSchema" as an integer: leading white space, an optional sign, digits; anything
        unreadable is 0. Saturates rather than wrapping, so a long number never reads as 1 or 2. */
    int readSchemaNumber (const juce::String& text)
    {
        auto p = text.getCharPointer().findEndOfWhitespace();
        const bool negative = *p == '-';
        if (*p == '-' || *p == '+')
            ++p;

        int value = 0;
        for (; *p >= '0' && *p <= '9'; ++p)
            value = juce::jmin (value * 10 + (int) (*p - '0'), 1000000);

        return negative ? -value : value;
    }

    bool isAcceptedSchema (const juce::XmlElement& root)
    {
        if (! root.hasAttribute (stateSchemaAttribute.toString()))
            return true;

        const int schema = readSchemaNumber (root.getStringAttribute (stateSchemaAttribute.toString()));
        return schema == 1 || schema == 2;
    }

    /** The preset index of a state, by the processor's rule for raw values: a missing or
        non-finite value is 0, anything else is limited to 0..7 and truncated. */
    int presetIndexOf (const juce::ValueTree& state)
    {
        const auto child = findParameterChild (state, VexoParameters::preset);
        if (! child.isValid())
            return 0;

        const auto value = (float) (double) child[valueProperty];
        if (! std::isfinite (value))
            return 0;

        return (int) juce::jlimit (0.0f, (float) (FactoryPresets::numPresets - 1), value);
    }

    /** Writes the blob of a state: its XML with "stateSchema" and "presetId" on the root. */
    bool writeBlob (const juce::ValueTree& state, juce::MemoryBlock& destData)
    {
        const auto xml = state.createXml();
        if (xml == nullptr)
            return false;

        xml->setAttribute (stateSchemaAttribute, "2");
        xml->setAttribute (presetIdAttribute, FactoryPresets::getPreset (presetIndexOf (state)).name);

        // The framework's binary wrapper for XML: magic, length, the text, a terminating 0.
        {
            juce::MemoryOutputStream out (destData, false);
            out.writeInt ((int) xmlMagic);
            out.writeInt (0);
            xml->writeTo (out, juce::XmlElement::TextFormat().singleLine());
            out.writeByte (0);
        }

        const auto length = juce::ByteOrder::swapIfBigEndian ((uint32_t) destData.getSize() - 9);
        std::memcpy (static_cast<char*> (destData.getData()) + 4, &length, sizeof (length));
        return true;
    }

    /** Whether the blob that this state will save as restores again: a state adopted from a
        near-limit blob can grow on writing (the writer escapes what the reader took raw), and a
        project saved with it would then reopen with nothing. */
    bool savesAsReadableBlob (const juce::ValueTree& state)
    {
        juce::MemoryBlock blob;
        if (! writeBlob (state, blob) || blob.getSize() < 9 || blob.getSize() > (size_t) StateBlob::maximumSize)
            return false;

        return StateXmlScreen::isAcceptable (static_cast<const char*> (blob.getData()) + 8, blob.getSize() - 9);
    }

    /** The blob's tree as stored, or an invalid tree when the blob is too large, not ours, or of
        a schema we do not know. */
    juce::ValueTree treeOfBlob (const void* data, int sizeInBytes)
    {
        if (data == nullptr || sizeInBytes < 1 || sizeInBytes > StateBlob::maximumSize)
            return {};

        const auto xml = unwrapBlob (data, sizeInBytes);
        if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (StateBlob::stateType.toString()) || ! isAcceptedSchema (*xml))
            return {};

        // Adopted under the state's own type, so a blob with a lower-case root saves as "PARAMETERS" again.
        xml->setTagName (StateBlob::stateType);
        return juce::ValueTree::fromXml (*xml);
    }

    /** One "PARAM" child for the parameter, its value legal: the default when missing or
        non-finite, otherwise clamped and snapped. */
    void repairParameter (juce::ValueTree& tree, const char* id)
    {
        const float defaultValue = VexoParameters::getDefault (id);
        auto child = findParameterChild (tree, id);

        if (! child.isValid())
        {
            StateBlob::setValue (tree, id, defaultValue);
            child = findParameterChild (tree, id);
        }
        else
        {
            const auto value = child.hasProperty (valueProperty) ? (float) readNumber (child[valueProperty]) : defaultValue;
            child.setProperty (valueProperty, (double) VexoParameters::toLegalValue (id, value), nullptr);
        }

        removeOtherChildrenWithId (tree, child, id);
    }

    /** The preset's name wins over its number, so a stored preset is found again by name. */
    void findPresetByName (juce::ValueTree& tree)
    {
        const auto presetId = tree[presetIdAttribute].toString().trim();
        if (presetId.isEmpty())
            return;

        for (int i = 0; i < FactoryPresets::numPresets; ++i)
        {
            if (presetId.equalsIgnoreCase (FactoryPresets::presets[i].name))
            {
                StateBlob::setValue (tree, VexoParameters::preset, (float) i);
                return;
            }
        }
    }
}

//==============================================================================
bool StateBlob::write (const juce::ValueTree& state, juce::MemoryBlock& destData)
{
    return state.isValid() && writeBlob (state, destData);
}

float StateBlob::getValue (const juce::ValueTree& state, const juce::String& id)
{
    const auto child = findParameterChild (state, id);
    return child.isValid() ? (float) (double) child[valueProperty] : VexoParameters::getDefault (id);
}

void StateBlob::setValue (juce::ValueTree& state, const juce::String& id, float value)
{
    auto child = findParameterChild (state, id);

    if (! child.isValid())
    {
        child = juce::ValueTree (paramType);
        child.setProperty (idProperty, id, nullptr);
        state.appendChild (child, nullptr);
    }

    child.setProperty (valueProperty, (double) value, nullptr);
}

juce::ValueTree StateBlob::read (const void* data, int sizeInBytes)
{
    auto tree = treeOfBlob (data, sizeInBytes);
    if (! tree.isValid())
        return {};

    // Repair on the separate tree, never on the live state.
    for (const char* id : VexoParameters::kStateParameterIds)
        repairParameter (tree, id);

    findPresetByName (tree);

    if (! savesAsReadableBlob (tree))
        return {};

    return tree;
}
