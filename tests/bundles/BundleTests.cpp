// The built VST3 and LV2 bundles, loaded through JUCE's plug-in hosting as a host would.

#include "tests/support/BuiltBundles.h"
#include "tools/host/PluginHost.h"
#include "ProductInfo.h"

#include <gtest/gtest.h>

#include <regex>

namespace
{
    juce::AudioBuffer<float> testSignal (int channels, int n)
    {
        juce::Random r (7);
        juce::AudioBuffer<float> b (channels, n);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < n; ++i)
                b.setSample (ch, i, (r.nextFloat() - 0.5f) * 0.8f);
        return b;
    }

    /** LV2 hosting delivers parameter changes and reports the plug-in's values back only
        inside run(), so give the plug-in one small block after every change. */
    void flush (juce::AudioPluginInstance& plugin)
    {
        if (plugin.getSampleRate() <= 0.0 || plugin.getBlockSize() <= 0)
            PluginHost::prepare (plugin, 2, 2, 48000.0, 64);

        juce::AudioBuffer<float> block (2, 64);
        block.clear();
        juce::MidiBuffer midi;
        plugin.processBlock (block, midi);
    }

    juce::String textAfterSetting (juce::AudioPluginInstance& plugin, const juce::String& name, float plainValue)
    {
        PluginHost::setPlainValue (plugin, name, plainValue);
        flush (plugin);
        return PluginHost::findParameter (plugin, name)->getCurrentValueAsText();
    }

    class BuiltBundle : public testing::TestWithParam<Format>
    {};
}

TEST_P (BuiltBundle, ReportsNameAndParametersWithTheirTexts)
{
    auto plugin = loadBuilt (GetParam());
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getName(), ProductInfo::productName);

    struct Row
    {
        const char* name;
        float defaultValue;
        const char* defaultText;
        bool automatable;
        juce::StringArray texts;
    };
    const Row rows[] = {
        { "Amount", 0.0f, "0%", true, {} },
        { "Mode", 0.0f, "Hard", false, { "Hard", "Soft" } },
        { "Preset", 0.0f, "Signature", false, { "Signature", "Clear", "Air", "Wide", "Tension", "Impulse", "Sub Rise", "Top End" } },
        { "Field", 0.0f, "Full", false, { "Full", "Mono", "Stereo" } },
        { "Range", 0.0f, "Full", false, { "Full", "Low", "Mid", "High" } },
    };

    const bool isLv2 = GetParam() == Format::lv2;

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        auto* p = PluginHost::findParameter (*plugin, row.name);
        ASSERT_NE (p, nullptr);
        EXPECT_NEAR (p->getDefaultValue(), row.defaultValue, 1e-6f);

        // LV2 carries no text conversion for a float parameter and no automation flag:
        // there the amount shows as a number and every parameter as automatable. The choices
        // name every index in both formats: the LV2 host reads the labels from the scale points.
        if (! isLv2 || row.texts.size() > 0)
        {
            EXPECT_EQ (p->getCurrentValueAsText(), row.defaultText);
        }
        if (! isLv2)
        {
            EXPECT_EQ (p->isAutomatable(), row.automatable);
        }

        for (int i = 0; i < row.texts.size(); ++i)
            EXPECT_EQ (textAfterSetting (*plugin, row.name, (float) i), row.texts[i]);
    }

    if (! isLv2)
    {
        EXPECT_EQ (textAfterSetting (*plugin, "Amount", 0.375f), "38%");
    }
}

TEST_P (BuiltBundle, AcceptsAndRefusesLayouts)
{
    // An LV2 bundle declares a fixed set of ports (stereo in, stereo out): no layouts to negotiate.
    if (GetParam() == Format::lv2)
        GTEST_SKIP() << "LV2 ports are fixed";

    auto plugin = loadBuilt (GetParam());
    ASSERT_NE (plugin, nullptr);
    struct Row
    {
        int in, out;
        bool accepted;
    };
    for (const Row& r : { Row { 1, 1, true }, Row { 2, 2, true }, Row { 1, 2, true }, Row { 2, 1, false } })
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (r.in));
        layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (r.out));
        EXPECT_EQ (plugin->checkBusesLayoutSupported (layout), r.accepted) << r.in << " -> " << r.out;
    }
}

