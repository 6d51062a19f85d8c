/*
 * Turns a constant, a ramp or CSV text into breakpoints sorted by time, and interpolates between
 * them. The constructors keep the list sorted and never empty, and valueAt() relies on both. The
 * text parsers return an empty string on success and a message otherwise, and they assign their
 * result only once everything has been read, so a failed parse leaves the caller's curve as it
 * was. parseRamp() and parseCsv() both read their amounts through parseAmount() and their times
 * through MusicalTime.
 */
#include "AmountAutomation.h"

#include "NumberText.h"

#include <algorithm>
#include <cmath>
#include <sstream>

//==============================================================================
AmountAutomation::AmountAutomation (float constantAmount)
    : points { { 0.0, constantAmount } }
{
}

AmountAutomation::AmountAutomation (std::vector<Point> newPoints)
    : points (std::move (newPoints))
{
    // The sort must be stable: two points at the same time form a step, and their given order
    // decides which value comes before it and which after.
    std::stable_sort (points.begin(), points.end(), [] (const Point& a, const Point& b) { return a.seconds < b.seconds; });
    if (points.empty())
        points.push_back ({ 0.0, 0.0f });
}

AmountAutomation AmountAutomation::ramp (float from, float to, double startSeconds, double endSeconds)
{
    // A span without length becomes a step: from before startSeconds, to from that moment on.
    // Sorting a reversed pair instead would run the ramp backwards.
    if (endSeconds <= startSeconds)
        return AmountAutomation ({ { startSeconds, from }, { startSeconds, to } });

    return AmountAutomation ({ { startSeconds, from }, { endSeconds, to } });
}

float AmountAutomation::valueAt (double seconds) const noexcept
{
    // Besides holding the first amount, this ensures that a point at or before the time exists, so
    // next - 1 below is valid.
    if (seconds < points.front().seconds)
        return points.front().amount;

    // The last breakpoint at or before the time: with equal times the later one wins (a step).
    const auto next = std::upper_bound (points.begin(), points.end(), seconds,
                                        [] (double t, const Point& p) { return t < p.seconds; });
    if (next == points.end())
        return points.back().amount;

    const auto& a = *(next - 1);
    const auto& b = *next;
    // b lies strictly after the time and a does not, so the divisor is above zero even around a
    // step. Between (2 s, 0.2) and (6 s, 1.0), a time of 3 s gives position 0.25 and amount 0.4.
    const double position = (seconds - a.seconds) / (b.seconds - a.seconds);
    return (float) ((double) a.amount + position * ((double) b.amount - (double) a.amount));
}

//==============================================================================
std::string AmountAutomation::parseAmount (const std::string& text, float& amount)
{
    double value = 0.0;
    if (! NumberText::read (text, value))
        return "amount '" + text + "' is not a number";

    if (value < 0.0 || value > 1.0)
        return "amount " + NumberText::trim (text) + " is out of range 0..1";

    amount = (float) value;
    return {};
}

std::string AmountAutomation::parseRamp (const std::string& text, double fileSeconds, AmountAutomation& result,
                                         const MusicalTime& time, double sampleRate)
{
    // Without an '@', find returns npos and substr takes the whole text. "0:1@8s-16s" splits into
    // "0:1" and "8s-16s".
    const auto at = text.find ('@');
    const auto amounts = text.substr (0, at);
    const auto colon = amounts.find (':');
    if (colon == std::string::npos)
        return "ramp '" + text + "' is not FROM:TO or FROM:TO@START-END";

    float from = 0.0f, to = 0.0f;
    for (const auto& [part, value] : { std::make_pair (amounts.substr (0, colon), &from),
                                       std::make_pair (amounts.substr (colon + 1), &to) })
        if (auto error = parseAmount (part, *value); ! error.empty())
            return "ramp: " + error;

    double start = 0.0, end = fileSeconds;
    if (at != std::string::npos)
    {
        const auto span = text.substr (at + 1);
        // The first dash splits the span, so START cannot contain one itself, not even as a minus
        // sign.
        const auto dash = span.find ('-');
        if (dash == std::string::npos)
            return "ramp '" + text + "': the span must be START-END, such as 8s-16s";

        if (auto error = time.parsePosition (span.substr (0, dash), sampleRate, start); ! error.empty())
            return "ramp: " + error;
        if (auto error = time.parsePosition (span.substr (dash + 1), sampleRate, end); ! error.empty())
            return "ramp: " + error;
        // Equal times are allowed and become a step in ramp().
        if (end < start)
            return "ramp '" + text + "' ends before it starts";
    }

    result = ramp (from, to, start, end);
    return {};
}

std::string AmountAutomation::parseCsv (const std::string& text, AmountAutomation& result, const MusicalTime& time,
                                        double sampleRate)
{
    std::vector<Point> parsed;
    std::istringstream lines (text);
    std::string line;
    int lineNumber = 0;
    bool seenContent = false;

    while (std::getline (lines, line))
    {
        // Counted before blank lines and comments are skipped, so messages give the line's number
        // in the file.
        ++lineNumber;
        const auto t = NumberText::trim (line);
        if (t.empty() || t[0] == '#')
            continue;

        const auto where = "line " + std::to_string (lineNumber) + ": ";
        const auto comma = t.find (',');
        // Exactly one comma is accepted, so a decimal comma as in "1,5,0.5" is an error rather
        // than a misread value.
        if (comma == std::string::npos || t.find (',', comma + 1) != std::string::npos)
            return where + "expected two fields, time,amount";

        const auto timeText = t.substr (0, comma);
        const auto amountText = t.substr (comma + 1);
        double ignored = 0.0;

        // Only the first line with content can be a header, and both fields must be non-numeric. A
        // line such as "0,abc" therefore goes on to parseAmount() and is reported.
        if (! seenContent && ! NumberText::read (timeText, ignored) && ! NumberText::read (amountText, ignored))
        {
            seenContent = true; // a header such as "time,amount"
            continue;
        }
        seenContent = true;

        Point p {};
        if (auto error = time.parsePosition (timeText, sampleRate, p.seconds); ! error.empty())
            return where + error;
        if (auto error = parseAmount (amountText, p.amount); ! error.empty())
            return where + error;
        // The constructor would silently sort such a line into place, so it is refused here. Equal
        // times pass and make a step.
        if (! parsed.empty() && p.seconds < parsed.back().seconds)
            return where + "time " + NumberText::trim (timeText) + " is earlier than the line before";

        parsed.push_back (p);
    }

    // Without this, a file holding only comments or a header would become a constant amount of 0.
    if (parsed.empty())
        return "no time,amount lines";

    result = AmountAutomation (std::move (parsed));
    return {};
}
