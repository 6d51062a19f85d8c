// The built LV2 and VST3 in Ardour, driven by its headless Lua tool (ardourN-lua): a session with
// one stereo track playing "Vexo1 Test Signal" into the plug-in, all five values set, the plug-in
// run, the session saved and reopened, the values read back from the host, and the session
// exported by Ardour's own export tool (ardourN-export, 32-bit float, no dither, no normalising)
// with the plug-in and without it (the snapshot "dry"). The export with it is compared with what
// vexo1-render makes of the dry export: sample for sample.
//
// What Ardour does on the way, and what the comparison allows for:
// - the plug-in runs from the moment the session loads, so its noise would start wherever that
//   left it: the session switches the effect on by its own switch (the LV2's "Enabled", the
//   VST3's "Bypass") at switchFrame, automated, with the amount stepping up from 0 there, so
//   both formats start from a cleared engine, as the renderer does;
// - before the switch the plug-in passes the input: the two exports are equal there;
// - the VST3 takes the switch at the start of the host's block that holds switchFrame, the LV2 at
//   the frame itself; the engine's first control interval at amount 0 passes its input, so the
//   switch lies one interval before the first frame where the exports part (and it is searched
//   near there);
// - both formats fade between the input and the effect for VEXO_BYPASS_FADE_MS after the
//   switch, and the host block in which the fade ends can differ in the last bit: from the next
//   block on at the latest, every sample equals the renderer's.
// Skipped where Ardour's Lua tool is not installed (Debian 12 has no Ardour 8).

#include "support/TemporaryFolder.h"
#include "support/WavFiles.h"
#include "tests/support/BuiltBundles.h"
#include "tests/support/ChildProcessRun.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iostream>
#include <map>
#include <optional>
#include <vector>

namespace
{
    constexpr int sampleRate = 48000;
    constexpr int sessionFrames = 2 * sampleRate;
    constexpr int switchFrame = sampleRate / 10;
    /** The engine's control interval: at amount 0 its first one passes the input unchanged. */
    constexpr int controlInterval = 32;
    /** A host block's length at most, as Ardour's dummy engine runs an export. */
    constexpr int hostBlock = 1024;

    /** The five values as the renderer names them, and their indices among the choices. */
    constexpr float amount = 0.7f;
    struct Choice
    {
        const char* renderOption;
        const char* name;
        int index;
        int count;
    };
    const Choice choices[] = {
        { "--mode", "Soft", 1, 2 },
        { "--preset", "Tension", 4, 8 },
        { "--field", "Stereo", 2, 3 },
        { "--range", "Mid", 2, 4 },
    };

    /** A parameter's value in the host's own units: the LV2's ports are plain, the VST3's
        parameters normalised. */
    double hostValue (Format format, const Choice& c)
    {
        return format == Format::lv2 ? (double) c.index : (double) c.index / (double) (c.count - 1);
    }

    /** Ardour's tools of one version: ardourN-lua, ardourN-export and its VST3 scanner. */
    struct Ardour
    {
        juce::File lua, exporter, vst3Scanner, libraries;
        juce::String configName; // "ardour8": the folder under ~/.config
    };

