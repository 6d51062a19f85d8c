// A restore on one thread while another processes blocks and a third saves: no block runs on a
// mix of old and new values, and no save pairs values from two states. Run under ThreadSanitizer
// by the test command as well.

#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    struct Setting
    {
        float amount;
        int mode, preset, field, range;
        const char* presetName;
    };

    // Every value differs between the two, so any mix shows.
    constexpr Setting settingA { 0.25f, 0, 1, 0, 1, "Clear" };
    constexpr Setting settingB { 0.75f, 1, 6, 2, 3, "Sub Rise" };

    juce::MemoryBlock blobOf (const Setting& s)
    {
        juce::XmlElement root ("PARAMETERS");
        root.setAttribute ("stateSchema", "2");
        const std::pair<const char*, double> values[] = { { "amount", s.amount }, { "mode", s.mode }, { "preset", s.preset }, { "field", s.field }, { "range", s.range } };
        for (const auto& [id, value] : values)
        {
            auto* child = root.createNewChildElement ("PARAM");
            child->setAttribute ("id", id);
            child->setAttribute ("value", value);
        }

        juce::MemoryBlock blob;
        juce::AudioProcessor::copyXmlToBinary (root, blob);
        return blob;
    }

    /** The amount as the restore stores it: snapped to its 0.001 grid in single precision. */
    float stored (float amount)
    {
        return juce::NormalisableRange<float> (0.0f, 1.0f, 0.001f).snapToLegalValue (amount);
    }

    bool matches (const EngineParameters& p, const Setting& s)
    {
        return p.amount == stored (s.amount) && p.mode == s.mode && p.preset == s.preset && p.field == s.field && p.range == s.range;
    }

    /** A saved blob holds one of the two settings whole, its presetId included. */
    bool isWholeSave (const juce::MemoryBlock& blob)
    {
        const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
        if (xml == nullptr)
            return false;

        for (const auto* s : { &settingA, &settingB })
        {
            bool same = xml->getStringAttribute ("presetId") == s->presetName;
            for (auto* child : xml->getChildIterator())
            {
                const auto id = child->getStringAttribute ("id");
                const auto value = (float) child->getDoubleAttribute ("value");
                same = same && (id != "amount" || value == stored (s->amount)) && (id != "mode" || value == (float) s->mode)
                       && (id != "preset" || value == (float) s->preset) && (id != "field" || value == (float) s->field)
                       && (id != "range" || value == (float) s->range);
            }
            if (same)
                return true;
        }

        return false;
    }
}

TEST (StateConcurrency, RestoreWhileProcessingAndSavingNeverMixesTwoStates)
{
    VexoAudioProcessor p;
    p.prepareToPlay (48000.0, 32);
    const auto blobA = blobOf (settingA), blobB = blobOf (settingB);
    p.setStateInformation (blobA.getData(), (int) blobA.getSize());
    ASSERT_EQ (p.getStateRestoredCount(), 1u);

    // One block takes setting A, so a block that starts while a restore is in flight (and keeps
    // the previous block's values) holds A or B, never the defaults of the fresh instance.
    {
        juce::AudioBuffer<float> buffer (2, 32);
        juce::MidiBuffer midi;
        buffer.clear();
        p.processBlock (buffer, midi);
        ASSERT_TRUE (matches (p.getLastBlockParameters(), settingA));
    }

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 }, mixedBlocks { 0 }, saves { 0 }, mixedSaves { 0 };

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 32);
        juce::MidiBuffer midi;
        while (! stop.load())
        {
            buffer.clear();
            p.processBlock (buffer, midi);
            const auto& used = p.getLastBlockParameters();
            if (! matches (used, settingA) && ! matches (used, settingB))
                ++mixedBlocks;
            ++blocks;
        }
    });

    std::thread saver ([&] {
        while (! stop.load())
        {
            juce::MemoryBlock blob;
            p.getStateInformation (blob);
            if (! isWholeSave (blob))
                ++mixedSaves;
            ++saves;
        }
    });

    constexpr int restores = 2000;
    for (int i = 1; i <= restores; ++i)
    {
        const auto& blob = (i % 2) != 0 ? blobB : blobA;
        p.setStateInformation (blob.getData(), (int) blob.getSize());
    }

    stop.store (true);
    audio.join();
    saver.join();

    EXPECT_EQ (p.getStateRestoredCount(), (uint64_t) restores + 1);
    EXPECT_GT (blocks.load(), 0);
    EXPECT_GT (saves.load(), 0);
    EXPECT_EQ (mixedBlocks.load(), 0) << "of " << blocks.load() << " blocks";
    EXPECT_EQ (mixedSaves.load(), 0) << "of " << saves.load() << " saves";
}
