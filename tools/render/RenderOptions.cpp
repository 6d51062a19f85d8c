/*
 * Turns the command line into a RenderOptions, or into a one-line error. parse() works in two
 * passes: readArguments() sorts the arguments into options and inputs, with the option table
 * storing each value, and checkCombination() then judges the whole. Rules about what goes with
 * what belong in the second pass, because options may come in any order. The remaining functions
 * supply the names that options are matched against, the values derived from several fields, and
 * the texts for --help and --list-presets.
 */
#include "RenderOptions.h"

#include "AmountAutomation.h"
#include "engine/FactoryPresets.h"
#include "processor/ParameterLayout.h"
#include "RenderOptionTable.h"

#include <optional>

namespace
{
    /** Reads the option at args[i] and, when it takes one, its value: "--name=value", or the
        next argument (i then moves past it). */
    juce::String readOption (const juce::StringArray& args, int& i, RenderOptions& o)
    {
        auto name = args[i];
        std::optional<juce::String> inlineValue;
        // Only long options can carry a value after "=". "-o=x.wav" stays whole, matches no entry
        // in the table and is reported as unknown.
        if (name.startsWith ("--") && name.containsChar ('='))
        {
            // The split is at the first "=", so "--png=a=b.png" gives the value "a=b.png". The
            // optional tells "--png=", an empty value, from "--png", whose value is the next
            // argument.
            inlineValue = name.fromFirstOccurrenceOf ("=", false, false);
            name = name.upToFirstOccurrenceOf ("=", false, false);
        }

        const auto* option = RenderOptionTable::find (name);
        if (option != nullptr && option->takesValue)
        {
            // An inline value is complete in itself; without one, an option at the very end has
            // nothing left to read.
            if (! inlineValue.has_value() && i + 1 >= args.size())
                return name + " needs a value";
            // The next argument is taken whatever it looks like, so "-o --json" names a file
            // "--json". Because i is the caller's loop index, moving it here keeps the value from
            // being read again as an input.
            return option->apply (o, name, inlineValue.has_value() ? *inlineValue : args[++i]);
        }

        if (inlineValue.has_value())
            return name + " takes no value";
        if (option == nullptr)
            return "unknown option " + name + " (see --help)";
        // Only a known flag without a value gets this far, so the pointer is not null and the flag
        // is applied with an empty text.
        return option->apply (o, name, {});
    }

    /** Options into o, everything else (and all after "--") into inputs; stops at the first error. */
    juce::String readArguments (const juce::StringArray& args, RenderOptions& o, juce::StringArray& inputs)
    {
        bool optionsEnded = false;

        for (int i = 0; i < args.size(); ++i)
        {
            const auto& arg = args[i];

            // A lone "-" is listed as an input so that checkCombination() can refuse it with its
            // own message. After "--", a name such as "-take.wav" is an input too.
            if (optionsEnded || ! arg.startsWith ("-") || arg == "-")
                inputs.add (arg);
            else if (arg == "--")
                optionsEnded = true;
            else if (auto error = readOption (args, i, o); error.isNotEmpty())
                return error;
        }
        return {};
    }

    //==============================================================================
    // What goes with what, once every argument is read.

    juce::String checkSheet (const RenderOptions& o)
    {
        // The sheet mode writes one picture and nothing else, so options that name another output
        // are refused rather than ignored.
        if (o.output.isNotEmpty() || o.isBatch() || o.stateOut.isNotEmpty() || o.png.isNotEmpty())
            return "--compare-presets writes only the sheet: leave out -o, -O, --png and --save-state";
        if (o.preset >= 0)
            return "--compare-presets renders every preset: leave out --preset";
        if (o.inputs.size() > 1)
            return "--compare-presets takes one input (or none, for the demo)";
        return {};
    }

    juce::String checkBatch (const RenderOptions& o)
    {
        if (o.inputs.isEmpty())
            return "-O renders files or folders: give at least one input";
        // Each of these names a single file, which several renders would have to share.
        if (o.png.isNotEmpty() || o.stateOut.isNotEmpty())
            return "--png and --save-state name one file: use them without -O";
        return {};
    }

    juce::String checkSingleRender (const RenderOptions& o)
    {
        if (o.inputs.size() > 1)
            return "more than one input (\"" + o.inputs[0] + "\" and \"" + o.inputs[1] + "\"): give -O DIR for a batch";
        // A state file alone is enough: --save-state without -o is a valid run that writes no
        // audio.
        if (o.output.isEmpty() && o.stateOut.isEmpty())
            return "no output: give -o OUTPUT, -O DIR or --compare-presets SHEET.png (see --help)";
        // Reached without -o only when --save-state was given, since the check above has refused
        // the other cases.
        if (o.output.isEmpty() && o.png.isNotEmpty())
            return "--png draws the rendered output: give -o OUTPUT too";
        return {};
    }

