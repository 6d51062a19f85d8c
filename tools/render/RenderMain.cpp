// vexo1-render: renders audio files (or the built-in demo) through the Vexo1 processor from
// the command line, optionally with a spectrogram of the result.

#include "PresetSheet.h"
#include "ProductInfo.h"
#include "RenderBatch.h"
#include "RenderOptions.h"
#include "RenderReport.h"
#include "Renderer.h"

#include <juce_events/juce_events.h>

#include <csignal>
#include <iostream>

namespace
{
    std::atomic<bool> interrupted { false };

    extern "C" void onInterrupt (int) { interrupted.store (true); }

    int fail (const juce::String& message, int exitCode)
    {
        std::cerr << "vexo1-render: " << message << "\n";
        return exitCode;
    }
}

int main (int argc, char* argv[])
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    RenderOptions options;
    if (auto error = RenderOptions::parse (args, options); error.isNotEmpty())
        return fail (error, 2);

    if (options.showHelp)
    {
        std::cout << RenderOptions::getUsage();
        return 0;
    }
    if (options.showVersion)
    {
        std::cout << "vexo1-render " << ProductInfo::versionText << "\n";
        return 0;
    }
    if (options.listPresets)
    {
        std::cout << RenderOptions::getPresetList();
        return 0;
    }

    // Stop between blocks on Ctrl-C, a kill or a closed terminal, so the temporary files are removed.
    std::signal (SIGINT, onInterrupt);
    std::signal (SIGTERM, onInterrupt);
    std::signal (SIGHUP, onInterrupt);

    // The parameter tree runs a timer and the framework's singletons need the message manager.
    juce::ScopedJuceInitialiser_GUI juceInit;

    if (options.sheet.isNotEmpty())
    {
        PresetSheet sheet (options);
        if (auto failure = sheet.run (interrupted))
            return fail (failure->message, failure->exitCode);
        return 0;
    }

    if (options.isBatch())
    {
        RenderBatch batch (options);
        if (auto error = batch.plan(); error.isNotEmpty())
            return fail (error, 2);
        return batch.run (interrupted);
    }

    // A single input that is a folder can only be a batch.
    if (options.input.isNotEmpty() && juce::File::getCurrentWorkingDirectory().getChildFile (options.input).isDirectory())
        return fail (options.input + " is a folder: give -O DIR to render the files in it", 2);

    Renderer renderer (options);
    renderer.measureLoudness = options.json;
    if (auto failure = renderer.run (interrupted))
        return fail (failure->message, failure->exitCode);
    if (options.json && options.output.isNotEmpty())
        std::cout << RenderReport::toJson (renderer.getReport()) << std::endl;
    return 0;
}
