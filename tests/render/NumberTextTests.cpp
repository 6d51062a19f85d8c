// Numbers as typed for the renderer: the whole text or nothing, and the two readers' differences.

#include "tools/render/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (NumberText, ReadsTheWholeTextOrNothing)
{
    struct Row
    {
        const char* text;
        bool read;      // NumberText::read
        bool readPlain; // NumberText::readPlain
        double value;   // when read
    };
    const Row rows[] = {
        { "0.5", true, true, 0.5 },
        { " 12.5\t\r\n", true, true, 12.5 },
        { "1e3", true, true, 1000.0 },
        { "2.5E-1", true, true, 0.25 },
        { "-0.1", true, false, -0.1 }, // an amount's range check names it; a position refuses a sign
        { "+0.5", true, false, 0.5 },
        { ".5", true, false, 0.5 },    // plain decimal starts with a digit
        { "0x10", true, false, 16.0 }, // the C library reads hex; positions do not
        { "12x", false, false, 0.0 },
        { "1.5.2", false, false, 0.0 },
        { "1 2", false, false, 0.0 },
        { "", false, false, 0.0 },
        { " \t", false, false, 0.0 },
        { "nan", false, false, 0.0 },
        { "inf", false, false, 0.0 },
        { "1e999", false, false, 0.0 },  // beyond a double
        { "1e-400", false, false, 0.0 }, // below the smallest double: the C library reports a range error
    };

    for (const auto& r : rows)
    {
        double value = -7.0;
        EXPECT_EQ (NumberText::read (r.text, value), r.read) << "'" << r.text << "'";
        if (r.read)
        {
            EXPECT_DOUBLE_EQ (value, r.value) << "'" << r.text << "'";
        }

        double plain = -7.0;
        EXPECT_EQ (NumberText::readPlain (r.text, plain), r.readPlain) << "'" << r.text << "'";
        if (r.readPlain)
        {
            EXPECT_DOUBLE_EQ (plain, r.value) << "'" << r.text << "'";
        }
    }
}

TEST (NumberText, TrimsSpacesTabsAndLineEndsOnly)
{
    EXPECT_EQ (NumberText::trim ("  bar 9 \r\n"), "bar 9");
    EXPECT_EQ (NumberText::trim ("\t8s"), "8s");
    EXPECT_EQ (NumberText::trim (" \t\r\n"), "");
    EXPECT_EQ (NumberText::trim ("a\vb"), "a\vb");
}