    juce::String checkTiming (const RenderOptions& o)
    {
        // A meter other than 4/4 means nothing without a tempo. Writing out --meter 4/4 passes,
        // because it cannot be told from the default.
        if ((o.meterBeats != 4 || o.meterNote != 4) && o.bpm <= 0.0)
            return "--meter needs --bpm";

        // A ramp is read here, once the tempo is known, so a position it cannot place fails before any work.
        if (o.amountSource == RenderOptions::AmountSource::ramp)
        {
            // The parsed ramp is thrown away; only its error matters here. getMusicalTime() needs
            // the final tempo and meter, so this cannot move into the option table, where --bpm
            // may still be to come.
            AmountAutomation check;
            if (auto error = AmountAutomation::parseRamp (o.ramp.toStdString(), 1.0, check, o.getMusicalTime()); ! error.empty())
                return error;
        }
        return {};
    }
}

//==============================================================================
juce::String RenderOptions::parse (const juce::StringArray& args, RenderOptions& o)
{
    // Starts from the defaults, so nothing from an earlier use of the object survives.
    o = RenderOptions();
    juce::StringArray inputs;
    if (auto error = readArguments (args, o, inputs); error.isNotEmpty())
        return error;

    o.inputs = inputs;
    // With no inputs, StringArray gives an empty string for index 0 instead of failing, and an
    // empty input stands for the demo.
    o.input = inputs[0];

    // A request for information skips the combination checks, so "--help" works without an output.
    // Errors in the arguments themselves, such as an unknown option beside it, have already been
    // returned above.
    if (o.showHelp || o.showVersion || o.listPresets)
        return {};

    return checkCombination (o);
}

juce::String RenderOptions::checkCombination (const RenderOptions& o)
{
    // Comes first, so "-" gets this message whichever kind of output was asked for.
    if (o.inputs.contains ("-"))
        return "reading from standard input is not supported; give a file";

    if (o.output.isNotEmpty() && o.isBatch())
        return "give either -o FILE (one input) or -O DIR (any number), not both";

    // The sheet takes precedence over the batch, so -O together with --compare-presets reaches
    // checkSheet() and is refused there. Exactly one of the three checks runs.
    const auto outputsError = o.sheet.isNotEmpty() ? checkSheet (o) : o.isBatch() ? checkBatch (o)
                                                                                  : checkSingleRender (o);
    if (outputsError.isNotEmpty())
        return outputsError;

    // Applies to the sheet as well as to a single render, since only the batch makes up file
    // names.
    if (o.format.isNotEmpty() && ! o.isBatch())
        return "--format names the outputs of -O; with -o the extension decides";

    return checkTiming (o);
}

MusicalTime RenderOptions::getMusicalTime() const
{
    // Without a tempo the default MusicalTime is used. Only the number of beats is passed on, not
    // the note, because the tempo counts the meter's own beats: at 6/8 and 120 BPM, a bar is six
    // beats of 0.5 s, or 3 s.
    return bpm > 0.0 ? MusicalTime (bpm, meterBeats) : MusicalTime();
}

int RenderOptions::getJobCount() const
{
    // Any count above 0 is used as given; the fallback is at least 1, whatever the system reports.
    // The batch still lowers it to the number of files.
    return jobs > 0 ? jobs : juce::jmax (1, juce::SystemStats::getNumCpus());
}

int RenderOptions::findName (const juce::StringArray& names, const juce::String& name)
{
    // Spaces around the name and its case do not matter, so " soft" finds "Soft". With duplicate
    // names the first would win.
    const auto wanted = name.trim();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].equalsIgnoreCase (wanted))
            return i;
    return -1;
}

juce::StringArray RenderOptions::getPresetNames()
{
    juce::StringArray names;
    // The order must stay that of the presets table, because the position found in this list is
    // stored as the preset index.
    for (const auto& p : FactoryPresets::presets)
        names.add (p.name);
    return names;
}

juce::StringArray RenderOptions::getModeNames()
{
    // The positions match the mode values: 0 and 1 here are the indices that --mode stores.
    return { FactoryPresets::getModeName (0), FactoryPresets::getModeName (1) };
}

juce::String RenderOptions::getPresetList()
{
    const auto fields = VexoParameters::getFieldNames();
    const auto ranges = VexoParameters::getRangeNames();
    juce::String text;

    // paddedRight() fills up to a width but does not cut, so a name longer than 10 characters
    // pushes its row out of line. The clamps keep a field or range index within its list of names.
    for (const auto& p : FactoryPresets::presets)
        text << juce::String (p.name).paddedRight (' ', 10) << "  " << juce::String (p.description).paddedRight (' ', 37)
             << "  mode " << juce::String (FactoryPresets::getModeName (p.mode)).paddedRight (' ', 5)
             << " field " << fields[juce::jlimit (0, fields.size() - 1, p.field)].paddedRight (' ', 7)
             << " range " << ranges[juce::jlimit (0, ranges.size() - 1, p.range)] << "\n";
    return text;
}

juce::String RenderOptions::getUsage()
{
    // This text is fixed and not built from the option table, so a new option, a changed default
    // or another number of presets has to be entered here by hand.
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
