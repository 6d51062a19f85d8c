// Several threads draw icons at once: the recoloured-copy cache is filled under its lock and
// read without it. Meant to run under ThreadSanitizer as well as in the normal build:
//   ctest -R Concurrent

#include "tests/support/LookTestImages.h"
#include "gui/CustomLookAndFeel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using LF = CustomLookAndFeel;

TEST (LucideIconCacheConcurrent, ThreadsDrawTheSameIconsAtOnce)
{
    // Spellings and colours no other test uses, so the cache growth is this test's own.
    const juce::StringArray names { "X", "LOCK", "Chevron-LEFT", "UNDO2", "Star-Filled", "GEAR" };
    const juce::Colour colours[] = { juce::Colour (0xFF010203), juce::Colour (0xFF5CDC01), juce::Colour (0x80FFFFFE) };
    constexpr int threadCount = 4;
    constexpr int rounds = 40;

    const auto before = LF::getLucideIconCacheSize();
    std::atomic<int> failures { 0 };
    std::atomic<bool> go { false };
    std::vector<juce::Image> images;
    for (int t = 0; t < threadCount; ++t)
        images.push_back (LookTestImages::makeCanvas (32, 32));

    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
    {
        threads.emplace_back ([&, t] {
            while (! go.load())
                std::this_thread::yield();

            juce::Graphics g (images[(size_t) t]);
            for (int r = 0; r < rounds; ++r)
            {
                // Each thread walks the names in its own order so that first draws collide.
                const auto& name = names[(r + t) % names.size()];
                const auto colour = colours[(r / names.size() + t) % 3];
                if (! LF::drawLucideIcon (g, name, { 4.0f, 4.0f, 24.0f, 24.0f }, colour))
                    ++failures;
            }
        });
    }

    go = true;
    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ (failures.load(), 0);
    EXPECT_EQ (LF::getLucideIconCacheSize(), before + (size_t) (names.size() * 3));

    // Every thread left ink on its own image.
    for (int t = 0; t < threadCount; ++t)
        EXPECT_GT (LookTestImages::countChanged (images[(size_t) t], juce::Colours::black), 50);
}
