// The rewrite of JUCE's LV2 Turtle, on text shaped exactly as JUCE 7.0.5's helper writes it.

#include "processor/lv2/Lv2TurtleFixup.h"

#include <gtest/gtest.h>

namespace
{
    // A float, a three-way choice and a toggle, as JUCE writes them, and the plug-in statement's
    // maintainer with the empty e-mail JUCE writes when none is set.
    const std::string juceDsp = "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
                                "\n"
                                "plug:amount\n"
                                "\ta lv2:Parameter ;\n"
                                "\trdfs:label \"Amount\" ;\n"
                                "\trdfs:range atom:Float ;\n"
                                "\tlv2:default 0 ;\n"
                                "\tlv2:minimum 0 ;\n"
                                "\tlv2:maximum 1 .\n"
                                "\n"
                                "plug:field\n"
                                "\ta lv2:Parameter ;\n"
                                "\trdfs:label \"Field\" ;\n"
                                "\trdfs:range atom:Float ;\n"
                                "\tlv2:default 0 ;\n"
                                "\tlv2:minimum 0 ;\n"
                                "\tlv2:maximum 2\t ;\n"
                                "\tlv2:portProperty lv2:enumeration ;\n"
                                "\tlv2:scalePoint [\n"
                                "\t\trdfs:label \"Full\" ;\n"
                                "\t\trdf:value 0 ;\n"
                                "\t], [\n"
                                "\t\trdfs:label \"Mono\" ;\n"
                                "\t\trdf:value 0.5 ;\n"
                                "\t], [\n"
                                "\t\trdfs:label \"Stereo\" ;\n"
                                "\t\trdf:value 1 ;\n"
                                "\t] .\n"
                                "\n"
                                "plug:bypass\n"
                                "\ta lv2:Parameter ;\n"
                                "\trdfs:label \"Bypass\" ;\n"
                                "\trdfs:range atom:Float ;\n"
                                "\tlv2:default 0 ;\n"
                                "\tlv2:minimum 0 ;\n"
                                "\tlv2:maximum 1\t ;\n"
                                "\tlv2:portProperty lv2:enumeration , lv2:toggled ;\n"
                                "\tlv2:scalePoint [\n"
                                "\t\trdfs:label \"Off\" ;\n"
                                "\t\trdf:value 0 ;\n"
                                "\t], [\n"
                                "\t\trdfs:label \"On\" ;\n"
                                "\t\trdf:value 1 ;\n"
                                "\t] .\n"
                                "\n"
                                "<https://example.com/p>\n"
                                "\tdoap:maintainer [\n"
                                "\t\ta foaf:Person ;\n"
                                "\t\tfoaf:name \"KELMAR\" ;\n"
                                "\t\tfoaf:mbox <> ;\n"
                                "\t] ;\n"
                                "\tlv2:minorVersion 0 .\n";

    // The second member lists the ids of the parameters that are to get the percent unit; here
    // that is amount alone.
    Lv2TurtleFixup::Settings settings (std::string email = "support@kelmar.audio")
    {
        return { std::move (email), { "amount" } };
    }

    /** The text of the statement about plug:<id>, up to its closing " .". */
    std::string statementOf (const std::string& text, const std::string& id)
    {
        // The newline after the id ties the match to the subject line, so an id that merely begins
        // a longer one is not mistaken for it. An id that is not in the text gives an empty
        // string.
        const auto start = text.find ("plug:" + id + "\n");
        if (start == std::string::npos)
            return {};
        return text.substr (start, text.find (" .\n", start) + 3 - start);
    }
}