TEST_P (BuiltBundle, PassesAudioBitExactAtAmountZero)
{
    auto plugin = loadBuilt (GetParam());
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (PluginHost::prepare (*plugin, 2, 2, 48000.0, 256));
    PluginHost::setPlainValue (*plugin, "Preset", 4.0f);

    const auto input = testSignal (2, 48000);
    auto buffer = input;
    PluginHost::process (*plugin, buffer, 256);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (buffer.getSample (ch, i), input.getSample (ch, i)) << nameOf (GetParam()) << " ch " << ch << " sample " << i;

    // And it really processes once the amount is up.
    PluginHost::setPlainValue (*plugin, "Amount", 1.0f);
    buffer = input;
    PluginHost::process (*plugin, buffer, 256);
    double difference = 0.0;
    for (int i = 0; i < input.getNumSamples(); ++i)
        difference += std::abs (buffer.getSample (0, i) - input.getSample (0, i));
    EXPECT_GT (difference, 1.0);
}

TEST_P (BuiltBundle, StateSavedFromOneInstanceRestoresInAnother)
{
    auto first = loadBuilt (GetParam());
    auto second = loadBuilt (GetParam());
    ASSERT_TRUE (first != nullptr && second != nullptr);

    // Prepared first, as hosts do: JUCE's LV2 hosting makes a new instance when it is first
    // prepared, and that one starts from the port defaults, whatever the host set before.
    flush (*first);
    flush (*second);

    PluginHost::setPlainValue (*first, "Amount", 0.42f);
    PluginHost::setPlainValue (*first, "Mode", 1.0f);
    PluginHost::setPlainValue (*first, "Preset", 6.0f);
    PluginHost::setPlainValue (*first, "Field", 2.0f);
    PluginHost::setPlainValue (*first, "Range", 3.0f);
    flush (*first);

    juce::MemoryBlock blob;
    first->getStateInformation (blob);
    ASSERT_GT (blob.getSize(), 0u);
    second->setStateInformation (blob.getData(), (int) blob.getSize());
    flush (*second);

    for (const char* name : { "Amount", "Mode", "Preset", "Field", "Range" })
        EXPECT_NEAR (PluginHost::findParameter (*second, name)->getValue(),
                     PluginHost::findParameter (*first, name)->getValue(), 1e-6f)
            << name;

    EXPECT_NEAR (PluginHost::findParameter (*second, "Amount")->getValue(), 0.42f, 1e-6f);
    EXPECT_NEAR (PluginHost::findParameter (*second, "Preset")->getValue(), 6.0f / 7.0f, 1e-6f);
}

TEST_P (BuiltBundle, HostReadsEveryRestoredValueEvenWhereTheRestoreChangedNothing)
{
    // A host's own copy of a value can drift from what the plug-in runs with: a host that writes
    // 0.7 to Field (plain 1.4) gets index 1 (0.5) and keeps 0.7. After a restore the host must
    // read the plug-in's values, those the restore changed and those it left as they were.
    auto plugin = loadBuilt (GetParam());
    ASSERT_NE (plugin, nullptr);
    flush (*plugin);

    struct Row
    {
        const char* name;
        float firstWrite;
        float runs;
        float secondWrite;
    };
    const Row rows[] = {
        { "Amount", 0.4237f, 0.424f, 0.9f },
        { "Mode", 0.3f, 0.0f, 0.9f }, // the restore changes it back
        { "Preset", 0.8f, 6.0f / 7.0f, 0.2f },
        { "Field", 0.7f, 0.5f, 0.6f },         // still index 1 when restored: nothing changes
        { "Range", 0.55f, 2.0f / 3.0f, 0.7f }, // still index 2
    };

    using Column = float Row::*;
    const auto write = [&] (Column value) {
        for (const auto& row : rows)
        {
            auto* p = PluginHost::findParameter (*plugin, row.name);
            p->beginChangeGesture();
            p->setValueNotifyingHost (row.*value);
            p->endChangeGesture();
        }
        flush (*plugin);
    };

    write (&Row::firstWrite);
    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);

    for (const auto& [label, writeBefore] : { std::pair { "restore over the same values", &Row::firstWrite },
                                              std::pair { "restore over other values", &Row::secondWrite } })
    {
        SCOPED_TRACE (label);
        write (writeBefore);
        plugin->setStateInformation (saved.getData(), (int) saved.getSize());
        flush (*plugin);

        // An LV2 host keeps its own record of the values in the control ports: a restore gives
        // back what it saved, and the plug-in runs those by the processor's rules.
        for (const auto& row : rows)
            EXPECT_NEAR (PluginHost::findParameter (*plugin, row.name)->getValue(),
                         GetParam() == Format::lv2 ? row.firstWrite : row.runs, 1e-6f)
                << row.name;
    }
}

