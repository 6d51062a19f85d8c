// Bounded stress: the audio thread processes while other threads automate, change choices,
// reset, release, save and restore. Run under ThreadSanitizer by the test command.

#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

// Runs one audio thread against four others that share the processor for a second and a half. They
// move the amount, change the choices, reset or release, and save or restore state, while the
// audio thread checks that its output stays finite. The processor is prepared and a state saved
// before any thread starts, and one atomic flag stops them all.
TEST (ConcurrentStress, ProcessingSurvivesEveryOtherThreadAtOnce)
{
    VexoAudioProcessor p;
    p.prepareToPlay (48000.0, 256);
    auto& state = p.getValueTreeState();

    juce::MemoryBlock blob;
    VexoParameters::setPlainValue (state, VexoParameters::preset, 4.0f);
    p.getStateInformation (blob);

    std::atomic<bool> running { true };
    std::atomic<int64_t> blocks { 0 };
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds (1500);

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        juce::Random r (1);
        while (running.load())
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (ch, i, r.nextFloat() - 0.5f);
            p.processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    if (! std::isfinite (buffer.getSample (ch, i)))
                        ADD_FAILURE() << "non-finite output";
            ++blocks;
        }
    });

    const auto loop = [&] (auto&& body) {
        // The body is copied into the thread because loop()'s own parameter is gone once loop()
        // returns. The flag is captured by reference and outlives the threads.
        return std::thread ([&, body] {
            juce::Random r ((int64_t) std::hash<std::thread::id>() (std::this_thread::get_id()));
            while (running.load())
            {
                body (r);
                std::this_thread::sleep_for (std::chrono::microseconds (200));
            }
        });
    };

    std::vector<std::thread> others;
    others.push_back (loop ([&] (juce::Random& r) { state.getParameter ("amount")->setValueNotifyingHost (r.nextFloat()); }));
    others.push_back (loop ([&] (juce::Random& r) {
        const char* ids[] = { "mode", "preset", "field", "range" };
        state.getParameter (ids[r.nextInt (4)])->setValueNotifyingHost (r.nextFloat());
    }));
    others.push_back (loop ([&] (juce::Random& r) { r.nextBool() ? p.reset() : p.releaseResources(); }));
    others.push_back (loop ([&] (juce::Random&) {
        juce::MemoryBlock saved;
        p.getStateInformation (saved);
        // Restores the state saved with preset 4, then the one just taken, so the parameters jump
        // twice in each turn.
        p.setStateInformation (blob.getData(), (int) blob.getSize());
        if (saved.getSize() > 0)
            p.setStateInformation (saved.getData(), (int) saved.getSize());
    }));

    while (std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));

    // The flag must fall before the joins, or they would wait forever. Joining first also lets the
    // checks below read settled values.
    running = false;
    audio.join();
    for (auto& t : others)
        t.join();

    EXPECT_GT (blocks.load(), 0);
    const auto v = p.readParameters();
    EXPECT_TRUE (v.amount >= 0.0f && v.amount <= 1.0f);
    EXPECT_TRUE (v.preset >= 0 && v.preset <= 7);
}
