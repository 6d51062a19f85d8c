// The renderer's command line: names, numbers and the one-line errors.

#include "tools/render/RenderOptions.h"

#include <gtest/gtest.h>

namespace
{
    // Passes command lines to RenderOptions::parse through a helper that splits a line at spaces,
    // keeps quoted text together and then strips the quotes. parse fills the options object and
    // returns an empty string on success or the error text, which the tests compare in full. Each
    // line is parsed into a new RenderOptions, so nothing carries over from the one before. No
    // test creates the files it names, so these results rest on the command line alone.
    juce::String parse (const juce::String& line, RenderOptions& o)
    {
        juce::StringArray args;
        args.addTokens (line, " ", "\"");
        args.removeEmptyStrings();
        for (auto& a : args)
            a = a.unquoted();
        return RenderOptions::parse (args, o);
    }
}

TEST (RenderOptions, ReadsSettingsByNameInAnyCase)
{
    RenderOptions o;
    ASSERT_EQ (parse ("in.wav -o out.flac --preset \"sub rise\" --mode SOFT --field stereo --range High --block 256 --tail -b 16", o), "");
    EXPECT_EQ (o.input, "in.wav");
    EXPECT_EQ (o.output, "out.flac");
    // Settings are stored as zero-based positions in their lists: Sub Rise is the seventh preset,
    // hence 6, and High the fourth range, hence 3.
    EXPECT_EQ (o.preset, 6);
    EXPECT_EQ (o.mode, 1);
    EXPECT_EQ (o.field, 2);
    EXPECT_EQ (o.range, 3);
    EXPECT_EQ (o.blockSize, 256);
    EXPECT_EQ (o.bitDepth, 16);
    EXPECT_TRUE (o.tail);
    // With no amount option the source stays fromState, even though other settings were given.
    EXPECT_EQ (o.amountSource, RenderOptions::AmountSource::fromState);
}

TEST (RenderOptions, DefaultsToTheDemoAtBlock512)
{
    RenderOptions o;
    ASSERT_EQ (parse ("-o demo.wav --png demo.png", o), "");
    // An empty input is how the options stand for the demo.
    EXPECT_TRUE (o.input.isEmpty());
    EXPECT_EQ (o.blockSize, 512);
    // Zero means that no depth was asked for; 16, 24 and 32 are the values --bits accepts.
    EXPECT_EQ (o.bitDepth, 0);
    EXPECT_EQ (o.png, "demo.png");
    // Minus one means that no preset was named, since 0 is already Signature.
    EXPECT_EQ (o.preset, -1);
}

TEST (RenderOptions, TakesOneAmountSource)
{
    struct Row
    {
        const char* line;
        RenderOptions::AmountSource source;
    };
    // The value may follow as the next argument or after an equals sign; both must select the same
    // source.
    for (const Row& r : { Row { "-o x.wav --amount 0.6", RenderOptions::AmountSource::constant },
                          Row { "-o x.wav --amount=1", RenderOptions::AmountSource::constant },
                          Row { "-o x.wav --ramp 0:1@8s-16s", RenderOptions::AmountSource::ramp },
                          Row { "-o x.wav --automation a.csv", RenderOptions::AmountSource::automationFile } })
    {
        RenderOptions o;
        ASSERT_EQ (parse (r.line, o), "") << r.line;
        EXPECT_EQ (o.amountSource, r.source) << r.line;
    }

    RenderOptions o;
    ASSERT_EQ (parse ("-o x.wav --amount 0.6", o), "");
    // Compared with a small tolerance because 0.6 has no exact binary form.
    EXPECT_FLOAT_EQ (o.amount, 0.6f);
}