namespace
{
    /** The plug-in's own blob at the start of a block (the VST3 wrapper may append its own data). */
    juce::MemoryBlock ownBlobAtStart (const juce::MemoryBlock& block)
    {
        if (block.getSize() < 9)
            return {};
        const auto length = juce::ByteOrder::littleEndianInt (static_cast<const char*> (block.getData()) + 4);
        return juce::MemoryBlock (block.getData(), juce::jmin ((size_t) length + 9, block.getSize()));
    }

    // JUCE's VST3 host state: XML with the component's stream in "IComponent" (JUCE's base64).
    juce::MemoryBlock ownBlobFromVst3 (const juce::MemoryBlock& hostState)
    {
        const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
        juce::MemoryBlock component;
        if (xml != nullptr && xml->getChildByName ("IComponent") != nullptr)
            component.fromBase64Encoding (xml->getChildByName ("IComponent")->getAllSubText());
        return ownBlobAtStart (component);
    }

    juce::MemoryBlock vst3StateWith (const juce::MemoryBlock& hostState, const juce::MemoryBlock& ownBlob)
    {
        auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
        juce::MemoryBlock result;
        if (xml == nullptr || xml->getChildByName ("IComponent") == nullptr)
            return result;
        auto* component = xml->getChildByName ("IComponent");
        component->deleteAllChildElements();
        component->addTextElement (ownBlob.toBase64Encoding());
        juce::AudioProcessor::copyXmlToBinary (*xml, result);
        return result;
    }

    // JUCE's LV2 host state: Turtle from lilv, in which the plug-in's blob is base64 under its key.
    const std::regex lv2StateBlob { "<" + std::string (VEXO_LV2_URI) + "#state>\\s+\"+([A-Za-z0-9+/=\\s]+)\"+" };

    juce::MemoryBlock ownBlobFromLv2 (const juce::MemoryBlock& hostState)
    {
        const auto text = hostState.toString().toStdString();
        std::smatch match;
        juce::MemoryOutputStream blob;
        if (std::regex_search (text, match, lv2StateBlob))
            juce::Base64::convertFromBase64 (blob, juce::String (match[1].str()).removeCharacters (" \t\r\n"));
        return blob.getMemoryBlock();
    }

    juce::MemoryBlock ownBlobOfVst3 (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock hostState;
        plugin.getStateInformation (hostState);
        return ownBlobFromVst3 (hostState);
    }
}

TEST (BuiltBundles, StateWrittenByTheLv2RestoresInTheVst3)
{
    // The LV2 stores the same blob as the VST3, so a project can move from one to the other. (The
    // other way a blob brings the LV2 only what lies beyond the five values: its host holds those
    // in the control ports.)
    auto source = loadBuilt (Format::lv2);
    auto target = loadBuilt (Format::vst3);
    ASSERT_TRUE (source != nullptr && target != nullptr);

    // Prepared first: JUCE's LV2 hosting makes a new instance when it is first prepared, and
    // that one starts from the port defaults, whatever the host set before.
    flush (*source);

    PluginHost::setPlainValue (*source, "Amount", 0.42f);
    PluginHost::setPlainValue (*source, "Mode", 1.0f);
    PluginHost::setPlainValue (*source, "Preset", 6.0f);
    PluginHost::setPlainValue (*source, "Field", 2.0f);
    PluginHost::setPlainValue (*source, "Range", 3.0f);
    flush (*source);

    juce::MemoryBlock hostState;
    source->getStateInformation (hostState);
    const auto blob = ownBlobFromLv2 (hostState);
    ASSERT_GT (blob.getSize(), 9u) << hostState.toString();
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (blob.getData()), 0x21324356u);

    juce::MemoryBlock targetState;
    target->getStateInformation (targetState);
    const auto state = vst3StateWith (targetState, blob);
    target->setStateInformation (state.getData(), (int) state.getSize());
    flush (*target);

    for (const char* name : { "Amount", "Mode", "Preset", "Field", "Range" })
        EXPECT_NEAR (PluginHost::findParameter (*target, name)->getValue(),
                     PluginHost::findParameter (*source, name)->getValue(), 1e-6f)
            << name;

    // And the VST3 writes the very same blob back.
    EXPECT_EQ (ownBlobOfVst3 (*target), blob);
}

