// The processor's framing: parameters, layouts, reset hand-over, channel copy and passthrough.

#include "tests/support/RealtimeProbe.h"
#include "processor/PluginProcessor.h"
#include "ProductInfo.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    using Layout = juce::AudioProcessor::BusesLayout;

    // Each set becomes the single bus on its side. A disabled set still adds a bus, one with no
    // channels, so the bus counts always match the processor's one in and one out and only the
    // channel sets decide.
    Layout makeLayout (juce::AudioChannelSet in, juce::AudioChannelSet out)
    {
        Layout l;
        l.inputBuses.add (in);
        l.outputBuses.add (out);
        return l;
    }

    // The value is on the parameter's own scale, not the host's 0 to 1: 4.0f for "preset" means
    // index 4.
    void setPlain (VexoAudioProcessor& p, const char* id, float value)
    {
        VexoParameters::setPlainValue (p.getValueTreeState(), id, value);
    }

    // The same seed gives the same samples, from -0.5 up to but not including 0.5. One generator
    // fills the channels in turn, so left and right differ, and a test can tell a copied channel
    // from an untouched one.
    juce::AudioBuffer<float> noiseBuffer (int channels, int n, int seed = 1)
    {
        juce::Random r (seed);
        juce::AudioBuffer<float> b (channels, n);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < n; ++i)
                b.setSample (ch, i, r.nextFloat() - 0.5f);
        return b;
    }

    // Compares bytes, not values: a NaN matches itself, which == would deny, and 0.0f does not
    // match -0.0f. The sizes come from a, so b must have at least as many channels and samples.
    bool bitEqual (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        for (int ch = 0; ch < a.getNumChannels(); ++ch)
            if (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) a.getNumSamples()) != 0)
                return false;
        return true;
    }
}

TEST (Parameters, AmountTextRoundsHalfToEven)
{
    VexoAudioProcessor p;
    auto* amount = p.getValueTreeState().getParameter ("amount");
    struct Row
    {
        float value;
        const char* text;
    };
    // 0.125 and 0.375 are exact in binary, so 12.5 and 37.5 are true ties: they go to the even 12
    // and 38, where rounding halves up would give 13 for the first.
    for (const Row& r : { Row { 0.125f, "12%" }, Row { 0.375f, "38%" }, Row { 0.0f, "0%" }, Row { 0.5f, "50%" },
                          Row { 1.0f, "100%" } })
        EXPECT_EQ (amount->getText (r.value, 2), r.text) << r.value;

    EXPECT_EQ (amount->getLabel(), "%");
    EXPECT_NEAR (amount->getValueForText ("0.25"), 0.25f, 1e-6f);
    // Typed text is read on the 0 to 1 scale, not as a percentage: "50%" yields 50, which is
    // limited to 1.
    EXPECT_NEAR (amount->getValueForText ("50%"), 1.0f, 1e-6f); // leading number, clamped
}

