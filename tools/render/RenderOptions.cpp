#include "RenderOptions.h"

#include "AmountAutomation.h"
#include "engine/FactoryPresets.h"
#include "processor/ParameterLayout.h"

namespace
{
    juce::String quotedList (const juce::StringArray& names)
    {
        juce::StringArray quoted;
        for (const auto& n : names)
            quoted.add ("\"" + n + "\"");
        return quoted.joinIntoString (", ");
    }

    /** A choice by name: the index, or an error that lists the valid names. */
    juce::String readChoice (const juce::String& what, const juce::StringArray& names, const juce::String& text, int& index)
    {
        index = RenderOptions::findName (names, text);
        if (index < 0)
            return "unknown " + what + " \"" + text + "\" (valid: " + quotedList (names) + ")";
        return {};
    }

    juce::String readInteger (const juce::String& option, const juce::String& text, int minimum, int maximum, int& value)
    {
        const auto t = text.trim();
        if (t.isEmpty() || ! t.containsOnly ("0123456789") || t.length() > 9)
            return option + " expects a whole number, not \"" + text + "\"";

        value = t.getIntValue();
        if (value < minimum || value > maximum)
            return option + " " + t + " is out of range " + juce::String (minimum) + ".." + juce::String (maximum);
        return {};
    }

    bool takesValue (const juce::String& option)
    {
        static const juce::StringArray withValue { "-o", "--output", "--png", "--preset", "--mode", "--field", "--range",
                                                   "--amount", "--ramp", "--automation", "--block", "--bits", "-b",
                                                   "--state", "--save-state", "-O", "--output-dir", "--format",
                                                   "-j", "--jobs", "--bpm", "--meter", "--compare-presets" };
        return withValue.contains (option);
    }

    juce::String setAmountSource (RenderOptions& o, RenderOptions::AmountSource source)
    {
        if (o.amountSource != RenderOptions::AmountSource::fromState && o.amountSource != source)
            return "use only one of --amount, --ramp and --automation";
        o.amountSource = source;
        return {};
    }

    juce::String applyOption (RenderOptions& o, const juce::String& option, const juce::String& value)
    {
        using Source = RenderOptions::AmountSource;

        if (option == "-o" || option == "--output")
            o.output = value;
        else if (option == "--png")
            o.png = value;
        else if (option == "--state")
            o.stateIn = value;
        else if (option == "--save-state")
            o.stateOut = value;
        else if (option == "--preset")
            return readChoice ("preset", RenderOptions::getPresetNames(), value, o.preset);
        else if (option == "--mode")
            return readChoice ("mode", RenderOptions::getModeNames(), value, o.mode);
        else if (option == "--field")
            return readChoice ("field", VexoParameters::getFieldNames(), value, o.field);
        else if (option == "--range")
            return readChoice ("range", VexoParameters::getRangeNames(), value, o.range);
        else if (option == "--amount")
        {
            if (auto error = setAmountSource (o, Source::constant); error.isNotEmpty())
                return error;
            return AmountAutomation::parseAmount (value.toStdString(), o.amount);
        }
        else if (option == "--ramp")
        {
            if (auto error = setAmountSource (o, Source::ramp); error.isNotEmpty())
                return error;
            o.ramp = value; // checked once the tempo is known
        }
        else if (option == "--automation")
        {
            o.automationFile = value;
            return setAmountSource (o, Source::automationFile);
        }
        else if (option == "-O" || option == "--output-dir")
            o.outputFolder = value;
        else if (option == "--format")
        {
            o.format = value.trim().toLowerCase().trimCharactersAtStart (".");
            if (o.format == "aif")
                o.format = "aiff";
            if (o.format != "wav" && o.format != "aiff" && o.format != "flac")
                return "--format expects wav, aiff or flac, not \"" + value + "\"";
        }
        else if (option == "-j" || option == "--jobs")
            return readInteger (option, value, 1, RenderOptions::maximumJobs, o.jobs);
        else if (option == "--bpm")
            return MusicalTime::parseTempo (value.toStdString(), o.bpm);
        else if (option == "--meter")
            return MusicalTime::parseMeter (value.toStdString(), o.meterBeats, o.meterNote);
        else if (option == "--compare-presets")
            o.sheet = value;
        else if (option == "--block")
            return readInteger (option, value, 1, RenderOptions::maximumBlockSize, o.blockSize);
        else if (option == "--bits" || option == "-b")
        {
            if (value != "16" && value != "24" && value != "32")
                return option + " expects 16, 24 or 32 (float), not \"" + value + "\"";
            o.bitDepth = value.getIntValue();
        }
        return {};
    }
}

