/*
 * Builds binary state blobs out of small text pieces: child elements are joined, set in a root
 * element and wrapped with a header, and a table pairs each blob with the verdict and values a
 * reader should reach. The XML is plain string concatenation, with no escaping or checking, which
 * is what lets the table hold malformed documents. Most rows start from one ordinary document and
 * change a single thing, so a failing row points to one rule. The table is built anew on each call
 * and holds blobs of a megabyte, so a caller does well to keep the result.
 */
#pragma once

// State blobs for the readers of every format: a table of blobs that are adopted after repair
// (with the values they restore) and blobs that are ignored whole.

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace StateFixtures
{
    /** The largest blob a reader adopts (1 MiB). */
    constexpr int maximumStateSize = 1048576;

    // The members stand in the same order as the arguments of five(), and the brace lists in the
    // table rely on it.
    struct Values
    {
        float amount, mode, preset, field, range;
    };

    /** Wraps text as the framework does: magic, length, text, a 0 byte. */
    inline juce::MemoryBlock wrapAs (const std::string& text, int32_t storedLength, uint32_t magic = 0x21324356)
    {
        // The framing adds 9 bytes: two 4-byte integers in front and the closing 0, which the
        // stored length does not count. storedLength is separate from the text so that a row can
        // state a false one.
        juce::MemoryOutputStream out;
        out.writeInt ((int) magic);
        out.writeInt (storedLength);
        out.write (text.data(), text.size());
        out.writeByte (0);
        return out.getMemoryBlock();
    }

    inline juce::MemoryBlock wrap (const std::string& text) { return wrapAs (text, (int32_t) text.size()); }

    inline std::string param (const std::string& id, const std::string& value)
    {
        return "<PARAM id=\"" + id + "\" value=\"" + value + "\"/>";
    }

    inline std::string state (const std::string& rootAttributes, const std::string& children, const std::string& tag = "PARAMETERS")
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <" + tag + (rootAttributes.empty() ? "" : " ") + rootAttributes + ">"
               + children + "</" + tag + ">";
    }

    inline std::string five (const std::string& amount, const std::string& mode, const std::string& preset,
                             const std::string& field, const std::string& range)
    {
        return param ("amount", amount) + param ("mode", mode) + param ("preset", preset) + param ("field", field)
               + param ("range", range);
    }

    inline std::string repeated (const std::string& s, int times)
    {
        std::string r;
        for (int i = 0; i < times; ++i)
            r += s;
        return r;
    }

    // None of the five values is 0, the value a missing parameter falls back to, so a parameter
    // that was not read shows up in the comparison.
    inline const std::string typical = five ("0.25", "1", "5", "2", "1");

    struct Row
    {
        const char* name;
        juce::MemoryBlock blob;
        bool adopted;
        Values expected; // when adopted
    };

    // No row expects exactly this set; the nearest restores field 0 where this has 1. A reader
    // that starts from these values therefore shows whether it adopted a blob or left its state
    // alone. Keep that true when adding rows.
    inline constexpr Values edited { 0.5f, 1.0f, 3.0f, 1.0f, 3.0f };

    // The adopted rows fix the repair rules. An amount is clamped to 0..1 and snapped to steps of
    // 0.001: 1.7 gives 1 and 0.12345 gives 0.123. Choices are rounded and clamped, with halves
    // going to the even index: preset 9 gives 7, and range 1.5 and 2.5 both give 2. Text that is
    // no finite number gives 0. The first of two children with the same id wins, and a known
    // presetId, trimmed and in either case, overrides the preset child.
    inline std::vector<Row> rows()
    {
        auto big = wrap (state ("stateSchema=\"2\"", typical));
        // The new space is zeroed and the valid blob in front stays whole, so the size is the only
        // reason to refuse it.
        big.setSize ((size_t) maximumStateSize + 1, true);

        // Exactly 1 MiB: the text is padded with a comment and still adopted.
        const auto plain = state ("", typical);
        // The 9 is the framing and the 7 the comment's own delimiters. For a plain text of 300
        // characters that leaves 1048260 dashes, and 9 + 7 + 1048260 + 300 is 1048576.
        auto padded = "<!--" + std::string ((size_t) maximumStateSize - 9 - plain.size() - 7, '-') + "-->" + plain;

        auto truncated = wrap (state ("", typical));
        // The 20 bytes are the closing 0, the 13 characters of the end tag and 6 from the last
        // child, so the XML itself is broken. That sets it apart from the adopted row whose stored
        // length is too large but whose text is complete.
        truncated.setSize (truncated.getSize() - 20);

        auto headerOnly = wrap ("");
        headerOnly.setSize (8);

        // Several ignored rows are aimed at shortcuts in a reader. 4294967297 is 2^32 + 1 and
        // would pass as schema 1 if cut to 32 bits. The closing tags inside a comment would cancel
        // out the real nesting for a counter that does not skip comments.
        return {
            // Adopted, with repair.
            { "typical", wrap (state ("stateSchema=\"2\" presetId=\"Impulse\"", typical)), true, { 0.25f, 1, 5, 2, 1 } },
            { "schema 1", wrap (state ("stateSchema=\"1\"", typical)), true, { 0.25f, 1, 5, 2, 1 } },
            { "no schema", wrap (state ("", typical)), true, { 0.25f, 1, 5, 2, 1 } },
            { "schema with space and sign", wrap (state ("stateSchema=\" +2\"", typical)), true, { 0.25f, 1, 5, 2, 1 } },
            { "lower-case root", wrap (state ("", typical, "parameters")), true, { 0.25f, 1, 5, 2, 1 } },
            { "exactly 1 MiB", wrap (padded), true, { 0.25f, 1, 5, 2, 1 } },
            { "stored length beyond the blob", wrapAs (state ("", typical), 1 << 30), true, { 0.25f, 1, 5, 2, 1 } },
            { "missing range", wrap (state ("", param ("amount", "0.25") + param ("mode", "1") + param ("preset", "5") + param ("field", "2"))), true, { 0.25f, 1, 5, 2, 0 } },
            { "range without value", wrap (state ("", param ("amount", "0.25") + param ("mode", "1") + param ("preset", "5") + param ("field", "2") + "<PARAM id=\"range\"/>")), true, { 0.25f, 1, 5, 2, 0 } },
            { "amount 1.7", wrap (state ("", five ("1.7", "0", "0", "0", "0"))), true, { 1.0f, 0, 0, 0, 0 } },
            { "amount -3", wrap (state ("", five ("-3", "0", "0", "0", "0"))), true, { 0.0f, 0, 0, 0, 0 } },
            { "amount 0.12345", wrap (state ("", five ("0.12345", "0", "0", "0", "0"))), true, { 0.123f, 0, 0, 0, 0 } },
            { "preset 9, field -1, mode 0.6, range 2.5", wrap (state ("", five ("0", "0.6", "9", "-1", "2.5"))), true, { 0.0f, 1, 7, 0, 2 } },
            { "range 1.5", wrap (state ("", five ("0", "0", "0", "0", "1.5"))), true, { 0.0f, 0, 0, 0, 2 } },
            { "non-finite values", wrap (state ("", five ("nan", "inf", "-inf", "1e999", "NaN"))), true, { 0.0f, 0, 0, 0, 0 } },
            { "text that is no number", wrap (state ("", five ("loud", "x", "y", "z", "w"))), true, { 0.0f, 0, 0, 0, 0 } },
            { "numbers as people write them", wrap (state ("", five (" +0.5", "1e0", " 3.0e+0x", "-0", "2.9999999999999999999999"))), true, { 0.5f, 1, 3, 0, 3 } },
            { "exponents beyond any range", wrap (state ("", five ("1e-99999999999", "1e99999999999", "5", "-1e99999999999", "2"))), true, { 0.0f, 0, 5, 0, 2 } },
            { "presetId air", wrap (state ("presetId=\"  air \"", five ("0.25", "1", "0", "2", "1"))), true, { 0.25f, 1, 2, 2, 1 } },
            { "presetId unknown", wrap (state ("presetId=\"Unknown\"", five ("0.25", "1", "4", "2", "1"))), true, { 0.25f, 1, 4, 2, 1 } },
            { "stray Amount", wrap (state ("", param ("Amount", "0.9") + param ("mode", "1") + param ("preset", "5") + param ("field", "2") + param ("range", "1"))), true, { 0.0f, 1, 5, 2, 1 } },
            { "second amount child", wrap (state ("", typical + param ("amount", "7"))), true, { 0.25f, 1, 5, 2, 1 } },
            { "other element with a parameter id", wrap (state ("", typical + "<X id=\"preset\" value=\"nan\"/>")), true, { 0.25f, 1, 5, 2, 1 } },
            { "non-ASCII stray attribute", wrap (state ("note=\"caf\xc3\xa9 &#x1F600; &lt;\"", typical)), true, { 0.25f, 1, 5, 2, 1 } },
            { "comments, CDATA and text", wrap ("<!-- a --><?pi x?>" + state ("", "<!-- </PARAMETERS> -->text<![CDATA[</PARAMETERS>]]>" + typical)), true, { 0.25f, 1, 5, 2, 1 } },

            // Ignored whole.
            { "0 bytes", juce::MemoryBlock(), false, {} },
            { "over 1 MiB", big, false, {} },
            { "wrong magic", wrapAs (state ("", typical), (int32_t) state ("", typical).size(), 0x21324357), false, {} },
            { "length 0", wrapAs (state ("", typical), 0), false, {} },
            { "negative length", wrapAs (state ("", typical), -5), false, {} },
            { "8 bytes", headerOnly, false, {} },
            { "truncated", truncated, false, {} },
            { "not XML", wrap ("amount=1 mode=soft"), false, {} },
            { "root STATE", wrap (state ("", typical, "STATE")), false, {} },
            { "schema 0", wrap (state ("stateSchema=\"0\"", typical)), false, {} },
            { "schema 3", wrap (state ("stateSchema=\"3\"", typical)), false, {} },
            { "schema abc", wrap (state ("stateSchema=\"abc\"", typical)), false, {} },
            { "schema that wraps to 1", wrap (state ("stateSchema=\"4294967297\"", typical)), false, {} },
            { "schema -2147483648", wrap (state ("stateSchema=\"-2147483648\"", typical)), false, {} },
            { "text starts with 0", wrap (std::string (1, '\0') + state ("", typical)), false, {} },
            { "cut-off UTF-8", wrap (state ("note=\"\xc3\"", typical)), false, {} },
            { "cut-off UTF-8 at the end", wrap (state ("", typical) + "\xf0"), false, {} },
            { "cut-off character reference", wrap ("<PARAMETERS a=\"&#x"), false, {} },
            { "document type with entities", wrap ("<!DOCTYPE p [<!ENTITY a \"&a;&a;\">]>" + state ("x=\"&a;\"", typical)), false, {} },
            { "entity naming markup", wrap (state ("", typical + "&<PARAM id=\"amount\" value=\"1\"/>;")), false, {} },
            { "deep nesting", wrap (state ("", typical + repeated ("<a>", 100000) + repeated ("</a>", 100000))), false, {} },
            { "nesting hidden behind a quote", wrap (state ("", typical + "<x \"" + repeated ("<a>", 1000) + "\"/>")), false, {} },
            { "closes hidden in a comment", wrap (state ("", typical + "<!--" + repeated ("</a>", 100) + "-->" + repeated ("<a>", 100) + repeated ("</a>", 100))), false, {} },
            { "unquoted attribute", wrap (state ("", typical + "<a b=c/>")), false, {} },
            { "duplicate attribute", wrap (state ("", five ("0.25", "1", "5", "2", "1") + "<PARAM id=\"x\" value=\"1\" value=\"2\"/>")), false, {} },
            { "too many elements", wrap (state ("", typical + repeated ("<a/>", 2000))), false, {} },
            { "huge attribute of references", wrap (state ("x=\"" + repeated ("&amp;", 150000) + "\"", typical)), false, {} },
        };
    }
}
