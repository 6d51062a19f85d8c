/*
 * Maps each spelling of a command-line option to a small function that checks the option's value
 * and writes it into a RenderOptions. The table holds no parsed state: every function receives the
 * options to change, so one table serves any number of parses. A caller looks a spelling up with
 * find, then calls the entry's apply with the spelling and the value, and an empty string back
 * means success. The helpers either read a value and report errors, or build the apply functions
 * for the plain cases. Nothing is opened here; paths are kept as text.
 */
#include "RenderOptionTable.h"

#include "AmountAutomation.h"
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
        // On failure the index becomes -1, the value that also means "not given", so the returned
        // error has to stop the parse.
        index = RenderOptions::findName (names, text);
        if (index < 0)
            return "unknown " + what + " \"" + text + "\" (valid: " + quotedList (names) + ")";
        return {};
    }

    // Accepts digits only, so "-5" and "1.5" are refused as not whole numbers, while "0" gets
    // through to the range check. With a range of 1..65536, "70000" gives "--block 70000 is out of
    // range 1..65536".
    juce::String readInteger (const juce::String& option, const juce::String& text, int minimum, int maximum, int& value)
    {
        const auto t = text.trim();
        // Nine digits at most keeps the value under 1000000000, which fits a 32-bit int, so the
        // conversion below cannot overflow.
        if (t.isEmpty() || ! t.containsOnly ("0123456789") || t.length() > 9)
            return option + " expects a whole number, not \"" + text + "\"";

        value = t.getIntValue();
        if (value < minimum || value > maximum)
            return option + " " + t + " is out of range " + juce::String (minimum) + ".." + juce::String (maximum);
        return {};
    }

    // Claims the amount for one source. Repeating the same option is allowed and its last value
    // wins, but --amount followed by --ramp is an error.
    juce::String setAmountSource (RenderOptions& o, RenderOptions::AmountSource source)
    {
        if (o.amountSource != RenderOptions::AmountSource::fromState && o.amountSource != source)
            return "use only one of --amount, --ramp and --automation";
        o.amountSource = source;
        return {};
    }

    juce::String readFormat (const juce::String& text, juce::String& format)
    {
        // Case and leading dots are dropped, so ".WAV" is read as "wav" and ".aif" ends up as
        // "aiff".
        format = text.trim().toLowerCase().trimCharactersAtStart (".");
        if (format == "aif")
            format = "aiff";
        if (format != "wav" && format != "aiff" && format != "flac")
            return "--format expects wav, aiff or flac, not \"" + text + "\"";
        return {};
    }

    juce::String readBitDepth (const juce::String& option, const juce::String& text, int& bits)
    {
        // Compared as exact text without trimming, so "024" is refused. Zero stays reserved for
        // taking the input's depth.
        if (text != "16" && text != "24" && text != "32")
            return option + " expects 16, 24 or 32 (float), not \"" + text + "\"";
        bits = text.getIntValue();
        return {};
    }

    // A field of the options (an alias: clang-format 14 and 19 space a bare member pointer apart).
    template <typename Value>
    using Field = Value RenderOptions::*;

    // The builders capture a pointer to a member, not a reference to a field, so the function
    // works on whichever options it is handed.
    RenderOptionTable::Apply storeText (Field<juce::String> member)
    {
        return [member] (RenderOptions& o, const juce::String&, const juce::String& value) {
            o.*member = value;
            // Spelt out because the lambda's return type is deduced, which "return {}" does not
            // allow.
            return juce::String();
        };
    }

    // Takes the function that gives the names, not the list itself, so the names are fetched when
    // the option is read and not while the table is built.
    RenderOptionTable::Apply storeChoice (const char* what, juce::StringArray (*getNames)(), Field<int> member)
    {
        return [what, getNames, member] (RenderOptions& o, const juce::String&, const juce::String& value) {
            return readChoice (what, getNames(), value, o.*member);
        };
    }

    RenderOptionTable::Apply storeWholeNumber (int maximum, Field<int> member)
    {
        return [maximum, member] (RenderOptions& o, const juce::String& option, const juce::String& value) {
            return readInteger (option, value, 1, maximum, o.*member);
        };
    }

    RenderOptionTable::Apply setFlag (Field<bool> member)
    {
        return [member] (RenderOptions& o, const juce::String&, const juce::String&) {
            o.*member = true;
            return juce::String();
        };
    }
}

