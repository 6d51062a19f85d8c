#pragma once

#include <string>

/** Numbers as typed on the renderer's command line and in automation files. A number is the
    whole text (spaces around it aside): "12x" or "1.5.2" is refused, never read as far as it
    goes. Plain C++, like the positions and amounts that read with it. */
namespace NumberText
{
    /** The text without the spaces, tabs and line ends around it. */
    std::string trim (const std::string& text);

    /** Any finite number the C library reads (a sign, an exponent or hex allowed); the caller
        checks the range, so "-0.1" can be refused as out of range rather than as unreadable. */
    bool read (const std::string& text, double& value);

    /** A non-negative number in plain decimal: it starts with a digit, so no sign, no hex, no
        "inf" or "nan". Positions, tempos and meters, whose suffixes must not be read as part
        of the number. */
    bool readPlain (const std::string& text, double& value);
}