TEST (Parameters, FiveParametersWithTheirNamesDefaultsAndFlags)
{
    VexoAudioProcessor p;
    const auto& params = p.getParameters();
    ASSERT_EQ (params.size(), 5);

    struct Row
    {
        const char* id;
        const char* name;
        const char* defaultText;
        bool automatable;
        bool meta;
        int numChoices;
    };
    // The rows stand in the order in which the processor lists its parameters, since row i is held
    // against params[i]. The 0 choices of "amount" are not compared, because the cast to a choice
    // parameter gives null for it.
    const Row rows[] = { { "amount", "Amount", "0%", true, false, 0 }, { "mode", "Mode", "Hard", false, false, 2 }, { "preset", "Preset", "Signature", false, true, 8 }, { "field", "Field", "Full", false, false, 3 }, { "range", "Range", "Full", false, false, 4 } };

    for (int i = 0; i < 5; ++i)
    {
        auto* param = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (param, nullptr);
        EXPECT_EQ (param->getParameterID(), rows[i].id);
        EXPECT_EQ (param->getName (100), rows[i].name);
        EXPECT_EQ (param->getCurrentValueAsText(), rows[i].defaultText);
        EXPECT_EQ (param->isAutomatable(), rows[i].automatable) << rows[i].id;
        EXPECT_EQ (param->isMetaParameter(), rows[i].meta) << rows[i].id;
        // This is the normalised default, so for a choice parameter 0 means its first entry.
        EXPECT_EQ (param->getDefaultValue(), 0.0f);
        EXPECT_EQ (param->getVersionHint(), 1);
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (param))
        {
            EXPECT_EQ (choice->choices.size(), rows[i].numChoices);
        }
    }

    auto* preset = dynamic_cast<juce::AudioParameterChoice*> (params[2]);
    // Joining the names checks their order too. The plain value is the index into this list, so
    // moving a name would change what a given number selects.
    EXPECT_EQ (preset->choices.joinIntoString (","), "Signature,Clear,Air,Wide,Tension,Impulse,Sub Rise,Top End");
    EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice*> (params[1])->choices.joinIntoString (","), "Hard,Soft");
    EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice*> (params[3])->choices.joinIntoString (","), "Full,Mono,Stereo");
    EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice*> (params[4])->choices.joinIntoString (","), "Full,Low,Mid,High");

    // The amount snaps to the 0.001 grid through its range.
    auto* amount = p.getValueTreeState().getParameter ("amount");
    // 0.12345 is 123.45 steps of 0.001, and the nearest whole step is 123.
    EXPECT_FLOAT_EQ (amount->getNormalisableRange().snapToLegalValue (0.12345f), 0.123f);
}

TEST (Processor, HostFacingBasics)
{
    VexoAudioProcessor p;
    EXPECT_EQ (p.getName(), ProductInfo::productName);
    EXPECT_DOUBLE_EQ (p.getTailLengthSeconds(), 1.4);
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    // With a single program, asking for index 3 must leave the current one at 0.
    p.setCurrentProgram (3);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), "");
    EXPECT_FALSE (p.acceptsMidi() || p.producesMidi() || p.isMidiEffect());
    EXPECT_FALSE (p.hasEditor()) << "the window comes with the plug-in, on the editor's side";
    EXPECT_EQ (p.getLatencySamples(), 0);
}

TEST (Processor, AcceptsOnlyMonoStereoAndMonoToStereo)
{
    VexoAudioProcessor p;
    const auto mono = juce::AudioChannelSet::mono(), stereo = juce::AudioChannelSet::stereo();
    struct Row
    {
        juce::AudioChannelSet in, out;
        bool accepted;
    };
    // Mono may widen to stereo but stereo may not fold down to mono. Equal sides are not enough
    // either: 5.1 and LCR are refused although input and output match.
    const Row rows[] = { { mono, mono, true }, { stereo, stereo, true }, { mono, stereo, true }, { stereo, mono, false }, { juce::AudioChannelSet::disabled(), stereo, false }, { juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::create5point1(), false }, { juce::AudioChannelSet::createLCR(), juce::AudioChannelSet::createLCR(), false }, { stereo, juce::AudioChannelSet::disabled(), false } };

    for (const auto& r : rows)
        EXPECT_EQ (p.checkBusesLayoutSupported (makeLayout (r.in, r.out)), r.accepted)
            << r.in.getDescription() << " -> " << r.out.getDescription();
}

TEST (Processor, ZeroSampleBlockConsumesResetAndTakesParameters)
{
    VexoAudioProcessor p;
    p.prepareToPlay (48000.0, 256);
    setPlain (p, "amount", 0.8f);
    setPlain (p, "preset", 4.0f);
    // The reset is asked for after the values are set, so the target of 0.8 read below also shows
    // that consuming a reset does not lose the parameters.
    p.reset();
    ASSERT_TRUE (p.isResetPending());

    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    p.processBlock (empty, midi);

    EXPECT_FALSE (p.isResetPending());
    EXPECT_FLOAT_EQ (p.getEngine().getAmountTarget(), 0.8f);
    EXPECT_FLOAT_EQ (p.getEngine().getAmountSmoothed(), 0.0f); // no per-sample step ran
}

