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
                                                   "--state", "--save-state" };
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
            AmountAutomation check;
            o.ramp = value;
            return AmountAutomation::parseRamp (value.toStdString(), 1.0, check);
        }
        else if (option == "--automation")
        {
            o.automationFile = value;
            return setAmountSource (o, Source::automationFile);
        }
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
        else
            return "unknown option " + arg + " (see --help)";
    }

    if (inputs.size() > 1)
        return "more than one input: \"" + inputs[0] + "\" and \"" + inputs[1] + "\"";
    o.input = inputs[0];

    if (o.showHelp || o.showVersion || o.listPresets)
        return {};

    if (o.input == "-")
        return "reading from standard input is not supported; give a file";

    if (o.output.isEmpty() && o.stateOut.isEmpty())
        return "no output: give -o OUTPUT (see --help)";

    if (o.output.isEmpty() && o.png.isNotEmpty())
        return "--png draws the rendered output: give -o OUTPUT too";

    return {};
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
           "\n"
           "Renders INPUT (WAV, AIFF or FLAC) through the plug-in's own processor block by block.\n"
           "Without INPUT it renders the built-in demo: 16 bars at 124 BPM, the amount rising\n"
           "from 0 to 1 over the last 8 bars.\n"
           "\n"
           "  -o, --output FILE      output file; its extension picks WAV, AIFF or FLAC\n"
           "  -b, --bits N           16, 24 or 32 (float); default: the input's\n"
           "      --preset NAME      a factory preset, with its suggested mode, field and range\n"
           "      --mode NAME        Hard or Soft\n"
           "      --field NAME       Full, Mono or Stereo\n"
           "      --range NAME       Full, Low, Mid or High\n"
           "      --amount X         a constant amount, 0..1\n"
           "      --ramp A:B[@T1-T2] the amount from A to B over the whole input, or from T1 to T2\n"
           "                         (seconds or ms, e.g. 0:1@8s-16s); held before and after\n"
           "      --automation FILE  CSV lines of time,amount (seconds, 0..1), read once per block\n"
           "      --block N          block size in samples (default 512)\n"
           "      --tail             append the effect's 1.4 s tail\n"
           "      --mono-out         keep a mono input mono (default: mono in, stereo out)\n"
           "      --state FILE       load a state blob saved by a host first (options given here win)\n"
           "      --save-state FILE  write the state after rendering (without -o: only the state)\n"
           "      --png FILE         a spectrogram of the output with the amount drawn over it\n"
           "      --list-presets     the factory presets with their descriptions and suggestions\n"
           "  -q, --quiet            no progress or summary on stderr\n"
           "  -h, --help             this text\n"
           "  -V, --version          the version\n"
           "\n"
           "Exit status: 0 done, 1 failed (nothing written), 2 bad command line.\n";
}
