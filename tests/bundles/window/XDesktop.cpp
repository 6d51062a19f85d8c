/*
 * Drives an X display through command-line tools run as child processes: xdotool finds windows and
 * sends input, and xwd piped through xwdtopnm delivers the screen as a PPM. Each call to a tool
 * goes through run(), whose bytes are then decoded into an image or parsed as text.
 * waitForWindow() and waitForScreen() repeat such a call until it yields what the caller wants or
 * the time is up. No state is kept between calls: a window is known by the id text from
 * waitForWindow(), which geometryOf() and key() take.
 */
#include "XDesktop.h"

#include "support/PollUntil.h"

namespace
{
    juce::String asText (const juce::MemoryBlock& block) { return block.toString().trim(); }

    juce::String arg (int value) { return juce::String (value); }

    /** The next whitespace-separated number of a netpbm header, skipping comments. */
    int readHeaderNumber (const juce::uint8* data, size_t size, size_t& pos)
    {
        // A comment is skipped up to its newline, which the next turn of the loop then takes as
        // whitespace.
        while (pos < size)
        {
            if (data[pos] == '#')
                while (pos < size && data[pos] != '\n')
                    ++pos;
            else if (juce::CharacterFunctions::isWhitespace ((juce::juce_wchar) data[pos]))
                ++pos;
            else
                break;
        }

        int value = 0;
        // Stops on the first non-digit and leaves pos there. With no digit at all, as in a cut-off
        // header, the result is 0, which decodePpm() refuses for each of its three numbers.
        while (pos < size && data[pos] >= '0' && data[pos] <= '9')
            value = value * 10 + (data[pos++] - '0');
        return value;
    }

    /** A binary PPM (P6) as an RGB image; a null image when it is anything else. xwdtopnm writes
        16 bits a channel when the screen holds windows of several visuals: each 8-bit value v
        then comes as v * 257, so its high byte is v again. */
    juce::Image decodePpm (const juce::MemoryBlock& ppm)
    {
        const auto* data = static_cast<const juce::uint8*> (ppm.getData());
        const size_t size = ppm.getSize();
        if (size < 2 || data[0] != 'P' || data[1] != '6')
            return {};

        size_t pos = 2;
        const int width = readHeaderNumber (data, size, pos);
        const int height = readHeaderNumber (data, size, pos);
        const int maxValue = readHeaderNumber (data, size, pos);
        ++pos; // the single whitespace before the pixels

        // Any other maximum gives 0 here and so a null image below.
        const size_t bytesPerChannel = maxValue == 255 ? 1 : (maxValue == 65535 ? 2 : 0);
        // Keeps the pixel reads below inside the block: 640 x 480 at one byte a channel needs
        // 921600 bytes after the header. Empty or truncated tool output ends here or at the "P6"
        // check.
        if (width <= 0 || height <= 0 || bytesPerChannel == 0
            || size < pos + (size_t) width * (size_t) height * 3 * bytesPerChannel)
            return {};

        juce::Image image (juce::Image::RGB, width, height, false);
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                // With two bytes a channel a pixel takes 6 bytes, so pixel (1, 0) starts at offset
                // 6 and its high bytes are p[0], p[2] and p[4].
                const auto* p = data + pos + ((size_t) y * (size_t) width + (size_t) x) * 3 * bytesPerChannel;
                pixels.setPixelColour (x, y, juce::Colour (p[0], p[bytesPerChannel], p[2 * bytesPerChannel]));
            }
        return image;
    }
}

juce::MemoryBlock XDesktop::run (const juce::StringArray& command, int timeoutMs)
{
    // coreutils' timeout ends a stuck tool: reading its output blocks until the tool ends.
    juce::StringArray line { "timeout", "-s", "KILL", juce::String (juce::jmax (1, timeoutMs / 1000)) };
    // The limit is in whole seconds: 5000 ms becomes 5, and anything below 2000 ms becomes 1,
    // since timeout takes 0 as no limit.
    line.addArray (command);

    juce::ChildProcess process;
    juce::MemoryBlock output;
    if (! process.start (line, juce::ChildProcess::wantStdOut))
        return output;

    // Read as it comes, so a large screenshot never fills the pipe and stalls the tool.
    char buffer[65536];
    int got = 0;
    TestSupport::pollUntil (
        [&] {
            got = process.readProcessOutput (buffer, (int) sizeof (buffer));
            if (got > 0)
                output.append (buffer, (size_t) got);
            // An empty read alone does not end the wait, because the tool may still be working; it
            // must have exited too.
            return got <= 0 && ! process.isRunning();
        },
        timeoutMs + 2000,
        [&] {
            if (got <= 0)
                TestSupport::restBriefly();
        });

    // The poll lasts 2 seconds longer than the requested time, so timeout normally acts first. If
    // the process is still there, its partial output is dropped.
    if (process.isRunning())
    {
        process.kill();
        output.reset();
    }
    return output;
}

