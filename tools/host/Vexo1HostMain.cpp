// vexo1-host: loads the installed (or built) Vexo1 bundles through JUCE's plug-in hosting,
// processes a short generated signal at amount 0 and at amount 1, and writes the WAVs.

#include "PluginHost.h"
#include "support/WavFiles.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    /** Two seconds of a chord with a click on every beat: enough to hear the sweep and the echoes. */
    juce::AudioBuffer<float> makeTestSignal()
    {
        // This makes 96000 samples, the same on every run, so outputs can be compared between runs
        // and formats.
        const int length = (int) (2.0 * sampleRate);
        juce::AudioBuffer<float> buffer (2, length);
        const float freqs[] = { 110.0f, 220.0f, 277.18f, 329.63f };

        for (int i = 0; i < length; ++i)
        {
            const auto t = (float) i / (float) sampleRate;
            float s = 0.0f;
            for (float f : freqs)
                s += 0.08f * std::sin (juce::MathConstants<float>::twoPi * f * t);

            // A beat is 24000 samples, so clicks start at 0, 24000, 48000 and 72000. Each decays
            // by a factor of e every 40 samples and is cut at 200, where it has fallen to about
            // 0.003. The sum peaks below 4 * 0.08 + 0.5 = 0.82, leaving headroom under full scale.
            const int sinceBeat = i % (int) (sampleRate / 2.0);
            s += sinceBeat < 200 ? 0.5f * std::exp (-(float) sinceBeat / 40.0f) : 0.0f;

            buffer.setSample (0, i, s);
            // The channels differ in level, so swapped or merged channels fail the exact
            // comparison at amount 0.
            buffer.setSample (1, i, s * 0.9f);
        }

        return buffer;
    }

    // Returns true only when the layout is accepted, both files are written and amount 0 gives
    // back the input exactly.
    bool renderWithPlugin (juce::AudioPluginInstance& plugin, const juce::String& label, const juce::File& outDir)
    {
        if (! PluginHost::prepare (plugin, 2, 2, sampleRate, blockSize))
        {
            std::cerr << label << ": stereo layout refused\n";
            return false;
        }

        const auto input = makeTestSignal();
        bool passthroughExact = true;

        for (float amount : { 0.0f, 1.0f })
        {
            PluginHost::setPlainValue (plugin, "Amount", amount);
            // Both passes use the same instance, so the reset clears what the first left behind,
            // such as echo tails, before the second starts.
            plugin.reset();

            // process() overwrites its buffer, so each pass works on a copy and the input stays
            // intact for the comparison.
            auto buffer = input;
            PluginHost::process (plugin, buffer, blockSize);

            // The comparison has no tolerance and no latency compensation: a delay of one sample
            // already counts as not exact. The file is written either way, so a mismatch can be
            // listened to.
            if (amount == 0.0f)
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                        passthroughExact = passthroughExact && buffer.getSample (ch, i) == input.getSample (ch, i);

            const auto file = outDir.getChildFile ("vexo1-" + label + "-amount-" + juce::String ((int) amount) + ".wav");
            if (! WavFiles::writeFloatWav (file, buffer, sampleRate))
            {
                std::cerr << "cannot write " << file.getFullPathName() << "\n";
                return false;
            }
            std::cout << "wrote " << file.getFullPathName() << "\n";
        }

        std::cout << label << ": " << plugin.getName() << ", amount 0 "
                  << (passthroughExact ? "bit-exact passthrough" : "NOT bit-exact") << "\n";
        return passthroughExact;
    }

    int usage()
    {
        std::cerr << "usage: vexo1-host --vst3 BUNDLE --lv2 URI [--lv2-path DIR] --out DIR\n";
        return 2;
    }
}

int main (int argc, char* argv[])
{
    // Must outlive the host and the plug-ins, so it is created first and destroyed last.
    juce::ScopedJuceInitialiser_GUI juceInit;
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);

    // Takes the argument after the option. An index past the end of a StringArray yields an empty
    // string, so an option given last without a value counts as absent.
    const auto value = [&args] (const char* option) { return args.contains (option) ? args[args.indexOf (option) + 1] : juce::String(); };
    const auto vst3 = value ("--vst3");
    const auto lv2 = value ("--lv2");
    const auto out = value ("--out");
    if (out.isEmpty() || (vst3.isEmpty() && lv2.isEmpty()))
        return usage();

    const juce::File outDir (juce::File::getCurrentWorkingDirectory().getChildFile (out));
    outDir.createDirectory();

    PluginHost host;
    juce::String error;
    bool ok = true;

    if (vst3.isNotEmpty())
    {
        auto plugin = host.loadVst3 (juce::File::getCurrentWorkingDirectory().getChildFile (vst3), error);
        // The null test comes first to guard the dereference, and ok comes last so that an earlier
        // failure does not skip the rendering.
        ok = plugin != nullptr && renderWithPlugin (*plugin, "vst3", outDir) && ok;
        if (plugin == nullptr)
            std::cerr << "VST3: " << error << "\n";
    }

    if (lv2.isNotEmpty())
    {
        juce::FileSearchPath folders;
        if (value ("--lv2-path").isNotEmpty())
            folders.add (juce::File::getCurrentWorkingDirectory().getChildFile (value ("--lv2-path")));

        auto plugin = host.loadLv2 (lv2, folders, error);
        ok = plugin != nullptr && renderWithPlugin (*plugin, "lv2", outDir) && ok;
        if (plugin == nullptr)
            std::cerr << "LV2: " << error << "\n";
    }

    // 1 means that a load, a render or the exact passthrough failed; wrong usage returns 2.
    return ok ? 0 : 1;
}