TEST (RenderOptions, RefusesBadCommandLinesInOneLine)
{
    struct Row
    {
        const char* line;
        const char* error;
    };
    // An option that needs a value takes the next argument even if it starts with a dash, so -0.1
    // is reported as out of range and not as an unknown option. "--amount=" supplies an empty
    // value, which differs from the missing one in "-o x.wav --ramp". The equals form belongs to
    // long options, so -o=x.wav is unknown. The row with an empty error has to succeed: it is the
    // refused bar9-bar17 ramp with --bpm added. Bars count from 1, which rules out bar0.
    const Row rows[] = {
        { "in.wav", "no output: give -o OUTPUT, -O DIR or --compare-presets SHEET.png (see --help)" },
        { "-o x.wav --preset Loud", "unknown preset \"Loud\" (valid: \"Signature\", \"Clear\", \"Air\", \"Wide\", \"Tension\", \"Impulse\", \"Sub Rise\", \"Top End\")" },
        { "-o x.wav --mode medium", "unknown mode \"medium\" (valid: \"Hard\", \"Soft\")" },
        { "-o x.wav --field side", "unknown field \"side\" (valid: \"Full\", \"Mono\", \"Stereo\")" },
        { "-o x.wav --range top", "unknown range \"top\" (valid: \"Full\", \"Low\", \"Mid\", \"High\")" },
        { "-o x.wav --amount 1.5", "amount 1.5 is out of range 0..1" },
        { "-o x.wav --amount -0.1", "amount -0.1 is out of range 0..1" },
        { "-o x.wav --amount loud", "amount 'loud' is not a number" },
        { "-o x.wav --amount nan", "amount 'nan' is not a number" },
        { "-o x.wav --amount 0.5x", "amount '0.5x' is not a number" },
        { "-o x.wav --ramp 0:3", "ramp: amount 3 is out of range 0..1" },
        { "-o x.wav --amount 0.5 --ramp 0:1", "use only one of --amount, --ramp and --automation" },
        { "-o x.wav --block 0", "--block 0 is out of range 1..65536" },
        { "-o x.wav --block 12k", "--block expects a whole number, not \"12k\"" },
        { "-o x.wav --bits 20", "--bits expects 16, 24 or 32 (float), not \"20\"" },
        { "-o x.wav --frobnicate", "unknown option --frobnicate (see --help)" },
        { "-o", "-o needs a value" },
        { "-o x.wav --ramp", "--ramp needs a value" },
        { "--amount= -o x.wav", "amount '' is not a number" },
        { "-o=x.wav", "unknown option -o=x.wav (see --help)" },
        { "a.wav b.wav -o x.wav", "more than one input (\"a.wav\" and \"b.wav\"): give -O DIR for a batch" },
        { "a.wav -o x.wav -O out", "give either -o FILE (one input) or -O DIR (any number), not both" },
        { "-O out", "-O renders files or folders: give at least one input" },
        { "a.wav -O out --png p.png", "--png and --save-state name one file: use them without -O" },
        { "a.wav -o x.wav --format flac", "--format names the outputs of -O; with -o the extension decides" },
        { "a.wav -O out --format mp3", "--format expects wav, aiff or flac, not \"mp3\"" },
        { "a.wav -O out -j 0", "-j 0 is out of range 1..256" },
        { "a.wav -O out --jobs many", "--jobs expects a whole number, not \"many\"" },
        { "-o x.wav --bpm 0", "tempo 0 is out of range 20..999 BPM" },
        { "-o x.wav --bpm 120 --meter 7", "meter '7' is not BEATS/NOTE, such as 4/4 or 6/8" },
        { "-o x.wav --meter 3/4", "--meter needs --bpm" },
        { "-o x.wav --ramp 0:1@bar9-bar17", "ramp: time 'bar9' is in bars or beats: give --bpm" },
        { "-o x.wav --ramp 0:1@bar9-bar17 --bpm 124 --meter 3/4", "" },
        { "-o x.wav --bpm 124 --ramp 0:1@bar9-bar0", "ramp: time 'bar0' is not 'bar N', 'beat N' or 'bar N beat M' (bars count from 1)" },
        { "--compare-presets s.png -o x.wav", "--compare-presets writes only the sheet: leave out -o, -O, --png and --save-state" },
        { "--compare-presets s.png --preset Air", "--compare-presets renders every preset: leave out --preset" },
        { "a.wav b.wav --compare-presets s.png", "--compare-presets takes one input (or none, for the demo)" },
        { "--tail=yes -o x.wav", "--tail takes no value" },
        { "--png p.png --save-state s.bin", "--png draws the rendered output: give -o OUTPUT too" },
    };

    for (const auto& r : rows)
    {
        RenderOptions o;
        const auto error = parse (r.line, o);
        // The whole text is compared, so rewording a message or adding a preset, mode, field or
        // range name means updating these rows.
        EXPECT_EQ (error, juce::String (r.error)) << r.line;
        EXPECT_FALSE (error.containsChar ('\n'));
    }
}

TEST (RenderOptions, TakesValuesInlineOrNextAndInputsAfterDoubleDash)
{
    RenderOptions o;
    // After the bare double dash everything is an input, so --tail and -q become file names and
    // join in.wav in the order given.
    ASSERT_EQ (parse ("--output-dir=out --amount=0.25 -b 16 --mode=soft in.wav -- --tail -q", o), "");
    EXPECT_EQ (o.outputFolder, "out");
    EXPECT_FLOAT_EQ (o.amount, 0.25f);
    EXPECT_EQ (o.bitDepth, 16);
    EXPECT_EQ (o.mode, 1);
    EXPECT_EQ (o.inputs, juce::StringArray ({ "in.wav", "--tail", "-q" }));
    // Both flags must stay off, which shows that the words were not also read as options.
    EXPECT_FALSE (o.tail);
    EXPECT_FALSE (o.quiet);
}

TEST (RenderOptions, InformationalOptionsNeedNoOutput)
{
    // Each of these is accepted alone, although a line with just an input is refused for lack of
    // an output.
    for (const char* line : { "--help", "-h", "--version", "-V", "--list-presets" })
    {
        RenderOptions o;
        EXPECT_EQ (parse (line, o), "") << line;
    }

    RenderOptions o;
    // Saving a state counts as a result of its own, so neither an input nor -o is needed.
    ASSERT_EQ (parse ("--preset air --save-state air.vexo", o), "");
    EXPECT_TRUE (o.output.isEmpty());
}

TEST (RenderOptions, ListsThePresetsWithTheirSuggestions)
{
    // Trimming the end keeps a closing newline from being counted as an extra line; eight lines
    // then mean one per preset.
    const auto lines = juce::StringArray::fromLines (RenderOptions::getPresetList().trimEnd());
    ASSERT_EQ (lines.size(), 8);
    EXPECT_TRUE (lines[6].startsWith ("Sub Rise"));
    EXPECT_TRUE (lines[6].contains ("Low-focused, heavy build."));
    EXPECT_TRUE (lines[6].contains ("mode Hard"));
    EXPECT_TRUE (lines[6].contains ("field Mono"));
    EXPECT_TRUE (lines[6].contains ("range Low"));
}
