// What opening the editor costs: the time to build it and to paint its first frame, and the
// memory one open editor holds, each beside the processor itself measured in the same run.
// The memory figures come first, while the process is fresh, so that the first editor's
// one-off costs (typefaces, icon and logo images) show apart from what every further one adds.

#include "processor/PluginProcessor.h"
#include "editor/EditorComponent.h"
#include "support/HeadlessWindow.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
    constexpr int memorySamples = 16;

    /** The process's memory: resident pages (what the system sees) and the bytes the allocator
        has handed out and not got back (what the code holds, whatever the allocator keeps). */
    struct MemoryUse
    {
        juce::int64 resident = 0, heap = 0;

        static MemoryUse now()
        {
            MemoryUse use;
            long pages = 0, resident = 0;
            if (auto* f = std::fopen ("/proc/self/statm", "r"))
            {
                if (std::fscanf (f, "%ld %ld", &pages, &resident) == 2)
                    use.resident = (juce::int64) resident * (juce::int64) sysconf (_SC_PAGESIZE);
                std::fclose (f);
            }
            const auto info = mallinfo2();
            use.heap = (juce::int64) (info.uordblks + info.hblkhd);
            return use;
        }
    };

    /** Counters in KiB for the growth from `before` to now, divided among `count` objects. */
    void reportGrowth (benchmark::State& state, const std::string& name, const MemoryUse& before, int count)
    {
        const auto after = MemoryUse::now();
        state.counters[name + "_rss_KiB"] = (double) (after.resident - before.resident) / 1024.0 / count;
        state.counters[name + "_heap_KiB"] = (double) (after.heap - before.heap) / 1024.0 / count;
    }

    /** Runs whatever the editors queued (asynchronous updates, started timers) for a moment. */
    void settle() { HeadlessTest::runMessageLoop (20); }

    /** Lets the framework's image cache drop what nobody holds, as its timer does a few seconds
        later: what is left is what the editors keep. */
    void settleAndDropCachedImages()
    {
        settle();
        juce::ImageCache::releaseUnusedImages();
    }

    /** An editor as a host shows it: in a window on the desktop, painted once. */
    struct OpenEditor
    {
        explicit OpenEditor (VexoAudioProcessor& processor)
            : editor (processor),
              window ({ 0, 0, EditorComponent::editorWidth, EditorComponent::editorHeight })
        {
            window.addAndMakeVisible (editor);
            juce::Image frame (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
            juce::Graphics g (frame);
            editor.paintEntireComponent (g, false);
        }

        ~OpenEditor() { window.removeChildComponent (&editor); }

        EditorComponent editor;
        HeadlessTest::HeadlessWindow window;
    };

    //==============================================================================
    /** Baseline: the memory of one prepared processor. */
    void memoryPerProcessor (benchmark::State& state)
    {
        for (auto _ : state)
        {
            const auto before = MemoryUse::now();
            std::vector<std::unique_ptr<VexoAudioProcessor>> processors;
            for (int i = 0; i < memorySamples; ++i)
            {
                processors.push_back (std::make_unique<VexoAudioProcessor>());
                processors.back()->prepareToPlay (48000.0, 512);
            }
            settle();
            reportGrowth (state, "each", before, memorySamples);
        }
    }

    /** The memory of an open editor: the first one of the process, then each further one. */
    void memoryPerOpenEditor (benchmark::State& state)
    {
        VexoAudioProcessor processor;
        processor.prepareToPlay (48000.0, 512);
        settle();

        for (auto _ : state)
        {
            const auto beforeFirst = MemoryUse::now();
            auto first = std::make_unique<OpenEditor> (processor);
            settleAndDropCachedImages();
            reportGrowth (state, "first", beforeFirst, 1);

            // Each further editor gets a processor of its own, made before measuring, as a host
            // with several instances of the plug-in open would have. One editor opened and
            // closed beforehand leaves the images every editor shares in the cache and the
            // allocator warmed up by the work of a first paint, so that neither counts.
            std::vector<std::unique_ptr<VexoAudioProcessor>> processors;
            for (int i = 0; i < memorySamples; ++i)
                processors.push_back (std::make_unique<VexoAudioProcessor>());
            std::make_unique<OpenEditor> (*processors.front()).reset();
            settle();

            const auto beforeMore = MemoryUse::now();
            std::vector<std::unique_ptr<OpenEditor>> more;
            for (auto& p : processors)
                more.push_back (std::make_unique<OpenEditor> (*p));
            settle();
            reportGrowth (state, "each", beforeMore, memorySamples);

            more.clear();
            first.reset();
            settleAndDropCachedImages();
        }
    }

    //==============================================================================
    /** Baseline: building a processor with its parameters. */
    void constructProcessor (benchmark::State& state)
    {
        for (auto _ : state)
        {
            VexoAudioProcessor processor;
            benchmark::DoNotOptimize (&processor);
        }
    }

    /** Building the editor and taking it down again, without painting. */
    void constructEditor (benchmark::State& state)
    {
        VexoAudioProcessor processor;
        for (auto _ : state)
        {
            EditorComponent editor (processor);
            benchmark::DoNotOptimize (&editor);
        }
        settle();
    }

    /** Building the editor and painting its first frame, as opening the plug-in's window does.
        The frame buffer belongs to the host's window, so it is made once. */
    void constructEditorAndPaintFirstFrame (benchmark::State& state)
    {
        VexoAudioProcessor processor;
        juce::Image frame (juce::Image::ARGB, EditorComponent::editorWidth, EditorComponent::editorHeight, true);
        for (auto _ : state)
        {
            EditorComponent editor (processor);
            juce::Graphics g (frame);
            editor.paintEntireComponent (g, false);
            benchmark::DoNotOptimize (frame.getPixelAt (10, 10));
        }
        settle();
    }

    /** Painting a whole frame of an editor that is already open. */
    void paintFrame (benchmark::State& state)
    {
        VexoAudioProcessor processor;
        EditorComponent editor (processor);
        juce::Image frame (juce::Image::ARGB, EditorComponent::editorWidth, EditorComponent::editorHeight, true);
        for (auto _ : state)
        {
            juce::Graphics g (frame);
            editor.paintEntireComponent (g, false);
            benchmark::DoNotOptimize (frame.getPixelAt (10, 10));
        }
    }
}

BENCHMARK (memoryPerProcessor)->Iterations (1)->Repetitions (1);
BENCHMARK (memoryPerOpenEditor)->Iterations (1)->Repetitions (1);
BENCHMARK (constructProcessor)->Unit (benchmark::kMicrosecond);
BENCHMARK (constructEditor)->Unit (benchmark::kMicrosecond);
BENCHMARK (constructEditorAndPaintFirstFrame)->Unit (benchmark::kMicrosecond);
BENCHMARK (paintFrame)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    // The editors stay off the network.
    setenv ("VEXO_UPDATE_CHECK", "off", 1);

    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
