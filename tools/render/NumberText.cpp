/*
 * Reads a whole text as one number: readPlain() screens the characters, then read() lets strtod
 * parse them and checks that nothing is left over.
 */
#include "NumberText.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace NumberText
{
    std::string trim (const std::string& text)
    {
        const auto begin = text.find_first_not_of (" \t\r\n");
        if (begin == std::string::npos)
            return {};
        const auto end = text.find_last_not_of (" \t\r\n");
        return text.substr (begin, end - begin + 1);
    }

    bool read (const std::string& text, double& value)
    {
        const auto t = trim (text);
        if (t.empty())
            return false;

        // strtod never clears errno, so an ERANGE left by an earlier call would make a good number
        // fail.
        errno = 0;
        char* end = nullptr;
        value = std::strtod (t.c_str(), &end);
        return end == t.c_str() + t.size() && errno != ERANGE && std::isfinite (value);
    }

    bool readPlain (const std::string& text, double& value)
    {
        const auto t = trim (text);
        // "1e5" passes and ".5" does not. "1-2" gets through here, but strtod stops at the minus
        // and read() refuses it.
        if (t.empty() || t.find_first_not_of ("0123456789.eE+-") != std::string::npos || ! std::isdigit ((unsigned char) t[0]))
            return false;

        return read (t, value);
    }
}
