/*
 * Edits Turtle text as a list of lines, matching the exact line shapes that the generator writes
 * instead of parsing the language. fixDsp() finds the parameter statements as line ranges,
 * corrects scale points and adds units within them, then handles the maintainer's address.
 * fixManifest() groups lines into statements and copies across those it keeps. Helpers change the
 * shared list in place and report failure as a non-empty string; on an error fixDsp() returns no
 * text, so half-edited lines never reach the caller.
 */
#include "Lv2TurtleFixup.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <regex>

namespace
{
    using Lines = std::vector<std::string>;

    // A final newline does not produce an extra empty line: "a\nb" and "a\nb\n" both give two
    // lines. joinLines() ends every line with a newline, so a text that lacked the last one gains
    // it. Carriage returns stay on their lines.
    Lines splitLines (const std::string& text)
    {
        Lines lines;
        std::string::size_type start = 0;

        while (start < text.size())
        {
            const auto end = text.find ('\n', start);
            if (end == std::string::npos)
            {
                lines.push_back (text.substr (start));
                break;
            }

            lines.push_back (text.substr (start, end - start));
            start = end + 1;
        }

        return lines;
    }

    std::string joinLines (const Lines& lines)
    {
        std::string text;
        for (const auto& line : lines)
            text += line + "\n";
        return text;
    }

    std::string trim (const std::string& s)
    {
        const auto first = s.find_first_not_of (" \t\r");
        if (first == std::string::npos)
            return {};
        return s.substr (first, s.find_last_not_of (" \t\r") - first + 1);
    }

    bool contains (const std::string& s, const char* part) { return s.find (part) != std::string::npos; }

    /** JUCE ends every statement with " ." on its last line. */
    bool endsStatement (const std::string& line)
    {
        // The space matters: a line ending in a number such as "1." does not close a statement,
        // while "] ." does.
        const auto t = trim (line);
        return t.size() >= 2 && t.compare (t.size() - 2, 2, " .") == 0;
    }

    /** One parameter's statement: "plug:<id>", "a lv2:Parameter ;", ... up to the line ending in " .". */
    struct Block
    {
        std::string id;
        // Both line positions are inclusive: first is the subject, last the line that holds the
        // closing dot.
        size_t first = 0, last = 0;
    };

    // The subject must fill its line exactly, with no trailing blank or carriage return, and the
    // type must follow on the next line. Blocks come back in document order and do not overlap.
    std::vector<Block> findParameterBlocks (const Lines& lines)
    {
        static const std::regex subject { R"(^plug:(\S+)$)" };
        std::vector<Block> blocks;

        for (size_t i = 0; i + 1 < lines.size(); ++i)
        {
            std::smatch m;
            if (! std::regex_match (lines[i], m, subject) || trim (lines[i + 1]) != "a lv2:Parameter ;")
                continue;

            size_t end = i + 1;
            while (end < lines.size() && ! endsStatement (lines[end]))
                ++end;

            // A statement that never closes is not reported as a block, and the search ends, as no
            // lines remain after it.
            if (end == lines.size())
                break;

            blocks.push_back ({ m[1].str(), i, end });
            i = end;
        }

        return blocks;
    }

    // Only the first matching line counts. The pattern also lets through text such as "-" or "e",
    // so the result is false when strtod() consumes nothing.
    bool readNumber (const Lines& lines, const Block& b, const std::regex& pattern, double& value)
    {
        for (size_t i = b.first; i <= b.last; ++i)
        {
            std::smatch m;
            if (std::regex_search (lines[i], m, pattern))
            {
                char* end = nullptr;
                const auto text = m[1].str();
                value = std::strtod (text.c_str(), &end);
                return end != text.c_str();
            }
        }

        return false;
    }

    std::string formatWhole (double v)
    {
        return std::to_string (std::llround (v));
    }