    std::optional<Ardour> findArdour()
    {
        juce::StringArray folders;
        folders.addTokens (juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/bin"), ":", {});
        for (const auto& folder : folders)
        {
            for (const auto& lua : juce::File (folder).findChildFiles (juce::File::findFiles, false, "ardour*-lua"))
            {
                const auto name = lua.getFileName().upToLastOccurrenceOf ("-lua", false, false);
                if (! name.substring (6).containsOnly ("0123456789") || name.length() <= 6)
                    continue;
                const juce::File libraries ("/usr/lib/" + name);
                return Ardour { lua, lua.getSiblingFile (name + "-export"), libraries.getChildFile ("ardour-vst3-scanner"), libraries, name };
            }
        }
        return std::nullopt;
    }

    /** One session in a home folder of its own, where Ardour keeps its settings and caches. */
    struct ArdourSession
    {
        ArdourSession (const Ardour& toolsToUse, Format formatToUse) : tools (toolsToUse), format (formatToUse)
        {
            const auto scripts = home().getChildFile (".config/" + tools.configName + "/scripts");
            scripts.createDirectory();
            juce::File (VEXO_HOSTS_DIR "/vexo1_test_signal.lua").copyFileTo (scripts.getChildFile ("vexo1_test_signal.lua"));
            if (format == Format::vst3)
            {
                home().getChildFile (".vst3").createDirectory();
                juce::File (VEXO_VST3_BUNDLE).createSymbolicLink (home().getChildFile (".vst3/Vexo1.vst3"), true);
            }
        }

        juce::File home() const { return scratch.folder.getChildFile ("home"); }
        juce::File sessionFolder() const { return scratch.folder.getChildFile ("session"); }
        juce::File file (const juce::String& name) const { return scratch.folder.getChildFile (name); }

        /** A command under this home, with the LV2 bundle's folder on the LV2 path. */
        ChildProcessRun::Result run (juce::StringArray command, int timeoutMs = 90000) const
        {
            command.insert (0, "env");
            command.insert (1, "HOME=" + home().getFullPathName());
            command.insert (2, "LV2_PATH=" + juce::File (VEXO_LV2_BUNDLE).getParentDirectory().getFullPathName());
            command.insert (3, "LD_LIBRARY_PATH=" + tools.libraries.getFullPathName());
            command.insert (4, "VEXO1_UPDATE_CHECK=off");
            return ChildProcessRun::run (scratch.folder, command, timeoutMs);
        }

        ChildProcessRun::Result lua (const juce::StringArray& arguments) const
        {
            juce::StringArray command { tools.lua.getFullPathName(), VEXO_HOSTS_DIR "/ardour_session.lua" };
            command.addArray (arguments);
            return run (command);
        }

        /** The session range of a snapshot through the master bus, as 32-bit float samples. An
            export takes a second or two; on a machine under load the export tool has been seen
            to stop for good before it starts (its engine running, the export never starting),
            so one that has not ended within a minute is killed and tried once more. */
        juce::AudioBuffer<float> exportSnapshot (const juce::String& snapshot, juce::String& output) const
        {
            const auto wav = file (snapshot + ".wav");
            for (int attempt = 0; attempt < 2; ++attempt)
            {
                const auto result = run ({ tools.exporter.getFullPathName(), "-b", "float", "-o", wav.getFullPathName(),
                                           sessionFolder().getFullPathName(), snapshot },
                                         60000);
                output += result.output;
                if (result.exitCode == 0)
                    break;
            }
            return WavFiles::readWav (wav);
        }

        TestSupport::TemporaryFolder scratch;
        Ardour tools;
        Format format;
    };

    /** "value INDEX LABEL VALUE" lines: the values by index. */
    std::map<int, double> valuesIn (const juce::String& output)
    {
        std::map<int, double> values;
        for (const auto& line : juce::StringArray::fromLines (output))
        {
            juce::StringArray words;
            words.addTokens (line, " ", {});
            if (words.size() >= 4 && words[0] == "value")
                values[words[1].getIntValue()] = words[words.size() - 1].getDoubleValue();
        }
        return values;
    }

    bool sameSample (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }

    /** The first frame from which on the buffers are equal in every sample, with an offset into
        the first; -1 when even their last frames differ. */
    int equalFrom (const juce::AudioBuffer<float>& a, int offset, const juce::AudioBuffer<float>& b)
    {
        const int frames = std::min (a.getNumSamples() - offset, b.getNumSamples());
        for (int k = frames - 1; k >= 0; --k)
            for (int c = 0; c < 2; ++c)
                if (! sameSample (a.getSample (c, offset + k), b.getSample (c, k)))
                    return k + 1 < frames ? k + 1 : -1;
        return 0;
    }

    juce::AudioBuffer<float> framesFrom (const juce::AudioBuffer<float>& b, int start)
    {
        juce::AudioBuffer<float> part (b.getNumChannels(), b.getNumSamples() - start);
        for (int c = 0; c < b.getNumChannels(); ++c)
            part.copyFrom (c, 0, b, c, start, part.getNumSamples());
        return part;
    }

    class ArdourHost : public testing::TestWithParam<Format>
    {};
}

TEST_P (ArdourHost, RestoresTheFiveValuesAndSoundsAsTheRenderer)
{
    const auto ardour = findArdour();
    if (! ardour.has_value())
        GTEST_SKIP() << "Ardour's headless Lua tool (ardourN-lua) is not installed";
    ASSERT_TRUE (ardour->exporter.existsAsFile()) << ardour->exporter.getFullPathName();

    const auto format = GetParam();
    ArdourSession session (*ardour, format);

    if (format == Format::vst3)
    {
        // Ardour knows a VST3 once its scanner has indexed the bundle, as "Scan for plug-ins" does.
        ASSERT_TRUE (ardour->vst3Scanner.existsAsFile()) << ardour->vst3Scanner.getFullPathName();
        const auto scan = session.run ({ ardour->vst3Scanner.getFullPathName(), "-f",
                                         session.home().getChildFile (".vst3/Vexo1.vst3").getFullPathName() });
        ASSERT_EQ (scan.exitCode, 0) << scan.output;
    }

    // The session: the test signal, the plug-in, the five values, the automated switch.
    juce::StringArray create { "create", session.sessionFolder().getFullPathName(), "vexo1", nameOf (format),
                               format == Format::lv2 ? juce::String (VEXO_LV2_URI) : juce::String ("Vexo1"), juce::String (sessionFrames),
                               juce::String (amount) };
    for (const auto& c : choices)
        create.add (juce::String (hostValue (format, c), 15));
    // The switch is the parameter after the five: the LV2's "Enabled" (on at 1), the VST3's "Bypass" (on at 0).
    create.addArray ({ "5", format == Format::lv2 ? "0" : "1", format == Format::lv2 ? "1" : "0", juce::String (switchFrame) });
    const auto created = session.lua (create);
    ASSERT_EQ (created.exitCode, 0) << created.output;
    ASSERT_TRUE (session.sessionFolder().getChildFile ("vexo1.ardour").existsAsFile()) << created.output;

    // Reopened, with the playhead where the effect is on: the host shows the values set.
    const auto reopened = session.lua ({ "inspect", session.sessionFolder().getFullPathName(), "vexo1", juce::String (switchFrame) });
    ASSERT_EQ (reopened.exitCode, 0) << reopened.output;
    const auto values = valuesIn (reopened.output);
    ASSERT_EQ (values.size(), 5u) << reopened.output;
    EXPECT_NEAR (values.at (0), amount, 1.0e-6) << "Amount\n"
                                                << reopened.output;
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR (values.at (i + 1), hostValue (format, choices[i]), 1.0e-6) << choices[i].renderOption << "\n"
                                                                                << reopened.output;
    std::cout << reopened.output.fromFirstOccurrenceOf ("active", true, false);

    juce::String wetLog, dryLog;
    const auto wet = session.exportSnapshot ("vexo1", wetLog);
    const auto dry = session.exportSnapshot ("dry", dryLog);
    ASSERT_EQ (wet.getNumSamples(), sessionFrames) << wetLog;
    ASSERT_EQ (dry.getNumSamples(), sessionFrames) << dryLog;
    ASSERT_EQ (wet.getNumChannels(), 2);
    ASSERT_GT (dry.getMagnitude (0, sessionFrames), 0.4f) << "the test signal did not play";

    // Up to the switch the plug-in passes the input bit for bit.
    int parted = -1;
    for (int k = 0; k < sessionFrames && parted < 0; ++k)
        if (! sameSample (wet.getSample (0, k), dry.getSample (0, k)) || ! sameSample (wet.getSample (1, k), dry.getSample (1, k)))
            parted = k;
    ASSERT_GE (parted, switchFrame - hostBlock) << "the effect came on too early";
    ASSERT_LE (parted, switchFrame + controlInterval) << "the effect came on late";

    // The renderer on the dry export from the switch on, the switch searched near its expected
    // frame: one control interval before the exports part.
    std::vector<int> candidates { parted - controlInterval };
    for (int distance = 1; distance <= controlInterval; ++distance)
        candidates.insert (candidates.end(), { parted - controlInterval - distance, parted - controlInterval + distance });

    const int fadeFrames = sampleRate * VEXO_BYPASS_FADE_MS / 1000;
    int switchedAt = -1, exactFrom = -1;
    for (const int candidate : candidates)
    {
        if (candidate < 0)
            continue;
        const auto input = session.file ("input.wav"), rendered = session.file ("rendered.wav");
        ASSERT_TRUE (WavFiles::writeFloatWav (input, framesFrom (dry, candidate), sampleRate));
        juce::StringArray render { VEXO_RENDER_TOOL, input.getFullPathName(), "-o", rendered.getFullPathName(), "-b", "32", "-q",
                                   "--amount", juce::String (amount) };
        for (const auto& c : choices)
            render.addArray ({ c.renderOption, c.name });
        const auto result = session.run (render);
        ASSERT_EQ (result.exitCode, 0) << result.output;
        if (const auto from = equalFrom (wet, candidate, WavFiles::readWav (rendered)); from >= 0 && from <= fadeFrames + hostBlock)
        {
            switchedAt = candidate;
            exactFrom = from;
            break;
        }
    }

    ASSERT_GE (switchedAt, 0) << "no switch frame near " << parted - controlInterval << " makes the renderer's sound";
    std::cout << nameOf (format) << ": switched on at frame " << switchedAt << " (automated at " << switchFrame << "), equal to the renderer "
              << "in every sample from " << exactFrom << " frames after it to the end (" << sessionFrames - switchedAt - exactFrom
              << " frames)\n";
    // Both formats fade in over the bypass fade, so the switch does not click.
    EXPECT_GT (exactFrom, 0) << "the switch fades";
}

INSTANTIATE_TEST_SUITE_P (Formats, ArdourHost, testing::Values (Format::lv2, Format::vst3),
                          [] (const testing::TestParamInfo<Format>& param) { return std::string (nameOf (param.param)); });
