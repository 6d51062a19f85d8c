// The editor opened and closed again and again on the message thread while the audio thread
// processes and a host thread automates every parameter and restores saved states. Run under
// ThreadSanitizer by the test command; in the normal build it also keeps an eye on memory.

#include "support/ChildComponents.h"
#include "support/HeadlessWindow.h"
#include "editor/AmountKnob.h"
#include "editor/DebugOverlay.h"
#include "editor/FocusSelector.h"
#include "editor/ModeSelector.h"
#include "editor/VexoPlugin.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
#define VEXO_SANITIZED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer)
#define VEXO_SANITIZED_BUILD 1
#endif
#endif

namespace
{
    /** Resident set of this process in bytes, 0 when it cannot be read. */
    juce::int64 residentBytes()
    {
        long pages = 0, resident = 0;
        if (auto* f = std::fopen ("/proc/self/statm", "r"))
        {
            if (std::fscanf (f, "%ld %ld", &pages, &resident) != 2)
                resident = 0;
            std::fclose (f);
        }
        return (juce::int64) resident * (juce::int64) sysconf (_SC_PAGESIZE);
    }

    /** Threads that each keep calling their body, pausing between calls so that two cores
        shared with the message thread are not starved, until stopped or destroyed. */
    class BackgroundLoops
    {
    public:
        ~BackgroundLoops() { stop(); }

        void add (std::function<void (int)> body, int pauseMicroseconds)
        {
            threads.emplace_back ([this, body = std::move (body), pauseMicroseconds] {
                for (int i = 0; running.load(); ++i)
                {
                    body (i);
                    std::this_thread::sleep_for (std::chrono::microseconds (pauseMicroseconds));
                }
            });
        }

        void stop()
        {
            running = false;
            for (auto& t : threads)
                if (t.joinable())
                    t.join();
        }

    private:
        std::atomic<bool> running { true };
        std::vector<std::thread> threads;
    };

    /** Whether the open editor shows the parameters' current values. */
    bool showsParameters (juce::Component& editor, const VexoAudioProcessor& processor)
    {
        const auto values = processor.readParameters();
        const auto modes = TestSupport::childrenOfType<ModeSelector> (editor);
        const auto selectors = TestSupport::childrenOfType<FocusSelector> (editor); // field, then range
        const auto knobs = TestSupport::childrenOfType<AmountKnob> (editor);
        if (modes.size() != 1 || selectors.size() != 2 || knobs.size() != 1)
            return false;

        return modes[0]->getSelectedIndex() == values.mode
               && selectors[0]->getSelectedIndex() == values.field
               && selectors[1]->getSelectedIndex() == values.range
               && knobs[0]->getValueText() == juce::String (juce::roundToInt (values.amount * 100.0f)) + "%";
    }
}

TEST (EditorLifecycleConcurrent, OpensAndClosesWhileAudioAndAutomationRun)
{
    constexpr int cycles = 200;
    constexpr int earlyCycles = 10;
    // One cycle stays open past the editor's own 2 s timer, so its periodic work runs as well.
    constexpr int longCycle = 99;

    VexoPlugin processor;
    processor.prepareToPlay (48000.0, 256);
    auto& state = processor.getValueTreeState();

    juce::MemoryBlock savedState;
    VexoParameters::setPlainValue (state, VexoParameters::preset, 5.0f);
    VexoParameters::setPlainValue (state, VexoParameters::amount, 0.25f);
    processor.getStateInformation (savedState);
    ASSERT_GT (savedState.getSize(), 0u);
    const auto restoresBefore = processor.getStateRestoredCount();

    std::atomic<int> blocks { 0 }, automationRounds { 0 }, nonFinite { 0 };
    BackgroundLoops background;

    // The audio thread.
    background.add (
        [&, buffer = juce::AudioBuffer<float> (2, 256), random = juce::Random (7)] (int) mutable {
            juce::MidiBuffer midi;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (ch, i, random.nextFloat() - 0.5f);
            processor.processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    if (! std::isfinite (buffer.getSample (ch, i)))
                        ++nonFinite;
            ++blocks;
        },
        1000);

    // The host automating all five parameters.
    background.add (
        [&, random = juce::Random (11)] (int round) mutable {
            for (const char* id : VexoParameters::kStateParameterIds)
                if (auto* parameter = state.getParameter (id))
                    parameter->setValueNotifyingHost (random.nextFloat());

            // Now and then the host loads a saved project instead.
            if (round % 25 == 24)
                processor.setStateInformation (savedState.getData(), (int) savedState.getSize());
            ++automationRounds;
        },
        500);

    juce::int64 residentAfterEarly = 0;

    for (int cycle = 0; cycle < cycles; ++cycle)
    {
        HeadlessTest::HeadlessWindow window ({ 40, 40, 480, 270 });
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        window.addAndMakeVisible (*editor);
        ASSERT_TRUE (editor->isShowing());

        // Rest the pointer on a control now and then, so some editors close with their hover
        // help pending or shown.
        if (cycle % 3 == 0)
            window.move ({ 388.0f, 160.0f });

        HeadlessTest::runMessageLoop (cycle == longCycle ? 2200 : 8);

        // And paint a frame now and then, as the window would.
        if (cycle % 20 == 0)
            HeadlessTest::render (*editor);

        // Closing with the editor still in its window, as a host closing the plug-in would.
        editor.reset();
        EXPECT_EQ (processor.getActiveEditor(), nullptr);

        if (cycle + 1 == earlyCycles)
            residentAfterEarly = residentBytes();
    }
    HeadlessTest::runMessageLoop (20);
    const auto residentAfterAll = residentBytes();

    // One more editor, open while the others stop: it ends up showing the last values written.
    {
        HeadlessTest::HeadlessWindow window ({ 40, 40, 480, 270 });
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        window.addAndMakeVisible (*editor);
        HeadlessTest::runMessageLoop (30);

        background.stop();

        EXPECT_TRUE (HeadlessTest::runMessageLoopUntil ([&] { return showsParameters (*editor, processor); }, 10000));
    }

    EXPECT_GT (blocks.load(), 0);
    EXPECT_GT (automationRounds.load(), 0);
    EXPECT_EQ (nonFinite.load(), 0);
    EXPECT_GT (processor.getStateRestoredCount(), restoresBefore);
    EXPECT_TRUE (DebugOverlay::liveOverlays.isEmpty());

    const auto growthKiB = (residentAfterAll - residentAfterEarly) / 1024;
    std::printf ("%d blocks, %d automation rounds, %llu restores; resident after %d cycles: %lld KiB, after %d: "
                 "%lld KiB (growth %lld KiB)\n",
                 blocks.load(), automationRounds.load(), (unsigned long long) (processor.getStateRestoredCount() - restoresBefore),
                 earlyCycles, (long long) (residentAfterEarly / 1024), cycles, (long long) (residentAfterAll / 1024),
                 (long long) growthKiB);
    ::testing::Test::RecordProperty ("residentAfterEarlyKiB", (int) (residentAfterEarly / 1024));
    ::testing::Test::RecordProperty ("residentAfterAllKiB", (int) (residentAfterAll / 1024));

#ifndef VEXO_SANITIZED_BUILD
    // A leak guard only: an editor that left a few hundred kilobytes behind would cross it.
    // Sanitizers keep freed memory and histories of their own, so there it says nothing.
    EXPECT_LT (growthKiB, 8 * 1024);
#endif
}
