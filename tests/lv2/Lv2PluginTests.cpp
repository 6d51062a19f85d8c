// The built LV2 DSP binary as a plain host drives it: passthrough, the processor's sound and
// its rules for odd port values, a bypass without clicks, the state blob through the state
// interface, hostile blobs, and an audio thread that allocates nothing and takes no lock.

#include "Lv2Instance.h"
#include "processor/PluginProcessor.h"
#include "tests/support/DropSignals.h"
#include "tests/support/RealtimeProbe.h"
#include "tests/processor/state/StateFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <random>

namespace
{
    // Control port indices, passed straight to Lv2Instance::control. Ports 0 to 3 carry audio, so
    // amount starts at 4 and the rest count on to enabled at 9.
    enum Port : uint32_t
    {
        amount = 4,
        mode,
        preset,
        field,
        range,
        enabled
    };

    const std::string uri = VEXO_LV2_URI;
    // The property that save() must return, holding the blob as an atom Chunk. The String type is
    // for the older text form, which is stored under uri + ":StateString".
    const std::string stateKey = uri + "#state";
    const std::string chunkType = "http://lv2plug.in/ns/ext/atom#Chunk";
    const std::string stringType = "http://lv2plug.in/ns/ext/atom#String";

    struct Stereo
    {
        std::vector<float> left, right;
    };

    /** Noise with a low sine under it, the same for every call. */
    Stereo makeInput (double sampleRate, double seconds)
    {
        const auto n = (size_t) (sampleRate * seconds);
        Stereo s { std::vector<float> (n), std::vector<float> (n) };
        // The fixed seed makes every call give the same samples for the same arguments, which lets
        // two separate runs be compared bit for bit.
        std::minstd_rand random (7);
        std::uniform_real_distribution<float> noise (-0.2f, 0.2f);
        for (size_t i = 0; i < n; ++i)
        {
            // A 110 Hz sine at 0.4 plus noise up to 0.2 keeps the left channel within 0.6, and the
            // right within 0.52.
            const auto sine = 0.4f * (float) std::sin (2.0 * 3.14159265358979 * 110.0 * (double) i / sampleRate);
            s.left[i] = sine + noise (random);
            // The noise draws alternate between the channels, so left and right differ by more
            // than their level and a swap or a mono sum would show.
            s.right[i] = 0.8f * sine + noise (random);
        }
        return s;
    }

    // Field order follows ports 4 to 8. The tests fill it by position, so { 0, 1, 4, 2, 2 } means
    // amount 0, mode 1, preset 4, field 2, range 2.
    struct Values
    {
        float amount, mode, preset, field, range;
    };

    // Leaves the enabled port as it is; a test that needs a particular bypass state writes that
    // port itself.
    void setPorts (Lv2Instance& lv2, const Values& v)
    {
        lv2.control (amount) = v.amount;
        lv2.control (mode) = v.mode;
        lv2.control (preset) = v.preset;
        lv2.control (field) = v.field;
        lv2.control (range) = v.range;
    }

    // Builds a fresh instance for every call, so no tail or smoothing from an earlier run can
    // reach the result. The input is copied because process() works in place.
    Stereo runLv2 (const Values& v, const Stereo& input, double sampleRate, uint32_t blockSize)
    {
        Lv2Instance lv2 (sampleRate);
        // An expectation, not an assertion: googletest's fatal assertions return without a value
        // and do not compile in a function that returns one.
        EXPECT_TRUE (lv2.isLoaded());
        setPorts (lv2, v);
        lv2.activate();
        auto out = input;
        lv2.process (out.left, out.right, blockSize);
        return out;
    }

    /** Sets the processor's five parameters as the ports would. */
    void setValues (VexoAudioProcessor& p, const Values& v)
    {
        auto& state = p.getValueTreeState();
        VexoParameters::setPlainValue (state, VexoParameters::amount, v.amount);
        VexoParameters::setPlainValue (state, VexoParameters::mode, v.mode);
        VexoParameters::setPlainValue (state, VexoParameters::preset, v.preset);
        VexoParameters::setPlainValue (state, VexoParameters::field, v.field);
        VexoParameters::setPlainValue (state, VexoParameters::range, v.range);
    }