// A reset only raises a flag; the engine is cleared by the thread that runs processBlock, at the
// start of its next block. This keeps the caller of reset() from changing engine state under a
// running block.
TEST (Processor, ResetFromAnotherThreadLandsAtTheNextBlock)
{
    VexoAudioProcessor p;
    p.prepareToPlay (48000.0, 64);
    setPlain (p, "amount", 1.0f);
    juce::MidiBuffer midi;
    auto buffer = noiseBuffer (2, 64);
    p.processBlock (buffer, midi);
    const float before = p.getEngine().getAmountSmoothed();
    EXPECT_GT (before, 0.0f);

    // The join makes the other thread's call complete before the checks, so they look at a
    // finished request and not at a race.
    std::thread ([&p] { p.reset(); }).join();
    EXPECT_TRUE (p.isResetPending());
    EXPECT_FLOAT_EQ (p.getEngine().getAmountSmoothed(), before); // nothing touched yet

    buffer = noiseBuffer (2, 64);
    p.processBlock (buffer, midi);
    EXPECT_FALSE (p.isResetPending());
    // The expected seed is 64 steps on from 12345, one for each sample of this block, so the reset
    // must have landed before its first sample. The first step gives 12345 * 16807 = 207482415;
    // the second product is already beyond 32 bits, hence the 64-bit multiplication.
    EXPECT_EQ (p.getEngine().getNoiseSeedA(), [] { uint32_t s = 12345u; for (int i = 0; i < 64; ++i) s = (uint32_t) ((uint64_t) s * 16807u % 2147483647u); return s; }());
}

TEST (Processor, AmountZeroPassesEveryLayoutBitExact)
{
    const auto mono = juce::AudioChannelSet::mono(), stereo = juce::AudioChannelSet::stereo();
    for (auto [in, out] : { std::pair { mono, mono }, std::pair { stereo, stereo } })
    {
        VexoAudioProcessor p;
        ASSERT_TRUE (p.setBusesLayout (makeLayout (in, out)));
        // The block below has 1000 samples, more than the 512 announced here, so the passthrough
        // must also hold for an oversized block.
        p.prepareToPlay (44100.0, 512);
        setPlain (p, "preset", 5.0f);
        setPlain (p, "range", 3.0f);

        auto buffer = noiseBuffer (out.size(), 1000);
        // A NaN and a sample far over full scale show that the settled path neither repairs nor
        // limits the input.
        buffer.setSample (0, 7, std::numeric_limits<float>::quiet_NaN());
        buffer.setSample (0, 9, 4.0f);
        const auto original = buffer;
        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);
        EXPECT_TRUE (bitEqual (buffer, original)) << out.getDescription();
    }
}

TEST (Processor, MonoInStereoOutCopiesTheLeftChannelBeforeProcessing)
{
    VexoAudioProcessor p;
    ASSERT_TRUE (p.setBusesLayout (makeLayout (juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo())));
    p.prepareToPlay (48000.0, 256);
    juce::MidiBuffer midi;

    // Settled: the right channel is the copy of the left.
    auto buffer = noiseBuffer (2, 256);
    const auto left = buffer;
    p.processBlock (buffer, midi);
    // The right channel went in with noise of its own, so it can equal the left only if it was
    // overwritten.
    for (int i = 0; i < 256; ++i)
    {
        EXPECT_EQ (buffer.getSample (0, i), left.getSample (0, i));
        EXPECT_EQ (buffer.getSample (1, i), left.getSample (0, i));
    }

    // Active: exactly what a stereo instance makes of the left channel on both sides.
    VexoAudioProcessor stereo;
    // This instance starts fresh while p has already run a block at amount 0. Their outputs must
    // still agree from block 0, so that settled block may leave nothing behind that can be heard.
    stereo.prepareToPlay (48000.0, 256);
    setPlain (p, "amount", 1.0f);
    setPlain (stereo, "amount", 1.0f);
    for (int block = 0; block < 20; ++block)
    {
        buffer = noiseBuffer (2, 256, block);
        auto doubled = buffer;
        // Must come before the clear below, and works on a separate copy: the stereo instance gets
        // the left channel on both sides, while p gets silence on the right and has to make the
        // copy itself.
        doubled.copyFrom (1, 0, doubled, 0, 0, 256);
        buffer.clear (1, 0, 256); // the host leaves garbage or silence on the unused input
        p.processBlock (buffer, midi);
        stereo.processBlock (doubled, midi);
        ASSERT_TRUE (bitEqual (buffer, doubled)) << "block " << block;
    }
}

