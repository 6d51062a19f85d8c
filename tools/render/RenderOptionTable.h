#pragma once

#include "RenderOptions.h"

#include <functional>
#include <vector>

/** Every option of the renderer's command line, by its spellings, with what it does to the
    options read so far. The one place to add an option (and then a line of the usage). */
namespace RenderOptionTable
{
    /** Reads an option's value into the options (a flag is given none); returns an empty
        string or the one-line error, which names the option as it was spelt. */
    using Apply = std::function<juce::String (RenderOptions&, const juce::String& option, const juce::String& value)>;

    struct Option
    {
        juce::StringArray names;
        bool takesValue;
        Apply apply;
    };

    /** Every option, grouped by what it sets. */
    const std::vector<Option>& getAll();

    /** The option spelt so ("-o" or "--output"), or null. */
    const Option* find (const juce::String& name);
}