    // The reference for runLv2: the same values and block sizes go through the processor directly,
    // again in a fresh object and on a copy of the input.
    Stereo runProcessor (const Values& v, const Stereo& input, double sampleRate, int blockSize)
    {
        VexoAudioProcessor p;
        p.setPlayConfigDetails (2, 2, sampleRate, blockSize);
        p.prepareToPlay (sampleRate, blockSize);
        setValues (p, v);

        // The values must reach the engine exactly as the ports give them.
        const auto read = p.readParameters();
        // Compared exactly, so callers must pass amounts the parameter can hold without rounding,
        // such as 0.5 or 1.
        EXPECT_EQ (read.amount, v.amount);
        EXPECT_EQ (read.preset, (int) v.preset);

        auto out = input;
        juce::MidiBuffer midi;
        for (size_t start = 0; start < out.left.size(); start += (size_t) blockSize)
        {
            // The last block takes what is left: 28800 frames in blocks of 512 make 56 full blocks
            // and one of 128.
            const auto n = (int) std::min<size_t> ((size_t) blockSize, out.left.size() - start);
            // The AudioBuffer only refers to these pointers, so processBlock writes its result
            // straight into out.
            float* channels[] = { out.left.data() + start, out.right.data() + start };
            juce::AudioBuffer<float> block (channels, 2, n);
            p.processBlock (block, midi);
        }
        return out;
    }

    // Exact equality with no tolerance. A fatal assertion leaves only this function, so a mismatch
    // is reported once, at its first sample, and the calling test goes on.
    void expectSame (const Stereo& a, const Stereo& b)
    {
        ASSERT_EQ (a.left.size(), b.left.size());
        for (size_t i = 0; i < a.left.size(); ++i)
        {
            ASSERT_EQ (a.left[i], b.left[i]) << "left, sample " << i;
            ASSERT_EQ (a.right[i], b.right[i]) << "right, sample " << i;
        }
    }

    // Strips the blob's 8-byte header and its final byte, leaving the XML text: 109 bytes give 100
    // characters. A blob of 9 bytes or fewer has no text and gives an empty string.
    std::string blobText (const Lv2Instance::Stored& stored)
    {
        return stored.bytes.size() > 9 ? std::string (stored.bytes.data() + 8, stored.bytes.size() - 9) : std::string();
    }

    Lv2Instance::Stored chunk (const juce::MemoryBlock& blob)
    {
        const auto* bytes = static_cast<const char*> (blob.getData());
        return { chunkType, std::vector<char> (bytes, bytes + blob.getSize()) };
    }

    // The reference for the state tests: the bytes a new processor saves with these values set.
    juce::MemoryBlock processorBlob (const Values& v)
    {
        VexoAudioProcessor p;
        setValues (p, v);
        juce::MemoryBlock b;
        p.getStateInformation (b);
        return b;
    }
}

//==============================================================================
TEST (Lv2Plugin, PassesAudioBitExactAtAmountZero)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        // Single frames make every sample a block boundary, while 4096 does not divide the length:
        // 22050 frames at 44100 Hz end in a block of 1570.
        for (const uint32_t block : { 1u, 256u, 4096u })
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz, blocks of " << block);
            const auto input = makeInput (rate, 0.5);
            expectSame (runLv2 ({ 0, 0, 0, 0, 0 }, input, rate, block), input);

            // The preset's own settings at amount 0 are no different.
            expectSame (runLv2 ({ 0, 1, 4, 2, 2 }, input, rate, block), input);
        }
    }
}

TEST (Lv2Plugin, SoundsAsTheProcessorForTheSameValues)
{
    // Every preset in both modes, and the focus settings, at amounts the parameter holds exactly.
    std::vector<Values> settings;
    // Sixteen settings. Field and range follow from the preset number instead of being crossed
    // with it: preset 5 in mode 1 runs at amount 0.5 with field 2 and range 1.
    for (int p = 0; p < 8; ++p)
        for (int m = 0; m < 2; ++m)
            settings.push_back ({ m == 0 ? 1.0f : 0.5f, (float) m, (float) p, (float) (p % 3), (float) (p % 4) });

    const double rate = 48000.0;
    const auto input = makeInput (rate, 0.6);
    for (const auto& v : settings)
    {
        SCOPED_TRACE (testing::Message() << "preset " << v.preset << " mode " << v.mode << " amount " << v.amount);
        // Both sides use blocks of 512, so a result that depended on block size would not upset
        // this comparison.
        expectSame (runLv2 (v, input, rate, 512), runProcessor (v, input, rate, 512));
    }
}