    /** Scale points at minimum + k, and lv2:integer beside lv2:enumeration. */
    std::string fixChoice (Lines& lines, const Block& b)
    {
        static const std::regex minimumPattern { R"(lv2:minimum\s+([-+0-9.eE]+))" };
        static const std::regex maximumPattern { R"(lv2:maximum\s+([-+0-9.eE]+))" };
        static const std::regex valuePattern { R"(^(\s*rdf:value\s+)\S+(\s*;\s*)$)" };

        double minimum = 0.0, maximum = 0.0;
        if (! readNumber (lines, b, minimumPattern, minimum) || ! readNumber (lines, b, maximumPattern, maximum))
            return "plug:" + b.id + ": an enumeration without lv2:minimum and lv2:maximum";

        // Counts scale points in the order they appear, and the old value is ignored. With a
        // minimum of 0, the second point's 0.142857 becomes 1. On a second run the same values are
        // written again, so nothing changes.
        int index = 0;
        for (size_t i = b.first; i <= b.last; ++i)
        {
            auto& line = lines[i];
            std::smatch m;

            if (std::regex_match (line, m, valuePattern))
            {
                line = m[1].str() + formatWhole (minimum + index) + m[2].str();
                ++index;
            }
            else if (contains (line, "lv2:portProperty") && contains (line, "lv2:enumeration") && ! contains (line, "lv2:integer"))
            {
                // The line grows but no line is added, so the block's positions still hold for
                // addPercentUnit().
                line.replace (line.find ("lv2:enumeration"), std::string ("lv2:enumeration").size(), "lv2:enumeration , lv2:integer");
            }
        }

        // A range of 0..7 needs exactly 8 points. The check also catches value lines of another
        // shape, which the loop did not count.
        if (index != (int) std::llround (maximum - minimum) + 1)
            return "plug:" + b.id + ": " + std::to_string (index) + " scale points for the range "
                   + formatWhole (minimum) + ".." + formatWhole (maximum);

        return {};
    }

    /** "%" as the unit, with the factor from the plain value (0..1) to percent. */
    void addPercentUnit (Lines& lines, const Block& b)
    {
        // A unit that is already there, from an earlier run for instance, is left as it is.
        for (size_t i = b.first; i <= b.last; ++i)
            if (contains (lines[i], "units:unit"))
                return;

        auto& last = lines[b.last];
        // The statement has to stay open for the new lines, so its closing dot becomes a semicolon
        // and the last inserted line brings the dot back. The reference is not used after the
        // insert, which may move the lines in memory.
        last.replace (last.find_last_of ('.'), 1, ";");
        const Lines unit { "\tunits:unit [",
                           "\t\ta units:Unit ;",
                           "\t\trdfs:label \"percent\" ;",
                           "\t\tunits:symbol \"%\" ;",
                           "\t\tunits:conversion [",
                           "\t\t\tunits:to units:pc ;",
                           "\t\t\tunits:factor 100 ;",
                           "\t\t] ;",
                           "\t] ." };
        lines.insert (lines.begin() + (std::ptrdiff_t) b.last + 1, unit.begin(), unit.end());
    }

    /** Characters that may not appear in an IRI written between angle brackets. */
    bool isUsableInIri (const std::string& s)
    {
        return std::none_of (s.begin(), s.end(), [] (char c) {
            // The cast keeps bytes from 0x80 up, as in UTF-8 text, from counting as negative and
            // being refused as control characters.
            return (unsigned char) c <= 0x20 || std::string ("<>\"{}|\\^`").find (c) != std::string::npos;
        });
    }

