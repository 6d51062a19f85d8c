// The state blob: the parameter tree as single-line XML inside the framework's binary wrapper.
// A blob is either adopted whole after repair or ignored whole; it is never partly applied.

#include "PluginProcessor.h"

#include "engine/FactoryPresets.h"
#include "StateXmlScreen.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
    const juce::Identifier stateType { "PARAMETERS" };
    const juce::Identifier paramType { "PARAM" };
    const juce::Identifier idProperty { "id" };
    const juce::Identifier valueProperty { "value" };
    const juce::Identifier stateSchemaAttribute { "stateSchema" };
    const juce::Identifier presetIdAttribute { "presetId" };

    /** The magic number of the framework's binary wrapper for XML ("VC2!"). */
    constexpr uint32_t xmlMagic = 0x21324356;

    juce::ValueTree findParameterChild (const juce::ValueTree& state, const juce::String& id)
    {
        for (const auto& child : state)
            if (child.hasType (paramType) && child[idProperty].toString() == id)
                return child;

        return {};
    }

    void setParameterValueInState (juce::ValueTree& state, const juce::String& id, float value)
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
        juce::AudioProcessor::copyXmlToBinary (*xml, destData);
        return true;
    }

    /** Whether the blob that this state will save as restores again: a state adopted from a
        near-limit blob can grow on writing (the writer escapes what the reader took raw), and a
        project saved with it would then reopen with nothing. */
    bool savesAsReadableBlob (const juce::ValueTree& state)
    {
        juce::MemoryBlock blob;
        if (! writeBlob (state, blob) || blob.getSize() < 9 || blob.getSize() > (size_t) VexoAudioProcessor::maximumStateSize)
            return false;

        return StateXmlScreen::isAcceptable (static_cast<const char*> (blob.getData()) + 8, blob.getSize() - 9);
    }
}

//==============================================================================
void VexoAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // The preset's name is taken from the same copy as the values, so a save that races a
    // restore or an edit never pairs one preset's number with another preset's name.
    const auto copy = state.copyState();
    if (copy.isValid())
        writeBlob (copy, destData);
}

void VexoAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes < 1 || sizeInBytes > maximumStateSize)
        return;

    const auto xml = unwrapBlob (data, sizeInBytes);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (stateType.toString()) || ! isAcceptedSchema (*xml))
        return;

    // Adopted under the state's own type, so a blob with a lower-case root saves as "PARAMETERS" again.
    xml->setTagName (stateType);
    auto tree = juce::ValueTree::fromXml (*xml);
    if (! tree.isValid())
        return;

    // Repair on the separate tree: defaults for missing or non-finite values, then clamp and snap.
    for (const char* id : VexoParameters::kStateParameterIds)
    {
        auto* parameter = state.getParameter (id);
        const float defaultValue = parameter != nullptr ? parameter->convertFrom0to1 (parameter->getDefaultValue()) : 0.0f;
        auto child = findParameterChild (tree, id);

        if (! child.isValid())
        {
            setParameterValueInState (tree, id, defaultValue);
            child = findParameterChild (tree, id);
        }
        else
        {
            auto value = child.hasProperty (valueProperty) ? (float) readNumber (child[valueProperty]) : defaultValue;
            if (! std::isfinite (value))
                value = defaultValue;

            if (parameter != nullptr)
            {
                const auto& range = parameter->getNormalisableRange();
                value = range.snapToLegalValue (juce::jlimit (range.start, range.end, value));
            }

            child.setProperty (valueProperty, (double) value, nullptr);
        }

        removeOtherChildrenWithId (tree, child, id);
    }

    // The preset's name wins over its number, so a stored preset is found again by name.
    const auto presetId = tree[presetIdAttribute].toString().trim();
    if (presetId.isNotEmpty())
    {
        for (int i = 0; i < FactoryPresets::numPresets; ++i)
        {
            if (presetId.equalsIgnoreCase (FactoryPresets::presets[i].name))
            {
                setParameterValueInState (tree, VexoParameters::preset, (float) i);
                break;
            }
        }
    }

    if (! savesAsReadableBlob (tree))
        return;

    {
        // The audio thread keeps the previous block's values while the sequence is odd or moves
        // during its read, so it never runs a block on a mix of old and new values.
        const std::lock_guard<std::mutex> writer (restoreLock);
        restoreSequence.fetch_add (1);
        state.replaceState (tree);
        resetRequested.store (true);
        restoreSequence.fetch_add (1);
    }

    // A host knows a parameter's value only from what the plug-in tells it, and the value-tree
    // state tells it only of the values this restore changed. A host whose own copy had drifted
    // (it wrote 0.7 to a three-way choice, plain 1.4, and the choice runs as index 1) would keep
    // showing its copy wherever the index stayed. So every value goes out: the LV2 wrapper sends
    // them all as patch:Set in its next run(); the VST3 wrapper ignores them while the host sets
    // the state and reads every value back when the host passes the state to its controller.
    for (auto* parameter : getParameters())
        parameter->sendValueChangedMessageToListeners (parameter->getValue());

    stateRestoredCount.fetch_add (1);
    updateHostDisplay (juce::AudioProcessorListener::ChangeDetails().withNonParameterStateChanged (true));
}