TEST (Lv2Plugin, OddPortValuesRunAsTheProcessorHoldsThem)
{
    // A host may write anything to a control port. It runs as the processor's parameters hold a
    // host's value: the amount on its 0.001 grid, a choice at the nearest index (halves to the
    // even one), out of range limited, and anything not finite as the default.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        // The left column goes to the ports as it stands; the right column holds the values it
        // must sound like.
        Values written, runsAs;
    };
    // In the first row 1.7 is limited to 1, 0.6 goes to 1, 6.9 to 7, and 1.5 to the even 2. In the
    // third row 3.5 rounds to 4 and is then limited to 3. Infinity takes the default and is not
    // limited, so an infinite amount runs as 0 and not as 1.
    const Case cases[] = {
        { { 1.7f, 0.6f, 6.9f, 1.5f, 2.99f }, { 1.0f, 1, 7, 2, 3 } },
        { { 0.5f, 9.0f, 100.0f, 7.0f, -2.0f }, { 0.5f, 1, 7, 2, 0 } },
        { { 0.5f, -1.0f, -3.0f, -0.5f, 3.5f }, { 0.5f, 0, 0, 0, 3 } },
        { { 0.50049f, 0.4f, 4.5f, 0.5f, 2.5f }, { 0.5f, 0, 4, 0, 2 } },
        { { 1.0f, nan, inf, -inf, nan }, { 1.0f, 0, 0, 0, 0 } },
        { { nan, 1, 4, 2, 2 }, { 0.0f, 1, 4, 2, 2 } },
        { { -inf, 1, 4, 2, 2 }, { 0.0f, 1, 4, 2, 2 } },
        { { inf, 1, 4, 2, 2 }, { 0.0f, 1, 4, 2, 2 } },
        { { -0.25f, 1, 4, 2, 2 }, { 0.0f, 1, 4, 2, 2 } },
    };

    const double rate = 44100.0;
    const auto input = makeInput (rate, 0.4);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "amount " << c.written.amount << " mode " << c.written.mode << " preset "
                                         << c.written.preset << " field " << c.written.field << " range " << c.written.range);
        const auto odd = runLv2 (c.written, input, rate, 300);
        expectSame (odd, runLv2 (c.runsAs, input, rate, 300));
        // Needed besides the comparison, because infinity equals itself and two runs that both
        // produced it would count as the same.
        for (size_t i = 0; i < odd.left.size(); ++i)
            ASSERT_TRUE (std::isfinite (odd.left[i]) && std::isfinite (odd.right[i]));
    }
}