juce::Image XDesktop::capture()
{
    return decodePpm (run ({ "sh", "-c", "xwd -root -silent | xwdtopnm 2>/dev/null" }, 10000));
}

void XDesktop::save (const juce::Image& image, const juce::String& name)
{
    const juce::File folder (VEXO_SCREENSHOT_DIR);
    folder.createDirectory();
    const auto file = folder.getChildFile (name + ".png");
    // A JUCE file stream appends to an existing file, so an old screenshot would stay in front of
    // the new one.
    file.deleteFile();

    if (auto stream = file.createOutputStream())
    {
        juce::PNGImageFormat png;
        png.writeImageToStream (image, *stream);
    }
}

juce::String XDesktop::waitForWindow (const juce::String& title, int timeoutMs)
{
    juce::String found;
    TestSupport::pollUntil (
        [&] {
            // xdotool reads the name as a regular expression, hence the anchors. With no match,
            // element 0 is an empty string and polling goes on.
            found = juce::StringArray::fromLines (asText (run ({ "xdotool", "search", "--onlyvisible", "--name", "^" + title + "$" })))[0];
            return found.isNotEmpty();
        },
        timeoutMs, [] { juce::Thread::sleep (50); });
    return found;
}

juce::Rectangle<int> XDesktop::geometryOf (const juce::String& windowId)
{
    // --shell prints X=, Y=, WIDTH=, HEIGHT= lines.
    juce::StringPairArray values;
    // "WIDTH=480" is stored as WIDTH -> 480. A key that was not printed reads as 0 below.
    for (const auto& line : juce::StringArray::fromLines (asText (run ({ "xdotool", "getwindowgeometry", "--shell", windowId }))))
        values.set (line.upToFirstOccurrenceOf ("=", false, false), line.fromFirstOccurrenceOf ("=", false, false));

    return { values["X"].getIntValue(), values["Y"].getIntValue(), values["WIDTH"].getIntValue(), values["HEIGHT"].getIntValue() };
}

void XDesktop::click (juce::Point<int> p)
{
    run ({ "xdotool", "mousemove", arg (p.x), arg (p.y), "click", "1" });
}

void XDesktop::doubleClick (juce::Point<int> p)
{
    run ({ "xdotool", "mousemove", arg (p.x), arg (p.y), "click", "--repeat", "2", "--delay", "60", "1" });
}

void XDesktop::dragUp (juce::Point<int> p, int pixels)
{
    juce::StringArray command { "xdotool", "mousemove", arg (p.x), arg (p.y), "mousedown", "1" };
    // Multiplying before dividing makes the last step land exactly: 7 pixels go 1, 2, 4, 5, 7.
    for (int step = 1; step <= 5; ++step)
        command.addArray ({ "sleep", "0.02", "mousemove", arg (p.x), arg (p.y - pixels * step / 5) });
    command.addArray ({ "sleep", "0.05", "mouseup", "1" });
    run (command);
}

void XDesktop::moveTo (juce::Point<int> p)
{
    run ({ "xdotool", "mousemove", arg (p.x), arg (p.y) });
}

void XDesktop::key (const juce::String& windowId, const juce::String& combination)
{
    run ({ "xdotool", "windowfocus", windowId, "key", "--clearmodifiers", combination });
}

void XDesktop::runMessageLoop (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

juce::Image XDesktop::waitForScreen (const std::function<bool (const juce::Image&)>& condition, int timeoutMs)
{
    juce::Image screen;
    TestSupport::pollUntil (
        [&] {
            // Keep this process's own windows (an in-process editor) painting before each look.
            if (juce::MessageManager::getInstance()->isThisTheMessageThread())
                runMessageLoop (50);
            else
                juce::Thread::sleep (50);

            // Kept outside the lambda, so after a timeout the caller gets a screen that failed the
            // condition, or a null image, and has to check it again.
            screen = capture();
            return screen.isValid() && condition (screen);
        },
        timeoutMs,
        [] {});
    return screen;
}