//==============================================================================
juce::String RenderOptions::parse (const juce::StringArray& args, RenderOptions& o)
{
    o = RenderOptions();
    bool optionsEnded = false;
    juce::StringArray inputs;

    for (int i = 0; i < args.size(); ++i)
    {
        auto arg = args[i];

        if (optionsEnded || ! arg.startsWith ("-") || arg == "-")
        {
            inputs.add (arg);
            continue;
        }

        if (arg == "--")
        {
            optionsEnded = true;
            continue;
        }

        juce::String value;
        bool hasInlineValue = false;
        if (arg.startsWith ("--") && arg.containsChar ('='))
        {
            value = arg.fromFirstOccurrenceOf ("=", false, false);
            arg = arg.upToFirstOccurrenceOf ("=", false, false);
            hasInlineValue = true;
        }

        if (takesValue (arg))
        {
            if (! hasInlineValue)
            {
                if (i + 1 >= args.size())
                    return arg + " needs a value";
                value = args[++i];
            }

            if (auto error = applyOption (o, arg, value); error.isNotEmpty())
                return error;
            continue;
        }

        if (hasInlineValue)
            return arg + " takes no value";

        if (arg == "-h" || arg == "--help")
            o.showHelp = true;
        else if (arg == "-V" || arg == "--version")
            o.showVersion = true;
        else if (arg == "--list-presets")
            o.listPresets = true;
        else if (arg == "--tail")
            o.tail = true;
        else if (arg == "--mono-out")
            o.monoOut = true;
        else if (arg == "-q" || arg == "--quiet")
            o.quiet = true;
        else if (arg == "--json")
            o.json = true;
        else
            return "unknown option " + arg + " (see --help)";
    }

    o.inputs = inputs;
    o.input = inputs[0];

    if (o.showHelp || o.showVersion || o.listPresets)
        return {};

    return checkCombination (o);
}

juce::String RenderOptions::checkCombination (const RenderOptions& o)
{
    if (o.inputs.contains ("-"))
        return "reading from standard input is not supported; give a file";

    if (o.output.isNotEmpty() && o.isBatch())
        return "give either -o FILE (one input) or -O DIR (any number), not both";

    if (o.sheet.isNotEmpty())
    {
        if (o.output.isNotEmpty() || o.isBatch() || o.stateOut.isNotEmpty() || o.png.isNotEmpty())
            return "--compare-presets writes only the sheet: leave out -o, -O, --png and --save-state";
        if (o.preset >= 0)
            return "--compare-presets renders every preset: leave out --preset";
        if (o.inputs.size() > 1)
            return "--compare-presets takes one input (or none, for the demo)";
    }
    else if (o.isBatch())
    {
        if (o.inputs.isEmpty())
            return "-O renders files or folders: give at least one input";
        if (o.png.isNotEmpty() || o.stateOut.isNotEmpty())
            return "--png and --save-state name one file: use them without -O";
    }
    else
    {
        if (o.inputs.size() > 1)
            return "more than one input (\"" + o.inputs[0] + "\" and \"" + o.inputs[1] + "\"): give -O DIR for a batch";
        if (o.output.isEmpty() && o.stateOut.isEmpty())
            return "no output: give -o OUTPUT, -O DIR or --compare-presets SHEET.png (see --help)";
        if (o.output.isEmpty() && o.png.isNotEmpty())
            return "--png draws the rendered output: give -o OUTPUT too";
    }

    if (o.format.isNotEmpty() && ! o.isBatch())
        return "--format names the outputs of -O; with -o the extension decides";

    if ((o.meterBeats != 4 || o.meterNote != 4) && o.bpm <= 0.0)
        return "--meter needs --bpm";

    // A ramp is read here, once the tempo is known, so a position it cannot place fails before any work.
    if (o.amountSource == AmountSource::ramp)
    {
        AmountAutomation check;
        if (auto error = AmountAutomation::parseRamp (o.ramp.toStdString(), 1.0, check, o.getMusicalTime()); ! error.empty())
            return error;
    }
    return {};
}

MusicalTime RenderOptions::getMusicalTime() const
{
    return bpm > 0.0 ? MusicalTime (bpm, meterBeats) : MusicalTime();
}

int RenderOptions::getJobCount() const
{
    return jobs > 0 ? jobs : juce::jmax (1, juce::SystemStats::getNumCpus());
}

int RenderOptions::findName (const juce::StringArray& names, const juce::String& name)
{
    const auto wanted = name.trim();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].equalsIgnoreCase (wanted))
            return i;
    return -1;
}