TEST (Lv2Plugin, BypassFadesWithoutAClickAndThenPassesTheInputExactly)
{
    const double rate = 48000.0;
    // One second at 48 kHz is exactly 375 blocks of 128. The loop below always passes a full
    // block, so the length must stay a multiple of it.
    const uint32_t block = 128;
    // Used here for its buffers only; the loop replaces the noise with a smooth 80 Hz sine, whose
    // small steps between samples let a click stand out.
    auto input = makeInput (rate, 1.0);
    for (auto* channel : { &input.left, &input.right })
        for (size_t i = 0; i < channel->size(); ++i)
            (*channel)[i] = 0.5f * (float) std::sin (2.0 * 3.14159265358979 * 80.0 * (double) i / rate);

    Lv2Instance lv2 (rate);
    ASSERT_TRUE (lv2.isLoaded());
    setPorts (lv2, { 1.0f, 0, 4, 0, 0 });
    lv2.activate();

    auto out = input;
    // Neither position is a block boundary. The port is written once per call, so the switch off
    // reaches the plug-in at sample 24064 and the switch on at 36096.
    const size_t switchOff = 24000, switchOn = 36000;
    for (size_t start = 0; start < out.left.size(); start += block)
    {
        // Enabled is 1 while the effect runs and 0 while it is bypassed.
        lv2.control (enabled) = (start >= switchOff && start < switchOn) ? 0.0f : 1.0f;
        lv2.run (input.left.data() + start, input.right.data() + start, out.left.data() + start, out.right.data() + start, block);
    }

    // Without a fade the output would jump by the whole difference between the effect and the
    // input; with it, no step is larger than the steepest step of either signal nearby.
    const auto largestStep = [&] (size_t from, size_t to) {
        // Returns the largest difference between neighbouring samples in either channel. The first
        // pair compared is from and from + 1.
        float step = 0.0f;
        for (size_t i = from + 1; i < to; ++i)
            step = std::max ({ step, std::abs (out.left[i] - out.left[i - 1]), std::abs (out.right[i] - out.right[i - 1]) });
        return step;
    };
    // How far the effect is from the input just before the switch. If the two nearly agreed, an
    // abrupt switch would pass the step checks unnoticed.
    const float jumpAtSwitch = std::abs (out.left[switchOff - 1] - input.left[switchOff - 1]);
    ASSERT_GT (jumpAtSwitch, 0.05f) << "the effect must differ from the input for this test to show a click";

    // The 2400 samples are 50 ms, four whole cycles of the sine, so the window contains its
    // steepest part. This one measures the effect; the next lies late in the bypass, where the
    // output is the input.
    const float steadyStep = largestStep (switchOff - 2400, switchOff);
    const float inputStep = largestStep (switchOn - 2400, switchOn);
    // The window starts just before the nominal switch and runs far enough to hold the delay to
    // the next block and the whole fade.
    EXPECT_LT (largestStep (switchOff - 10, switchOff + 2400), 2.0f * std::max (steadyStep, inputStep));
    EXPECT_LT (largestStep (switchOn - 10, switchOn + 2400), 2.0f * std::max (steadyStep, inputStep));

    // Once the fade is over the input passes bit for bit, until the effect is switched on again.
    const size_t fadeDone = switchOff + (size_t) (0.02 * rate) + block;
    for (size_t i = fadeDone; i < switchOn; ++i)
    {
        ASSERT_EQ (out.left[i], input.left[i]) << i;
        ASSERT_EQ (out.right[i], input.right[i]) << i;
    }
    // Sample 38000 lies 1904 samples after the effect comes back at 36096, well past a fade of
    // 960.
    EXPECT_NE (out.left[switchOn + 2000], input.left[switchOn + 2000]);
}

TEST (Lv2Plugin, TheDropAndTheBypassKeepEverySampleOfTheEffectUnderTheCeiling)
{
    // The amount from 1 to 0 in one step through the ports, 480-sample blocks, and the bypass
    // switched off and on every four 700-sample blocks at amount 1: Impulse, Hard, range Mid,
    // noise at about -6 dBFS (and at 0 dBFS, where the input itself is over the ceiling).
    using namespace DropSignals;
    struct Case
    {
        float preset, range;
        float peakDb;
        uint32_t block;
        bool toggleBypass;
    };
    // A peak of -6.02 dBFS is an amplitude of about 0.5 and 0 dBFS is 1.0. The first three rows
    // are drops; the last two toggle the bypass.
    const Case cases[] = { { 0, 0, -6.02f, 480, false }, { 5, 3, -6.02f, 480, false }, { 4, 2, 0.0f, 480, false }, { 5, 2, -6.02f, 700, true }, { 5, 2, 0.0f, 700, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "preset " << c.preset << ", " << c.peakDb << " dBFS, blocks of " << c.block
                                         << (c.toggleBypass ? ", bypass toggled" : ", drop"));
        const auto in = input (Signal::noise, c.peakDb, 1.2);
        const size_t dropAt = (size_t) (0.3 * rate);

        Lv2Instance lv2 (rate);
        ASSERT_TRUE (lv2.isLoaded());
        setPorts (lv2, { 1.0f, 0, c.preset, 0, c.range });
        lv2.activate();

        auto out = in;
        for (size_t start = 0, b = 0; start < in.size(); start += c.block, ++b)
        {
            const auto n = (uint32_t) std::min<size_t> (c.block, in.size() - start);
            // Toggle cases hold the amount at 1 throughout. Drop cases go to 0 at the first block
            // that starts at or after dropAt, with no ramp from the host's side.
            lv2.control (amount) = c.toggleBypass || start < dropAt ? 1.0f : 0.0f;
            // Without toggling this is 1 for every block. With it, blocks 0 to 3 are on, 4 to 7
            // are bypassed, 8 to 11 are on again, and so forth.
            lv2.control (enabled) = ! c.toggleBypass || (b / 4) % 2 == 0 ? 1.0f : 0.0f;
            lv2.run (in.left.data() + start, in.right.data() + start, out.left.data() + start, out.right.data() + start, n);
        }

        if (c.toggleBypass)
        {
            // A sample may exceed the ceiling only when it is the input bit for bit, as it is in
            // full bypass. A mix of input and effect during a fade gets no such exemption.
            for (size_t i = 0; i < out.size(); ++i)
                for (const auto& [o, x] : { std::pair { out.left[i], in.left[i] }, std::pair { out.right[i], in.right[i] } })
                    ASSERT_TRUE (std::abs (o) <= ceiling || sameBits (o, x)) << "sample " << i << ": " << o;
        }
        else
        {
            // The end point lies half a second after the drop. The result is a description of the
            // fault, and empty text means there was none.
            const std::string fault = ceilingFault (in, out, dropAt + (size_t) (0.5 * rate));
            EXPECT_TRUE (fault.empty()) << fault;
        }
    }
}

