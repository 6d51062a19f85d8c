/*
 * Turns typed tempos, meters and positions into numbers. Each parser returns an empty string on
 * success or a message for the user, and writes its results only on success, so a caller's values
 * survive bad text. parsePosition() trims and lowers the text, handles seconds, milliseconds and
 * samples itself, and passes anything that starts with "bar" or "beat" to parseMusical(), which
 * needs a tempo. The numbers themselves go through NumberText::readPlain(), which refuses signs
 * and trailing characters.
 */
#include "MusicalTime.h"

#include "NumberText.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace
{
    std::string lowered (std::string s)
    {
        // The unsigned char parameter matters: std::tolower is undefined for negative values,
        // which a plain char can hold for bytes above 127.
        std::transform (s.begin(), s.end(), s.begin(), [] (unsigned char c) { return (char) std::tolower (c); });
        return s;
    }

    bool startsWith (const std::string& s, const std::string& prefix) { return s.compare (0, prefix.size(), prefix) == 0; }

    bool endsWith (const std::string& s, const std::string& suffix)
    {
        // The size test comes first because the subtraction is unsigned and would wrap for a text
        // shorter than the suffix.
        return s.size() >= suffix.size() && s.compare (s.size() - suffix.size(), suffix.size(), suffix) == 0;
    }
}

MusicalTime::MusicalTime (double beatsPerMinute, int barBeats)
    : bpm (beatsPerMinute), beatsPerBar (barBeats)
{
}

std::string MusicalTime::parseTempo (const std::string& text, double& beatsPerMinute)
{
    double value = 0.0;
    if (! NumberText::readPlain (text, value))
        return "tempo '" + text + "' is not a number of beats per minute";
    if (value < 20.0 || value > 999.0)
        return "tempo " + NumberText::trim (text) + " is out of range 20..999 BPM";
    beatsPerMinute = value;
    return {};
}

std::string MusicalTime::parseMeter (const std::string& text, int& barBeats, int& noteValue)
{
    const auto t = NumberText::trim (text);
    const auto slash = t.find ('/');
    const auto bad = "meter '" + text + "' is not BEATS/NOTE, such as 4/4 or 6/8";
    if (slash == std::string::npos)
        return bad;

    // Read into locals, since readPlain() can write its output even when it fails. Whole values in
    // another spelling pass too, such as "4.0/4".
    double beats = 0.0, note = 0.0;
    if (! NumberText::readPlain (t.substr (0, slash), beats) || ! NumberText::readPlain (t.substr (slash + 1), note)
        || beats != std::floor (beats) || note != std::floor (note))
        return bad;

    if (beats < 1.0 || beats > 32.0)
        return "meter '" + text + "': 1..32 beats to the bar";
    if (note != 1.0 && note != 2.0 && note != 4.0 && note != 8.0 && note != 16.0 && note != 32.0)
        return "meter '" + text + "': the note is 1, 2, 4, 8, 16 or 32";

    barBeats = (int) beats;
    noteValue = (int) note;
    return {};
}

std::string MusicalTime::parsePosition (const std::string& text, double sampleRate, double& seconds) const
{
    const auto t = lowered (NumberText::trim (text));
    const auto unreadable = "time '" + text + "' is not a number of seconds (8s, 250ms), samples (48000smp) or bars and beats (bar 9, beat 3.5)";

    if (startsWith (t, "bar") || startsWith (t, "beat"))
        return parseMusical (text, t, seconds);

    double value = 0.0;
    // Samples are whole and depend on the rate: "24000smp" at 48000 Hz is 0.5 s. A bare "smp"
    // leaves an empty number, which readPlain() refuses.
    if (endsWith (t, "smp"))
    {
        if (! NumberText::readPlain (t.substr (0, t.size() - 3), value) || value != std::floor (value))
            return "time '" + text + "' is not a whole number of samples";
        seconds = value / sampleRate;
        return {};
    }

    double scale = 1.0;
    auto number = t;
    // "ms" has to be tested before "s", since "250ms" ends in both and would otherwise be cut to
    // "250m". Here it becomes 250 * 0.001 = 0.25 s.
    if (endsWith (number, "ms"))
    {
        scale = 0.001;
        number.resize (number.size() - 2);
    }
    else if (endsWith (number, "s"))
    {
        number.resize (number.size() - 1);
    }

    // readPlain() would refuse the sign as well, but with the general message; this names the
    // actual problem.
    if (! number.empty() && number[0] == '-')
        return "time '" + text + "' is negative";
    if (! NumberText::readPlain (number, value))
        return unreadable;

    seconds = value * scale;
    return {};
}

std::string MusicalTime::parseMusical (const std::string& original, const std::string& t, double& seconds) const
{
    // Without a tempo bpm is 0, and the length of a beat would be a division by zero.
    if (! hasTempo())
        return "time '" + original + "' is in bars or beats: give --bpm";

    const auto bad = "time '" + original + "' is not 'bar N', 'beat N' or 'bar N beat M'";
    double bar = 1.0, beat = 1.0;

    if (startsWith (t, "beat"))
    {
        // A beat without a bar counts from the file's start and has no upper limit: at 120 BPM
        // "beat 3.5" is 2.5 * 0.5 = 1.25 s.
        if (! NumberText::readPlain (t.substr (4), beat) || beat < 1.0)
            return bad + " (beats count from 1)";
        seconds = beatToSeconds (beat);
        return {};
    }

    const auto beatAt = t.find ("beat");
    // The bar number is the text between "bar" and "beat", or up to the end. In "bar 9 beat 3"
    // beatAt is 6, so the three characters " 9 " are read, and readPlain() trims them.
    if (! NumberText::readPlain (t.substr (3, beatAt == std::string::npos ? std::string::npos : beatAt - 3), bar) || bar < 1.0)
        return bad + " (bars count from 1)";

    if (beatAt == std::string::npos)
    {
        seconds = barToSeconds (bar);
        return {};
    }

    // In a bar of four beats, 4.5 is accepted and 5 refused, as that is the start of the next bar.
    if (! NumberText::readPlain (t.substr (beatAt + 4), beat) || beat < 1.0 || beat >= beatsPerBar + 1.0)
        return "time '" + original + "': a beat within the bar is 1 up to " + std::to_string (beatsPerBar + 1) + " (not included)";

    // At 120 BPM in 4/4, "bar 9 beat 3" is 8 * 2 + 2 * 0.5 = 17 s.
    seconds = barToSeconds (bar) + (beat - 1.0) * getBeatSeconds();
    return {};
}
