#include "StateXmlScreen.h"

#include <algorithm>
#include <cstring>

namespace
{
    using StateXmlScreen::maximumAppendCost;
    using StateXmlScreen::maximumAttributes;
    using StateXmlScreen::maximumDepth;
    using StateXmlScreen::maximumElements;

    /** Attribute names are compared within one element; more than this in one element is refused. */
    constexpr int maximumAttributesPerElement = 64;

    /** Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF). The parser
        steps over a lead byte's continuation bytes without looking at them, so a cut-off
        sequence at the end would carry it past the terminating 0. */
    bool isValidUtf8 (const unsigned char* s, size_t n) noexcept
    {
        size_t i = 0;

        while (i < n)
        {
            const unsigned c = s[i];

            if (c < 0x80)
            {
                ++i;
                continue;
            }

            size_t extra = 0;
            unsigned minimum = 0, codePoint = 0;

            if (c >= 0xc2 && c <= 0xdf)
            {
                extra = 1;
                minimum = 0x80;
                codePoint = c & 0x1f;
            }
            else if (c >= 0xe0 && c <= 0xef)
            {
                extra = 2;
                minimum = 0x800;
                codePoint = c & 0x0f;
            }
            else if (c >= 0xf0 && c <= 0xf4)
            {
                extra = 3;
                minimum = 0x10000;
                codePoint = c & 0x07;
            }
            else
                return false;

            if (n - i <= extra)
                return false;

            for (size_t k = 1; k <= extra; ++k)
            {
                const unsigned next = s[i + k];
                if ((next & 0xc0) != 0x80)
                    return false;
                codePoint = (codePoint << 6) | (next & 0x3f);
            }

            if (codePoint < minimum || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
                return false;

            i += extra + 1;
        }

        return true;
    }

    /** The characters the parser takes into a tag or attribute name (ASCII only here: the
        parser's own test of other characters depends on the C library's locale). */
    bool isNameChar (unsigned char c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
               || c == '_' || c == '-' || c == ':' || c == '.';
    }

    bool isHexDigit (unsigned char c) noexcept
    {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }

    class Screen
    {
    public:
        Screen (const unsigned char* textIn, size_t lengthIn) noexcept : s (textIn), n (lengthIn) {}

        bool run() noexcept
        {
            if (! skipMisc() || ! startsWith ("<") || ! isNameChar (at (pos + 1)))
                return false; // also a document type declaration: "<!" is no element

            for (;;)
            {
                if (pos >= n)
                    return false;

                const auto c = s[pos];

                if (c == '&')
                {
                    if (! skipReference())
                        return false;
                }
                else if (c != '<')
                {
                    ++pos;
                }
                else if (startsWith ("<!--"))
                {
                    if (! skipPast ("-->", 4))
                        return false;
                }
                else if (startsWith ("<![CDATA["))
                {
                    if (! skipPast ("]]>", 9))
                        return false;
                }
                else if (startsWith ("<?"))
                {
                    // Inside an element the parser skips a processing instruction, sees text,
                    // steps back to before the instruction and skips it again, for ever.
                    return false;
                }
                else if (startsWith ("</"))
                {
                    // The parser closes the open element at any "</...>", whatever its name.
                    if (! skipPast (">", 2))
                        return false;
                    if (--depth == 0)
                        return true;
                }
                else
                {
                    if (! readStartTag())
                        return false;
                    if (depth == 0)
                        return true; // the document's element was empty
                }
            }
        }

    private:
        unsigned char at (size_t i) const noexcept { return i < n ? s[i] : 0; }

        bool startsWith (const char* literal) const noexcept
        {
            const auto length = std::strlen (literal);
            return n - pos >= length && std::memcmp (s + pos, literal, length) == 0;
        }

        /** Moves past the first occurrence of the literal at or after pos + skip. */
        bool skipPast (const char* literal, size_t skip) noexcept
        {
            const auto length = std::strlen (literal);

            for (size_t i = pos + skip; i + length <= n; ++i)
            {
                if (std::memcmp (s + i, literal, length) == 0)
                {
                    pos = i + length;
                    return true;
                }
            }

            return false;
        }

        void skipSpace() noexcept
        {
            while (pos < n && (s[pos] == ' ' || s[pos] == '\t' || s[pos] == '\r' || s[pos] == '\n'))
                ++pos;
        }

        /** White space, comments and processing instructions (the XML declaration among them). */
        bool skipMisc() noexcept
        {
            for (;;)
            {
                skipSpace();

                if (startsWith ("<!--"))
                {
                    if (! skipPast ("-->", 4))
                        return false;
                }
                else if (startsWith ("<?"))
                {
                    if (! skipPast ("?>", 2))
                        return false;
                }
                else
                {
                    return true;
                }
            }
        }

        size_t readName() noexcept
        {
            const auto start = pos;
            while (pos < n && isNameChar (s[pos]))
                ++pos;
            return pos - start;
        }

        /** "&name;", "&#digits;" (up to 12) or "&#xhex;" (up to 8): what the parser reads
            without stepping past a terminator or running on to a ';' further away. */
        bool skipReference() noexcept
        {
            ++pos;

            if (at (pos) == '#')
            {
                ++pos;
                const bool hex = at (pos) == 'x' || at (pos) == 'X';
                if (hex)
                    ++pos;

                size_t digits = 0;
                while (pos < n && (hex ? isHexDigit (s[pos]) : (s[pos] >= '0' && s[pos] <= '9')))
                {
                    ++pos;
                    ++digits;
                }

                if (digits == 0 || digits > (hex ? 8u : 12u))
                    return false;
            }
            else if (readName() == 0)
            {
                return false;
            }

            if (at (pos) != ';')
                return false;

            ++pos;
            return true;
        }

        /** A value tree decodes a "base64:" value "size.data" into a block of the stated size,
            whatever the data: "2000000000.A" would allocate 2 GB. The size may not exceed the
            value's own length, and no reference may spell digits or the dot. */
        static bool isBoundedBinary (const unsigned char* value, size_t length, size_t pieces) noexcept
        {
            if (pieces != 1)
                return false;

            const auto* dot = static_cast<const unsigned char*> (std::memchr (value, '.', length));
            if (dot == nullptr)
                return true; // not decoded: stays text

            const auto digits = (size_t) (dot - value);
            if (digits == 0 || digits > 7)
                return false;

            size_t size = 0;
            for (size_t i = 0; i < digits; ++i)
            {
                if (value[i] < '0' || value[i] > '9')
                    return false;
                size = size * 10 + (size_t) (value[i] - '0');
            }

            return size <= length;
        }

        /** The attribute names of one element, compared as the value tree will store them. */
        class AttributeNames
        {
        public:
            /** False when the element already has the name, or has too many to compare. */
            bool add (const unsigned char* text, size_t length) noexcept
            {
                if (count >= maximumAttributesPerElement)
                    return false;

                for (int i = 0; i < count; ++i)
                    if (names[i].length == length && std::memcmp (names[i].text, text, length) == 0)
                        return false;

                names[count++] = { text, length };
                return true;
            }

        private:
            struct Name
            {
                const unsigned char* text;
                size_t length;
            };
            Name names[maximumAttributesPerElement];
            int count = 0;
        };

        /** Reads "<name attributes" up to ">" or "/>"; an opened element deepens the nesting. */
        bool readStartTag() noexcept
        {
            ++pos;
            if (readName() == 0 || ++elements > maximumElements)
                return false;

            AttributeNames names;

            for (;;)
            {
                skipSpace();

                if (startsWith ("/>"))
                {
                    pos += 2;
                    return true;
                }

                if (startsWith (">"))
                {
                    ++pos;
                    return ++depth <= maximumDepth;
                }

                if (! readAttribute (names))
                    return false;
            }
        }

        /** Reads name="value" (or single quotes), the name unique within its element. */
        bool readAttribute (AttributeNames& names) noexcept
        {
            const auto* name = s + pos;
            auto nameLength = readName();
            if (nameLength == 0 || ++attributes > maximumAttributes)
                return false;

            // A value tree reads "base64:x" as property "x": names must differ without that prefix too.
            const bool binary = nameLength > 7 && std::memcmp (name, "base64:", 7) == 0;
            if (binary)
            {
                name += 7;
                nameLength -= 7;
            }

            if (! names.add (name, nameLength))
                return false;

            skipSpace();
            if (at (pos) != '=')
                return false;
            ++pos;
            skipSpace();

            return readAttributeValue (binary);
        }

        /** Reads a quoted value and its closing quote, within the budget of the parser's appends. */
        bool readAttributeValue (bool binary) noexcept
        {
            const auto quote = at (pos);
            if (quote != '"' && quote != '\'')
                return false;

            const auto valueStart = ++pos;
            size_t pieces = 1;

            for (;;)
            {
                if (pos >= n)
                    return false;

                if (s[pos] == quote)
                    break;

                if (s[pos] == '&')
                {
                    if (! skipReference())
                        return false;
                    pieces += 2; // the reference and the text after it
                }
                else
                {
                    ++pos;
                }
            }

            // Each piece is appended by copying the whole value so far.
            appendCost += pieces * (pos - valueStart);
            if (appendCost > maximumAppendCost)
                return false;

            if (binary && ! isBoundedBinary (s + valueStart, pos - valueStart, pieces))
                return false;

            ++pos;
            return true;
        }

        const unsigned char* s;
        size_t n;
        size_t pos = 0;
        int depth = 0, elements = 0, attributes = 0;
        size_t appendCost = 0;
    };
}

bool StateXmlScreen::isAcceptable (const char* text, size_t length) noexcept
{
    if (text == nullptr)
        return false;

    const auto* bytes = reinterpret_cast<const unsigned char*> (text);
    const auto n = static_cast<size_t> (std::find (bytes, bytes + length, 0) - bytes);
    return isValidUtf8 (bytes, n) && Screen (bytes, n).run();
}