//==============================================================================
TEST (Lv2Plugin, SavesTheBlobTheProcessorSavesForTheSameValues)
{
    Lv2Instance lv2 (48000.0);
    ASSERT_TRUE (lv2.isLoaded());

    for (const Values v : { Values { 0, 0, 0, 0, 0 }, Values { 0.25f, 1, 6, 2, 1 }, Values { 1, 0, 7, 1, 3 } })
    {
        // No activate() or run() comes before save(), so the saved values have to come from the
        // ports as they stand at that moment.
        setPorts (lv2, v);
        const auto saved = lv2.save();
        ASSERT_EQ (saved.size(), 1u);
        ASSERT_EQ (saved.count (stateKey), 1u);
        EXPECT_EQ (saved.at (stateKey).type, chunkType);

        const auto expected = processorBlob (v);
        const auto& bytes = saved.at (stateKey).bytes;
        ASSERT_EQ (bytes.size(), expected.getSize());
        // Both strings are built with explicit lengths, so zero bytes inside the blob are compared
        // and do not end the text early.
        EXPECT_EQ (std::string (bytes.begin(), bytes.end()), std::string (static_cast<const char*> (expected.getData()), expected.getSize()));
    }
}

TEST (Lv2Plugin, RestoresBlobsAsTheProcessorDoesAndKeepsWhatItDoesNotKnow)
{
    using namespace StateFixtures;

    // A first blob with a setting of a later version: adopted, and saved again.
    const auto later = wrap (state ("stateSchema=\"2\" laterSetting=\"on\"", typical + "<EXTRA note=\"kept\"/>"));

    // The state tests' table, and the state fuzzer's seeds (their adoption as the processor's).
    auto blobs = rows();
    // Each row keeps only a pointer to its name. A deque leaves its elements in place when it
    // grows at the end, whereas a growing vector would move the strings and leave those pointers
    // dangling.
    std::deque<std::string> seedNames;
    for (const auto& entry : juce::RangedDirectoryIterator (juce::File (VEXO_STATE_CORPUS), false, "*"))
    {
        juce::MemoryBlock bytes;
        entry.getFile().loadFileAsData (bytes);
        VexoAudioProcessor p;
        // Whether a seed counts as adopted is not written down anywhere: it is adopted if the
        // processor's restore count changes while reading it.
        const auto before = p.getStateRestoredCount();
        p.setStateInformation (bytes.getData(), (int) bytes.getSize());
        seedNames.push_back ("fuzzer seed " + entry.getFile().getFileName().toStdString());
        blobs.push_back ({ seedNames.back().c_str(), bytes, p.getStateRestoredCount() != before, {} });
    }
    // Makes sure the corpus added something. With a wrong or empty folder the loop above would run
    // zero times and the seeds would go untested without notice.
    ASSERT_GT (blobs.size(), rows().size());

    for (const auto& row : blobs)
    {
        SCOPED_TRACE (row.name);
        Lv2Instance lv2 (48000.0);
        ASSERT_TRUE (lv2.isLoaded());
        // Gives the instance a known earlier state, so that a blob it ignores visibly leaves
        // laterSetting in place.
        ASSERT_EQ (lv2.restore ({ { stateKey, chunk (later) } }), LV2_STATE_SUCCESS);
        ASSERT_NE (blobText (lv2.save().at (stateKey)).find ("laterSetting=\"on\""), std::string::npos);

        // Success is expected for ignored blobs too. The status does not tell the two apart; only
        // the saved state below does.
        EXPECT_EQ (lv2.restore ({ { stateKey, chunk (row.blob) } }), LV2_STATE_SUCCESS);

        // The processor decides the same: adopted blobs replace what came before, ignored ones
        // leave it. The ports stay the host's: the saved values are the ports' values.
        VexoAudioProcessor p;
        p.setStateInformation (later.getData(), (int) later.getSize());
        // Taken after the first blob, so the comparison below counts only what the second one
        // does.
        const auto before = p.getStateRestoredCount();
        p.setStateInformation (row.blob.getData(), (int) row.blob.getSize());
        EXPECT_EQ (p.getStateRestoredCount() != before, row.adopted);

        const auto v = p.readParameters();
        // Copies the processor's values, which an adopted blob may have changed, to the ports.
        // save() writes port values, so without this the two blobs would differ in their
        // parameters even when the rest agreed.
        setPorts (lv2, { v.amount, (float) v.mode, (float) v.preset, (float) v.field, (float) v.range });
        juce::MemoryBlock expected;
        p.getStateInformation (expected);
        const auto saved = lv2.save().at (stateKey).bytes;
        EXPECT_EQ (std::string (saved.begin(), saved.end()), std::string (static_cast<const char*> (expected.getData()), expected.getSize()));

        // Still running after any of them.
        std::vector<float> left (512, 0.25f), right (512, -0.25f);
        lv2.process (left, right, 512);
        EXPECT_TRUE (std::isfinite (left[511]) && std::isfinite (right[511]));
    }
}