    std::string fixMaintainerEmail (Lines& lines, std::string email)
    {
        // The semicolon is required, so the line that may be erased is never the one that closes
        // its statement.
        static const std::regex mbox { R"(^(\s*)foaf:mbox\s*<[^>]*>\s*;\s*$)" };

        // Only a prefix at position 0 is cut. A bare "mailto:" leaves an empty address, which
        // removes the line.
        if (email.rfind ("mailto:", 0) == 0)
            email = email.substr (7);

        if (! email.empty() && (! isUsableInIri (email) || email.find ('@') == std::string::npos))
            return "the e-mail address \"" + email + "\" cannot be written as a mailto: address";

        for (size_t i = 0; i < lines.size(); ++i)
        {
            std::smatch m;
            if (! std::regex_match (lines[i], m, mbox))
                continue;

            // Any address already present is replaced, so a later run with another address takes
            // effect. Only the first matching line is changed.
            if (email.empty())
                lines.erase (lines.begin() + (std::ptrdiff_t) i);
            else
                lines[i] = m[1].str() + "foaf:mbox <mailto:" + email + "> ;";

            return {};
        }

        // Already removed by an earlier run: nothing left to do.
        return email.empty() ? std::string() : "no foaf:mbox of the maintainer found";
    }
}

namespace Lv2TurtleFixup
{
    Result fixDsp (const std::string& text, const Settings& settings)
    {
        auto lines = splitLines (text);

        // Edit from the last block to the first, so inserted lines leave earlier positions valid.
        auto blocks = findParameterBlocks (lines);
        std::reverse (blocks.begin(), blocks.end());

        // Checked before any edit: a percent identifier without a statement is an error, not a
        // silent omission.
        for (const auto& id : settings.percentParameters)
            if (std::none_of (blocks.begin(), blocks.end(), [&] (const Block& b) { return b.id == id; }))
                return { {}, "no parameter plug:" + id + " found" };

        for (const auto& b : blocks)
        {
            bool isChoice = false;
            for (size_t i = b.first; i <= b.last; ++i)
                isChoice = isChoice || (contains (lines[i], "lv2:portProperty") && contains (lines[i], "lv2:enumeration"));

            // Runs before addPercentUnit(), whose inserted lines would push the end of this block
            // past b.last.
            if (isChoice)
                if (auto error = fixChoice (lines, b); ! error.empty())
                    return { {}, error };

            const auto& percent = settings.percentParameters;
            if (std::find (percent.begin(), percent.end(), b.id) != percent.end())
                addPercentUnit (lines, b);
        }

        // Comes last because it may erase a line, which would shift the block positions used
        // above.
        if (auto error = fixMaintainerEmail (lines, settings.email); ! error.empty())
            return { {}, error };

        return { joinLines (lines), {} };
    }

    Result fixManifest (const std::string& text)
    {
        // The longer raw-string delimiter is needed because the pattern itself contains a
        // parenthesis followed by a quote. A label counts only when its line ends in a semicolon.
        static const std::regex label { R"re(^\s*rdfs:label\s+"(.*)"\s*;\s*$)re" };

        // Statements are separated by blank lines; a preset statement without a name goes whole.
        std::vector<Lines> statements (1);
        for (const auto& line : splitLines (text))
        {
            if (trim (line).empty())
            {
                // Starts a new statement only after a non-empty one, so runs of blank lines
                // collapse into one separator and back() always has an element.
                if (! statements.back().empty())
                    statements.emplace_back();
                continue;
            }

            statements.back().push_back (line);
        }

        Lines kept;
        for (const auto& s : statements)
        {
            if (s.empty())
                continue;

            // Both conditions look at whole lines, and a label of nothing but blanks counts as no
            // name. Statements that are not presets stay, named or not.
            const bool isPreset = std::any_of (s.begin(), s.end(), [] (const std::string& l) { return trim (l) == "a pset:Preset ;"; });
            const bool hasName = std::any_of (s.begin(), s.end(), [] (const std::string& l) {
                std::smatch m;
                return std::regex_match (l, m, label) && ! trim (m[1].str()).empty();
            });

            if (isPreset && ! hasName)
                continue;

            if (! kept.empty())
                kept.emplace_back();
            kept.insert (kept.end(), s.begin(), s.end());
        }

        return { joinLines (kept), {} };
    }
}