TEST (BuiltBundles, TheHostsBypassFadesAlikeInTheVst3AndTheLv2)
{
    // The host's bypass switched off and on at full amount, through JUCE's hosting: the VST3's
    // switch (the wrapper's) and the LV2's enabled port run the same fade, sample for sample,
    // with no step larger than the signal's own, and the effect comes back from a cleared engine.
    auto vst3 = loadBuilt (Format::vst3);
    auto lv2 = loadBuilt (Format::lv2);
    ASSERT_TRUE (vst3 != nullptr && lv2 != nullptr);

    const double rate = 48000.0;
    const int block = 256, blocks = 360;
    juce::AudioBuffer<float> input (2, block * blocks);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            input.setSample (ch, i, 0.5f * std::sin (2.0f * 3.14159265f * 80.0f * (float) i / (float) rate + (float) ch));

    const auto bypassedAt = [] (int b) { return (b >= 100 && b < 180) || (b >= 250 && b < 252); };
    std::vector<juce::AudioBuffer<float>> outputs;
    for (auto* plugin : { vst3.get(), lv2.get() })
    {
        ASSERT_TRUE (PluginHost::prepare (*plugin, 2, 2, rate, block));
        auto* bypass = plugin->getBypassParameter();
        ASSERT_NE (bypass, nullptr);
        PluginHost::setPlainValue (*plugin, "Amount", 1.0f);
        PluginHost::setPlainValue (*plugin, "Preset", 4.0f);

        auto out = input;
        PluginHost::process (*plugin, out, block, [&] (int start) {
            bypass->setValueNotifyingHost (bypassedAt (start / block) ? 1.0f : 0.0f);
        });
        outputs.push_back (out);
    }

    const auto& out = outputs[0];
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < out.getNumSamples(); ++i)
            ASSERT_EQ (out.getSample (ch, i), outputs[1].getSample (ch, i)) << "channel " << ch << ", sample " << i;

    const auto largestStep = [&] (const juce::AudioBuffer<float>& b, int from, int to) {
        float step = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = from + 1; i < to; ++i)
                step = std::max (step, std::abs (b.getSample (ch, i) - b.getSample (ch, i - 1)));
        return step;
    };
    const int off = 100 * block, on = 180 * block;
    ASSERT_GT (std::abs (out.getSample (0, off - 1) - input.getSample (0, off - 1)), 0.05f) << "the effect must be audible";
    const float ownStep = std::max (largestStep (out, off - 4800, off), largestStep (input, 0, 4800));
    EXPECT_LT (largestStep (out, off - 8, off + 4800), 2.0f * ownStep);
    EXPECT_LT (largestStep (out, on - 8, on + 4800), 2.0f * ownStep);

    // Fully bypassed, the input passes bit for bit; two blocks off are not enough to get there,
    // and nothing clicks on the way.
    for (int i = off + 2 * block + (int) (0.02 * rate); i < on; ++i)
        ASSERT_EQ (out.getSample (0, i), input.getSample (0, i)) << i;
    EXPECT_LT (largestStep (out, 250 * block - 8, 254 * block + 4800), 2.0f * ownStep);
}

INSTANTIATE_TEST_SUITE_P (Formats, BuiltBundle, testing::Values (Format::vst3, Format::lv2),
                          [] (const auto& testInfo) { return std::string (nameOf (testInfo.param)); });
