// The renderer's option table against its usage text: no option the usage leaves out, no usage
// line for an option the command line does not know.

#include "tools/render/RenderOptionTable.h"

#include <gtest/gtest.h>

namespace
{
    /** The spellings the usage lists in its option column ("  -o, --output FILE  ..."). */
    juce::StringArray spellingsInUsage()
    {
        juce::StringArray spellings;
        for (const auto& line : juce::StringArray::fromLines (RenderOptions::getUsage()))
        {
            // Option lines are indented by two or six; their continuations by more.
            const auto indent = line.length() - line.trimStart().length();
            if (indent < 2 || indent > 6 || ! line.trimStart().startsWith ("-"))
                continue;

            juce::StringArray words;
            words.addTokens (line.trim(), " ,", "");
            words.removeEmptyStrings();
            for (const auto& word : words)
            {
                if (! word.startsWith ("-"))
                    break;
                spellings.add (word);
            }
        }
        return spellings;
    }
}

TEST (RenderOptionTable, EverySpellingIsInTheUsageAndEveryUsageLineIsAnOption)
{
    const auto usage = spellingsInUsage();
    ASSERT_GT (usage.size(), 10);

    for (const auto& spelling : usage)
        EXPECT_NE (RenderOptionTable::find (spelling), nullptr) << spelling.toStdString();

    for (const auto& option : RenderOptionTable::getAll())
        for (const auto& spelling : option.names)
            EXPECT_TRUE (usage.contains (spelling)) << spelling.toStdString() << " is missing from the usage";
}

TEST (RenderOptionTable, EachSpellingNamesOneOption)
{
    juce::StringArray seen;
    for (const auto& option : RenderOptionTable::getAll())
        for (const auto& spelling : option.names)
        {
            EXPECT_FALSE (seen.contains (spelling)) << spelling.toStdString();
            seen.add (spelling);
        }
}