// Non-finite values become 0, even infinity, which is not taken as a very large number; finite
// ones are limited, so an amount of 7 gives 1 and a preset of 12 gives 7. Fractional indices are
// cut off, not rounded: 6.9 gives 6.
TEST (Processor, NonFiniteAndOutOfRangeParameterValuesAreSanitised)
{
    VexoAudioProcessor p;
    auto& state = p.getValueTreeState();
    struct Row
    {
        float amount, mode, preset, field, range;
        float expAmount;
        int expMode, expPreset, expField, expRange;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const Row rows[] = {
        { nan, nan, nan, nan, nan, 0.0f, 0, 0, 0, 0 },
        { inf, inf, inf, inf, inf, 0.0f, 0, 0, 0, 0 },
        { -0.5f, -1.0f, -3.0f, -1.0f, -1.0f, 0.0f, 0, 0, 0, 0 },
        { 7.0f, 5.0f, 12.0f, 9.0f, 9.0f, 1.0f, 1, 7, 2, 3 },
        { 0.25f, 0.99f, 6.9f, 1.5f, 2.2f, 0.25f, 0, 6, 1, 2 },
    };

    for (const auto& r : rows)
    {
        // Write the raw atomics directly, as a misbehaving host or a race might leave them.
        state.getRawParameterValue ("amount")->store (r.amount);
        state.getRawParameterValue ("mode")->store (r.mode);
        state.getRawParameterValue ("preset")->store (r.preset);
        state.getRawParameterValue ("field")->store (r.field);
        state.getRawParameterValue ("range")->store (r.range);

        // Every row writes all five values before this read, so nothing carries over from the row
        // before.
        const auto v = p.readParameters();
        EXPECT_EQ (v.amount, r.expAmount);
        EXPECT_EQ (v.mode, r.expMode);
        EXPECT_EQ (v.preset, r.expPreset);
        EXPECT_EQ (v.field, r.expField);
        EXPECT_EQ (v.range, r.expRange);
    }
}

TEST (Processor, AudioPathAllocatesNothingAfterPrepare)
{
    VexoAudioProcessor p;
    p.prepareToPlay (48000.0, 512);
    juce::MidiBuffer midi;
    std::vector<juce::AudioBuffer<float>> buffers;
    // The buffers are built before counting starts, since creating them allocates. The length also
    // serves as the seed.
    for (int n : { 0, 1, 31, 32, 33, 512, 2048 }) // also larger than announced
        buffers.push_back (noiseBuffer (2, n, n));

    if (! RealtimeProbe::isAvailable())
        GTEST_SKIP() << "the sanitizer runtime owns the allocator";

    setPlain (p, "amount", 1.0f);
    // Declared outside the scope so that the expectations run after counting has ended and cannot
    // add allocations of their own.
    RealtimeProbe::Counts counts;
    {
        RealtimeProbe::Scope scope;
        for (int preset = 0; preset < 8; ++preset)
        {
            // Storing into the atomics directly keeps parameter notifications out of the count.
            // Field and range cycle along with the preset: preset 5 runs with field 2 and range 1.
            p.getValueTreeState().getRawParameterValue ("preset")->store ((float) preset);
            p.getValueTreeState().getRawParameterValue ("field")->store ((float) (preset % 3));
            p.getValueTreeState().getRawParameterValue ("range")->store ((float) (preset % 4));
            for (auto& b : buffers)
                p.processBlock (b, midi);
            // Counted as well. The next preset's first buffer, the one with no samples, takes up
            // this reset.
            p.reset();
        }
        // Read while the scope is still alive, as it ends with this block.
        counts = scope.counts();
    }

    EXPECT_EQ (counts.allocations, 0);
    EXPECT_EQ (counts.deallocations, 0);
}
