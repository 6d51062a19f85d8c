// The state blob: the parameter tree as single-line XML inside the framework's binary wrapper.
// A blob is either adopted whole after repair or ignored whole; it is never partly applied.

#include "PluginProcessor.h"

#include "FactoryPresets.h"

#include <cmath>

namespace
{
    const juce::Identifier paramType { "PARAM" };
    const juce::Identifier idProperty { "id" };
    const juce::Identifier valueProperty { "value" };
    const juce::Identifier stateSchemaAttribute { "stateSchema" };
    const juce::Identifier presetIdAttribute { "presetId" };

    /** Our own blobs are two levels deep; anything much deeper is hostile, and the XML parser
        recurses once per level, so refuse before parsing. */
    constexpr int maximumXmlDepth = 32;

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

    /** Upper bound of the element nesting of an XML text, skipping quoted attribute values. */
    bool isNestingShallow (const char* text, size_t size)
    {
        int depth = 0;
        bool inTag = false, closing = false;
        char quote = 0;

        for (size_t i = 0; i < size && text[i] != 0; ++i)
        {
            const char c = text[i];

            if (quote != 0)
            {
                if (c == quote)
                    quote = 0;
                continue;
            }

            if (! inTag)
            {
                if (c != '<')
                    continue;

                const char next = i + 1 < size ? text[i + 1] : 0;
                if (next == '?' || next == '!')
                    continue;

                inTag = true;
                closing = next == '/';
                if (closing)
                    --depth;
                else if (++depth > maximumXmlDepth)
                    return false;
                continue;
            }

            if (c == '"' || c == '\'')
                quote = c;
            else if (c == '>')
            {
                if (! closing && i > 0 && text[i - 1] == '/')
                    --depth;
                inTag = false;
            }
        }

        return true;
    }

    std::unique_ptr<juce::XmlElement> unwrapBlob (const void* data, int sizeInBytes)
    {
        if (sizeInBytes <= 8)
            return {};

        const auto* bytes = static_cast<const char*> (data);
        const auto storedLength = (int32_t) juce::ByteOrder::littleEndianInt (bytes + 4);
        if (juce::ByteOrder::littleEndianInt (bytes) != 0x21324356 || storedLength <= 0)
            return {};

        const auto textLength = (size_t) juce::jmin (sizeInBytes - 8, (int) storedLength);
        if (! isNestingShallow (bytes + 8, textLength))
            return {};

        return juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);
    }

    bool isAcceptedSchema (const juce::XmlElement& root)
    {
        if (! root.hasAttribute (stateSchemaAttribute.toString()))
            return true;

        const int schema = root.getStringAttribute (stateSchemaAttribute.toString()).getIntValue();
        return schema == 1 || schema == 2;
    }
}

//==============================================================================
void VexoAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto copy = state.copyState();
    if (! copy.isValid())
        return;

    const auto xml = copy.createXml();
    if (xml == nullptr)
        return;

    xml->setAttribute (stateSchemaAttribute, "2");
    xml->setAttribute (presetIdAttribute, FactoryPresets::getPreset (readParameters().preset).name);
    copyXmlToBinary (*xml, destData);
}

void VexoAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes < 1 || sizeInBytes > maximumStateSize)
        return;

    const auto xml = unwrapBlob (data, sizeInBytes);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase ("PARAMETERS") || ! isAcceptedSchema (*xml))
        return;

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
            continue;
        }

        auto value = (float) (double) child.getProperty (valueProperty, (double) defaultValue);
        if (! std::isfinite (value))
            value = defaultValue;

        if (parameter != nullptr)
        {
            const auto& range = parameter->getNormalisableRange();
            value = range.snapToLegalValue (juce::jlimit (range.start, range.end, value));
        }

        child.setProperty (valueProperty, (double) value, nullptr);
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

    state.replaceState (tree);
    resetRequested.store (true);
    stateRestoredCount.fetch_add (1);
    updateHostDisplay (juce::AudioProcessorListener::ChangeDetails().withNonParameterStateChanged (true));
}