juce::StringArray RenderOptions::getPresetNames()
{
    juce::StringArray names;
    for (const auto& p : FactoryPresets::presets)
        names.add (p.name);
    return names;
}

juce::StringArray RenderOptions::getModeNames()
{
    return { FactoryPresets::getModeName (0), FactoryPresets::getModeName (1) };
}

juce::String RenderOptions::getPresetList()
{
    const auto fields = VexoParameters::getFieldNames();
    const auto ranges = VexoParameters::getRangeNames();
    juce::String text;

    for (const auto& p : FactoryPresets::presets)
        text << juce::String (p.name).paddedRight (' ', 10) << "  " << juce::String (p.description).paddedRight (' ', 37)
             << "  mode " << juce::String (FactoryPresets::getModeName (p.mode)).paddedRight (' ', 5)
             << " field " << fields[juce::jlimit (0, fields.size() - 1, p.field)].paddedRight (' ', 7)
             << " range " << ranges[juce::jlimit (0, ranges.size() - 1, p.range)] << "\n";
    return text;
}

juce::String RenderOptions::getUsage()
{
    return "usage: vexo1-render [options] [INPUT] -o OUTPUT\n"
           "       vexo1-render [options] INPUT... -O DIR\n"
           "       vexo1-render [options] [INPUT] --compare-presets SHEET.png\n"
           "\n"
           "Renders INPUT (WAV, AIFF or FLAC) through the plug-in's own processor block by block.\n"
           "Without INPUT it renders the built-in demo: 16 bars at 124 BPM, the amount rising\n"
           "from 0 to 1 over the last 8 bars (--ramp \"0:1@bar 9-bar 17\").\n"
           "\n"
           "  -o, --output FILE      output file; its extension picks WAV, AIFF or FLAC\n"
           "  -O, --output-dir DIR   a batch: one output per input in DIR, named as the input; a\n"
           "                         folder given as INPUT brings its WAV, AIFF and FLAC files.\n"
           "                         A bad file is reported and skipped, the others finished; an\n"
           "                         output that would replace an input is refused before any work\n"
           "      --format EXT       with -O: wav, aiff or flac (default: each input's extension)\n"
           "  -j, --jobs N           files rendered at once (default: every core)\n"
           "  -b, --bits N           16, 24 or 32 (float); default: the input's\n"
           "      --preset NAME      a factory preset, with its suggested mode, field and range\n"
           "      --mode NAME        Hard or Soft\n"
           "      --field NAME       Full, Mono or Stereo\n"
           "      --range NAME       Full, Low, Mid or High\n"
           "      --amount X         a constant amount, 0..1\n"
           "      --ramp A:B[@T1-T2] the amount from A to B over the whole input, or from T1 to T2;\n"
           "                         held before and after (e.g. 0:1@8s-16s, 0:1@bar9-bar17)\n"
           "      --automation FILE  CSV lines of time,amount (0..1), read once per block\n"
           "      --bpm B            the tempo that places bars and beats (20..999)\n"
           "      --meter N/D        beats to the bar, e.g. 3/4 or 6/8 (default 4/4); --bpm counts\n"
           "                         the meter's beats\n"
           "                         Times: 12.5 or 12.5s, 250ms, 48000smp (samples), and with\n"
           "                         --bpm \"bar 9\", \"beat 3.5\", \"bar 9 beat 3\" (counted from 1)\n"
           "      --block N          block size in samples (default 512)\n"
           "      --tail             append the effect's 1.4 s tail\n"
           "      --mono-out         keep a mono input mono (default: mono in, stereo out)\n"
           "      --state FILE       load a state blob saved by a host first (options given here win)\n"
           "      --save-state FILE  write the state after rendering (without -o: only the state)\n"
           "      --png FILE         a spectrogram of the output with the amount drawn over it\n"
           "      --compare-presets SHEET.png\n"
           "                         render through all eight presets under the same amount (a\n"
           "                         file without one: a ramp 0:1 over it) and draw their\n"
           "                         spectrograms, loudness and true peak on one page; no audio\n"
           "      --json             one JSON object per output on stdout: input, output, settings,\n"
           "                         duration, sample and true peak, integrated and largest\n"
           "                         short-term loudness, loudness range (ITU-R BS.1770-4);\n"
           "                         the summary on stderr shows the same figures\n"
           "      --list-presets     the factory presets with their descriptions and suggestions\n"
           "  -q, --quiet            no progress or summary on stderr\n"
           "  -h, --help             this text\n"
           "  -V, --version          the version\n"
           "\n"
           "Exit status: 0 done, 1 failed (a batch: any file failed; nothing partial is left),\n"
           "2 bad command line or a batch refused before any work, 130 interrupted.\n";
}