TEST (Lv2TurtleFixup, ChoiceScalePointsSitAtTheirPlainIndicesAndTheChoiceIsAnInteger)
{
    const auto result = Lv2TurtleFixup::fixDsp (juceDsp, settings());
    ASSERT_EQ (result.error, "");

    const auto field = statementOf (result.text, "field");
    EXPECT_NE (field.find ("\tlv2:portProperty lv2:enumeration , lv2:integer ;\n"), std::string::npos) << field;
    // The input gives the points as fractions of the range: 0, 0.5 and 1 with a maximum of 2.
    // Multiplied by that maximum they become 0, 1 and 2. Each pattern holds label and value
    // together, so a right number under the wrong choice fails.
    for (const char* point : { "\"Full\" ;\n\t\trdf:value 0 ;", "\"Mono\" ;\n\t\trdf:value 1 ;", "\"Stereo\" ;\n\t\trdf:value 2 ;" })
        EXPECT_NE (field.find (point), std::string::npos) << point << "\n"
                                                          << field;

    // A toggle keeps its flag; its points were already at 0 and 1.
    const auto bypass = statementOf (result.text, "bypass");
    // With a maximum of 1 the scaling leaves 0 and 1 as they are, and lv2:integer goes between the
    // two properties already there.
    EXPECT_NE (bypass.find ("lv2:enumeration , lv2:integer , lv2:toggled ;"), std::string::npos) << bypass;
    EXPECT_NE (bypass.find ("\"On\" ;\n\t\trdf:value 1 ;"), std::string::npos) << bypass;
}

TEST (Lv2TurtleFixup, AmountGetsThePercentUnitAndNothingElseDoes)
{
    const auto result = Lv2TurtleFixup::fixDsp (juceDsp, settings());
    ASSERT_EQ (result.error, "");

    const auto amount = statementOf (result.text, "amount");
    // In the input lv2:maximum closes the amount statement, so its full stop has to become a
    // semicolon before the unit can follow. A full stop left in place would end the statement and
    // cut the unit off from its subject.
    EXPECT_NE (amount.find ("\tlv2:maximum 1 ;\n\tunits:unit [\n"), std::string::npos) << amount;
    EXPECT_NE (amount.find ("units:symbol \"%\" ;"), std::string::npos) << amount;
    // The conversion tells a host how to show the value as a percentage: 0.25 times 100 is 25.
    EXPECT_NE (amount.find ("units:to units:pc ;\n\t\t\tunits:factor 100 ;"), std::string::npos) << amount;
    EXPECT_EQ (statementOf (result.text, "field").find ("units:"), std::string::npos);

    // An id that matches no parameter has to be reported by name, not passed over; otherwise a
    // renamed parameter would lose its unit unnoticed.
    const auto missing = Lv2TurtleFixup::fixDsp (juceDsp, { "a@b.c", { "gain" } });
    EXPECT_NE (missing.error.find ("plug:gain"), std::string::npos) << missing.error;
}

TEST (Lv2TurtleFixup, MaintainerEmailBecomesAMailtoOrGoes)
{
    // expectedLine is read only when ok is true, and there an empty string means that the whole
    // foaf:mbox line has to be gone.
    struct Row
    {
        std::string email;
        std::string expectedLine;
        bool ok;
    };
    // A bare address gains mailto:, one that already has it gains no second, and an empty setting
    // is valid and deletes the line. The last two rows are refused because a space or an angle
    // bracket cannot stand inside a Turtle <...> reference; the > in a<b>@c.d would end it early.
    const Row rows[] = {
        { "support@kelmar.audio", "\t\tfoaf:mbox <mailto:support@kelmar.audio> ;\n", true },
        { "mailto:support@kelmar.audio", "\t\tfoaf:mbox <mailto:support@kelmar.audio> ;\n", true },
        { "", "", true },
        { "support at kelmar", "", false },
        { "a<b>@c.d", "", false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.email);
        const auto result = Lv2TurtleFixup::fixDsp (juceDsp, settings (row.email));
        EXPECT_EQ (result.error.empty(), row.ok) << result.error;
        if (! row.ok)
            continue;

        EXPECT_EQ (result.text.find ("foaf:mbox <>"), std::string::npos);
        // A search for an empty expectedLine would match at position 0 and prove nothing, so this
        // case looks for the property's name instead.
        if (row.expectedLine.empty())
            EXPECT_EQ (result.text.find ("foaf:mbox"), std::string::npos);
        else
            EXPECT_NE (result.text.find (row.expectedLine), std::string::npos) << result.text;
    }

    // A document without a maintainer's e-mail is not what this step knows how to mend.
    auto noMbox = juceDsp;
    // Only the mbox line leaves the copy. The settings still carry a well-formed address, so the
    // error has to come from the lack of a line to put it in.
    noMbox.erase (noMbox.find ("\t\tfoaf:mbox <> ;\n"), std::string ("\t\tfoaf:mbox <> ;\n").size());
    EXPECT_NE (Lv2TurtleFixup::fixDsp (noMbox, settings()).error, "");
}