//==============================================================================
const std::vector<RenderOptionTable::Option>& RenderOptionTable::getAll()
{
    using O = RenderOptions;
    using Source = RenderOptions::AmountSource;

    // Built once, on the first call, and never changed afterwards, so pointers into it stay valid
    // until the program's static objects are destroyed.
    static const std::vector<RenderOptionTable::Option> options {
        // Files
        { { "-o", "--output" }, true, storeText (&O::output) },
        { { "-O", "--output-dir" }, true, storeText (&O::outputFolder) },
        { { "--png" }, true, storeText (&O::png) },
        { { "--state" }, true, storeText (&O::stateIn) },
        { { "--save-state" }, true, storeText (&O::stateOut) },
        { { "--compare-presets" }, true, storeText (&O::sheet) },
        { { "--format" }, true, [] (O& o, const juce::String&, const juce::String& v) { return readFormat (v, o.format); } },

        // The plug-in's settings
        { { "--preset" }, true, storeChoice ("preset", &O::getPresetNames, &O::preset) },
        { { "--mode" }, true, storeChoice ("mode", &O::getModeNames, &O::mode) },
        { { "--field" }, true, storeChoice ("field", &VexoParameters::getFieldNames, &O::field) },
        { { "--range" }, true, storeChoice ("range", &VexoParameters::getRangeNames, &O::range) },

        // The amount over time, from one source
        { { "--amount" }, true, [] (O& o, const juce::String&, const juce::String& v) {
             if (auto error = setAmountSource (o, Source::constant); error.isNotEmpty())
                 return error;
             // The conversion gives both returns the same type, as the deduced return type
             // requires.
             return juce::String (AmountAutomation::parseAmount (v.toStdString(), o.amount));
         } },
        { { "--ramp" }, true, [] (O& o, const juce::String&, const juce::String& v) {
             if (auto error = setAmountSource (o, Source::ramp); error.isNotEmpty())
                 return error;
             o.ramp = v; // checked once the tempo is known
             return juce::String();
         } },
        { { "--automation" }, true, [] (O& o, const juce::String&, const juce::String& v) {
             // The path is stored before the source is checked; on a clash the returned error is
             // what refuses it.
             o.automationFile = v;
             return setAmountSource (o, Source::automationFile);
         } },
        { { "--bpm" }, true, [] (O& o, const juce::String&, const juce::String& v) {
             return juce::String (MusicalTime::parseTempo (v.toStdString(), o.bpm));
         } },
        { { "--meter" }, true, [] (O& o, const juce::String&, const juce::String& v) {
             // One value fills two fields, the beats and the note.
             return juce::String (MusicalTime::parseMeter (v.toStdString(), o.meterBeats, o.meterNote));
         } },

        // How the render runs
        { { "--block" }, true, storeWholeNumber (O::maximumBlockSize, &O::blockSize) },
        { { "-j", "--jobs" }, true, storeWholeNumber (O::maximumJobs, &O::jobs) },
        { { "-b", "--bits" }, true, [] (O& o, const juce::String& n, const juce::String& v) { return readBitDepth (n, v, o.bitDepth); } },
        { { "--tail" }, false, setFlag (&O::tail) },
        { { "--mono-out" }, false, setFlag (&O::monoOut) },
        { { "-q", "--quiet" }, false, setFlag (&O::quiet) },
        { { "--json" }, false, setFlag (&O::json) },

        // Information instead of a render
        { { "-h", "--help" }, false, setFlag (&O::showHelp) },
        { { "-V", "--version" }, false, setFlag (&O::showVersion) },
        { { "--list-presets" }, false, setFlag (&O::listPresets) },
    };
    return options;
}

// Matching is case-sensitive, which keeps "-o" (one output file) apart from "-O" (an output
// folder). The first entry containing the spelling wins, so a spelling must appear in one entry
// only.
const RenderOptionTable::Option* RenderOptionTable::find (const juce::String& name)
{
    for (const auto& option : getAll())
        if (option.names.contains (name))
            return &option;
    return nullptr;
}