TEST (Lv2Plugin, IgnoresStateOfTheWrongTypeOrBeyondTheLimit)
{
    using namespace StateFixtures;
    const auto good = wrap (state ("marker=\"first\"", typical));
    const auto other = wrap (state ("marker=\"second\"", typical));

    struct Case
    {
        const char* name;
        std::map<std::string, Lv2Instance::Stored> properties;
    };
    auto big = other;
    // Exactly one byte over the limit, with the new bytes zeroed. The data in front is the valid
    // second blob, so its marker would show up if the size were not checked.
    big.setSize ((size_t) maximumStateSize + 1, true);
    // Each case carries something restore() must pass over: the right bytes under the wrong type,
    // too many or no bytes, older text that cannot be decoded, or no property. In the fourth, the
    // number before the dot is the decoded size the text claims, two thousand million bytes.
    const Case cases[] = {
        { "blob as a string", { { stateKey, { stringType, chunk (other).bytes } } } },
        { "over 1 MiB", { { stateKey, chunk (big) } } },
        { "empty chunk", { { stateKey, { chunkType, {} } } } },
        { "legacy text claiming 2 GB", { { uri + ":StateString", { stringType, { '2', '0', '0', '0', '0', '0', '0', '0', '0', '0', '.', 'A', '\0' } } } } },
        { "legacy text that is no base64", { { uri + ":StateString", { stringType, { 'x', 'y', 'z', '\0' } } } } },
        { "nothing stored", {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Lv2Instance lv2 (48000.0);
        // Its status is not checked here, but the last line of the loop would not find the first
        // marker if this restore had failed.
        lv2.restore ({ { stateKey, chunk (good) } });
        EXPECT_EQ (lv2.restore (c.properties), LV2_STATE_SUCCESS);
        EXPECT_NE (blobText (lv2.save().at (stateKey)).find ("marker=\"first\""), std::string::npos);
    }
}

TEST (Lv2Plugin, ReadsTheStateOfTheFrameworksEarlierWrapper)
{
    // Sessions saved with the framework's LV2 wrapper of this plug-in keep the same blob as
    // text in the framework's base64, under "<uri>:StateString".
    using namespace StateFixtures;
    const auto blob = wrap (state ("stateSchema=\"2\" marker=\"earlier\"", typical));
    const auto text = blob.toBase64Encoding().toStdString();

    Lv2Instance lv2 (48000.0);
    // The extra byte is the terminating zero, which an LV2 string property includes in its size.
    ASSERT_EQ (lv2.restore ({ { uri + ":StateString", { stringType, std::vector<char> (text.c_str(), text.c_str() + text.size() + 1) } } }), LV2_STATE_SUCCESS);
    EXPECT_NE (blobText (lv2.save().at (stateKey)).find ("marker=\"earlier\""), std::string::npos);
}

TEST (Lv2Plugin, RunsWithoutAUridMapAndThenHasNoState)
{
    Lv2Instance lv2 (48000.0, false);
    ASSERT_TRUE (lv2.isLoaded());
    EXPECT_TRUE (lv2.save().empty());
    // Offered no properties at all, so the error can only come from the missing URID map. With a
    // map, the same empty set gives success in the test above.
    EXPECT_EQ (lv2.restore ({}), LV2_STATE_ERR_NO_FEATURE);

    setPorts (lv2, { 1.0f, 0, 0, 0, 0 });
    std::vector<float> left (4800, 0.1f), right (4800, 0.1f);
    lv2.process (left, right, 480);
    EXPECT_TRUE (std::isfinite (left.back()));
}

//==============================================================================
TEST (Lv2Plugin, RunAllocatesNothingAndTakesNoLock)
{
    if (! RealtimeProbe::isAvailable())
        GTEST_SKIP() << "the probe does not interpose under this sanitizer";

    Lv2Instance lv2 (48000.0);
    ASSERT_TRUE (lv2.isLoaded());
    lv2.activate();

    // The probe sees inside the plug-in's binary: a second instance, made under it, allocates.
    {
        // LV2 feature lists end with a null pointer, so this is an empty list, which the plug-in
        // must accept as it requires no feature.
        const LV2_Feature* none[] = { nullptr };
        RealtimeProbe::Scope scope;
        // Borrowed from the library lv2 has loaded, so it is valid only while lv2 exists.
        auto* d = lv2.getDescriptor();
        auto* other = d->instantiate (d, 48000.0, VEXO_LV2_BUNDLE_PATH, none);
        d->cleanup (other);
        // Without this check the zero counts below would prove nothing, since a probe blind to the
        // plug-in would report zero as well.
        ASSERT_GT (scope.counts().allocations, 0) << "the probe does not reach into the plug-in";
    }

    // Sized for the largest block and allocated, like the blob below, before any measured scope
    // opens, so the test's own memory is not counted.
    std::vector<float> inL (8192, 0.3f), inR (8192, -0.2f), outL (8192), outR (8192);
    const auto later = StateFixtures::wrap (StateFixtures::state ("", StateFixtures::typical));

    for (const uint32_t block : { 1u, 64u, 1000u, 8192u })
    {
        for (int round = 0; round < 6; ++round)
        {
            // Between calls, as a host does: values, the bypass, a restore.
            setPorts (lv2, { round % 2 == 0 ? 1.0f : 0.0f, (float) (round % 2), (float) round, (float) (round % 3), (float) (round % 4) });
            lv2.control (enabled) = round == 3 ? 0.0f : 1.0f;
            if (round == 4)
                lv2.restore ({ { stateKey, chunk (later) } });

            // Opened only after the port writes and the restore, since a restore happens outside
            // the audio thread and may allocate.
            RealtimeProbe::Scope scope;
            // The first call meets the new values and the later ones carry on with them, so both
            // the change itself and the running that follows are measured.
            for (int call = 0; call < 8; ++call)
                lv2.run (inL.data(), inR.data(), outL.data(), outR.data(), block);
            // The counts are taken before the expectations, whose own work could allocate and
            // would otherwise be mistaken for the plug-in's.
            const auto counts = scope.counts();
            EXPECT_EQ (counts.allocations, 0) << "blocks of " << block << ", round " << round;
            EXPECT_EQ (counts.deallocations, 0) << "blocks of " << block << ", round " << round;
            EXPECT_EQ (counts.locks, 0) << "blocks of " << block << ", round " << round;
        }
    }
}