TEST (Lv2TurtleFixup, RefusesAChoiceWhoseScalePointsDoNotCoverItsRange)
{
    auto text = juceDsp;
    // Only the field statement has a maximum of 2, so the edit changes that one. A range of 0..3
    // needs four points and three remain; the message has to give both the count and the range.
    text.replace (text.find ("\tlv2:maximum 2\t ;"), std::string ("\tlv2:maximum 2\t ;").size(), "\tlv2:maximum 3 ;");
    const auto result = Lv2TurtleFixup::fixDsp (text, settings());
    EXPECT_NE (result.error.find ("plug:field: 3 scale points for the range 0..3"), std::string::npos) << result.error;
}

TEST (Lv2TurtleFixup, RunningTwiceChangesNothingMore)
{
    // The second pass reads the first one's output, where Mono already sits at 1 and lv2:integer,
    // the unit and the address are in place. It has to recognise its own work: scaling by 2 again
    // would move Mono to 2, the value of Stereo.
    const auto once = Lv2TurtleFixup::fixDsp (juceDsp, settings());
    const auto twice = Lv2TurtleFixup::fixDsp (once.text, settings());
    ASSERT_EQ (twice.error, "");
    EXPECT_EQ (twice.text, once.text);

    // With no address set, the first pass deletes the mbox line, so the second starts from a text
    // without one and still has to return it unchanged.
    const auto removed = Lv2TurtleFixup::fixDsp (juceDsp, settings (""));
    EXPECT_EQ (Lv2TurtleFixup::fixDsp (removed.text, settings ("")).text, removed.text);
}

TEST (Lv2TurtleFixup, ManifestKeepsNamedPresetsAndDropsNamelessOnes)
{
    // The first preset has an empty label and the third only spaces, and both count as nameless.
    // The named one stands between them, so a cut that runs past the end of a dropped statement
    // would damage it.
    const std::string manifest = "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
                                 "\n"
                                 "<https://example.com/p>\n"
                                 "\ta lv2:Plugin ;\n"
                                 "\trdfs:seeAlso <dsp.ttl> .\n"
                                 "\n"
                                 "<https://example.com/p:preset1>\n"
                                 "\ta pset:Preset ;\n"
                                 "\tlv2:appliesTo <https://example.com/p> ;\n"
                                 "\trdfs:label \"\" ;\n"
                                 "\tstate:state [ <https://example.com/p:Program> \"0\"^^xsd:int ; ] .\n"
                                 "\n"
                                 "<https://example.com/p:preset2>\n"
                                 "\ta pset:Preset ;\n"
                                 "\trdfs:label \"Wide\" ;\n"
                                 "\tstate:state [ <https://example.com/p:Program> \"1\"^^xsd:int ; ] .\n"
                                 "\n"
                                 "<https://example.com/p:preset3>\n"
                                 "\ta pset:Preset ;\n"
                                 "\trdfs:label \"  \" ;\n"
                                 "\tstate:state [ <https://example.com/p:Program> \"2\"^^xsd:int ; ] .\n"
                                 "\n";

    const auto result = Lv2TurtleFixup::fixManifest (manifest);
    ASSERT_EQ (result.error, "");
    EXPECT_EQ (result.text.find (":preset1>"), std::string::npos);
    EXPECT_EQ (result.text.find (":preset3>"), std::string::npos);
    EXPECT_NE (result.text.find ("<https://example.com/p:preset2>\n\ta pset:Preset ;\n\trdfs:label \"Wide\" ;"), std::string::npos);
    EXPECT_NE (result.text.find ("<https://example.com/p>\n\ta lv2:Plugin ;\n\trdfs:seeAlso <dsp.ttl> .\n"), std::string::npos);
    // rfind with position 0 can match only at the very start, so this checks that the text still
    // begins with its prefix line.
    EXPECT_EQ (result.text.rfind ("@prefix pset:", 0), 0u);
    EXPECT_EQ (Lv2TurtleFixup::fixManifest (result.text).text, result.text);
}
