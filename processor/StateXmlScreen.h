#pragma once

#include <cstddef>

/** A check of a stored state's XML text before it reaches JUCE's XML parser.

    The parser recurses once per element level, expands entities from an inline document type
    declaration, steps past the end of its text on a character reference that is cut off or on a
    UTF-8 sequence that is cut off, loops for ever on a processing instruction followed by text
    inside an element, lets a "base64:" attribute ask for a block of any size, and grows attribute values one reference at a time (each
    append copies the whole value). A hostile blob could therefore overflow the stack, read out
    of bounds, or take seconds and much memory. The screen accepts only texts that are valid
    UTF-8 and whose first element is well-formed XML within the limits below; for those the
    parser's work is linear and shallow. No state this plug-in writes comes near the limits.

    Plain C++: no allocation, no recursion, one pass over the text. */
namespace StateXmlScreen
{
    /** Deepest element nesting; the parameter tree is two levels deep. */
    constexpr int maximumDepth = 16;

    /** Most elements in the document. */
    constexpr int maximumElements = 1024;

    /** Most attributes in the whole document (their names are pooled process-wide). */
    constexpr int maximumAttributes = 4096;

    /** Budget of the parser's attribute-value growth: the sum over all values of the number of
        pieces appended times the value's length in bytes. */
    constexpr size_t maximumAppendCost = size_t (1) << 25;

    /** True when the text, up to its first 0 byte or its length, is valid UTF-8 and begins,
        after white space, comments and processing instructions, with one well-formed element
        (no document type declaration, quoted attribute values, unique attribute names, only
        complete character and entity references, no processing instruction inside it: the
        parser loops for ever on one followed by text; a "base64:" value states no size above
        its own length) that stays within the limits. What follows
        the first element is never parsed and is not checked. */
    bool isAcceptable (const char* text, size_t length) noexcept;
}
