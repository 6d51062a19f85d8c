// The state blob: what a save writes, which blobs a restore adopts after repair, which it
// ignores whole, and that a save restores into a fresh instance byte for byte.

#include "PluginProcessor.h"
#include "StateFixtures.h"
#include "StateXmlScreen.h"

#include <gtest/gtest.h>

#include <map>

using namespace StateFixtures;

namespace
{
    // Drives whole VexoAudioProcessor instances through getStateInformation and
    // setStateInformation and judges the outcome by plain parameter values, by the saved bytes,
    // and by the restore counter and reset flag. The blobs come either from another save or from
    // the fixtures, which wrap XML text. Where a blob might be ignored, the instance is first
    // moved off its defaults, so that a restore that does nothing cannot pass for one that worked.
    // Later tests go beyond the values: to the engine's reset, to the XML screen called directly,
    // and to what a listening host is told.
    Values valuesOf (VexoAudioProcessor& p)
    {
        auto& s = p.getValueTreeState();
        return { s.getRawParameterValue ("amount")->load(), s.getRawParameterValue ("mode")->load(),
                 s.getRawParameterValue ("preset")->load(), s.getRawParameterValue ("field")->load(),
                 s.getRawParameterValue ("range")->load() };
    }

    // Takes plain values, such as 3 for preset, not the 0 to 1 values a host sends. It leaves the
    // restore counter and the reset flag alone, which the restore tests depend on.
    void setPlain (VexoAudioProcessor& p, const char* id, float value)
    {
        VexoParameters::setPlainValue (p.getValueTreeState(), id, value);
    }

    /** A processor away from its defaults, set as the host would (no restore, no reset request). */
    void setEdited (VexoAudioProcessor& p)
    {
        // None of these is 0, the plain default of all five, so keeping the edited values and
        // falling back to defaults give different results. The numbers must agree with the
        // fixtures' edited values, which the ignored rows are compared with.
        setPlain (p, "amount", 0.5f);
        setPlain (p, "mode", 1.0f);
        setPlain (p, "preset", 3.0f);
        setPlain (p, "field", 1.0f);
        setPlain (p, "range", 3.0f);
    }

    // Returned by value so that two saves can be compared with MemoryBlock's ==, which checks size
    // and content.
    juce::MemoryBlock save (VexoAudioProcessor& p)
    {
        juce::MemoryBlock b;
        p.getStateInformation (b);
        return b;
    }
}

TEST (State, FreshInstanceWritesSchemaPresetIdAndFiveParameters)
{
    VexoAudioProcessor p;
    const auto blob = save (p);
    // Guards the reads below and the unsigned subtraction of 9, which would wrap on a shorter
    // blob.
    ASSERT_GT (blob.getSize(), 9u);

    const auto* bytes = static_cast<const uint8_t*> (blob.getData());
    // The layout is JUCE's own for XML in a binary blob: a four-byte marker, a four-byte length,
    // the text, then a zero byte. Both integers are little-endian on every platform.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);
    // The length counts the text alone, so the 8 header bytes and the closing zero are taken off:
    // a blob of 509 bytes would store 500.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (uint32_t) blob.getSize() - 9);
    EXPECT_EQ (bytes[blob.getSize() - 1], 0);

    const juce::String text (juce::CharPointer_UTF8 (reinterpret_cast<const char*> (bytes + 8)));
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS "));
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("stateSchema"), "2");
    EXPECT_EQ (xml->getStringAttribute ("presetId"), "Signature");
    EXPECT_EQ (xml->getNumChildElements(), 5);
    for (auto* child : xml->getChildIterator())
    {
        EXPECT_EQ (child->getTagName(), "PARAM");
        // The fallback of -1 makes a child without a value attribute fail instead of reading as
        // the expected 0.
        EXPECT_EQ (child->getDoubleAttribute ("value", -1.0), 0.0) << child->getStringAttribute ("id");
    }
}

TEST (State, RestoresAdoptedBlobsAfterRepairAndIgnoresTheRestWhole)
{
    for (const auto& row : rows())
    {
        SCOPED_TRACE (row.name);
        VexoAudioProcessor p;
        setEdited (p);
        // Kept for the ignored case, where the bytes show changes that the five values cannot,
        // such as an added attribute or child.
        const auto before = save (p);
        // Setting parameters must not request a reset by itself, or the flag checked after the
        // restore would prove nothing.
        ASSERT_FALSE (p.isResetPending());

        // An empty block may have no data pointer, so a valid one is passed with size 0. That
        // keeps this row on the size check; NullDataIsIgnored covers the null pointer.
        p.setStateInformation (row.blob.getSize() > 0 ? row.blob.getData() : "", (int) row.blob.getSize());
        const auto v = valuesOf (p);

        if (row.adopted)
        {
            EXPECT_EQ (v.amount, row.expected.amount);
            EXPECT_EQ (v.mode, row.expected.mode);
            EXPECT_EQ (v.preset, row.expected.preset);
            EXPECT_EQ (v.field, row.expected.field);
            EXPECT_EQ (v.range, row.expected.range);
            EXPECT_TRUE (p.isResetPending());
            EXPECT_EQ (p.getStateRestoredCount(), 1u);
        }
        else
        {
            EXPECT_EQ (v.amount, edited.amount);
            EXPECT_EQ (v.mode, edited.mode);
            EXPECT_EQ (v.preset, edited.preset);
            EXPECT_EQ (v.field, edited.field);
            EXPECT_EQ (v.range, edited.range);
            EXPECT_FALSE (p.isResetPending());
            EXPECT_EQ (p.getStateRestoredCount(), 0u);
            EXPECT_EQ (save (p), before);
        }

        // Whatever was adopted saves as a blob that restores to the same values and bytes.
        const auto saved = save (p);
        // Runs for ignored rows too: there the save holds the edited values, so the fresh instance
        // must adopt it and count exactly one restore.
        VexoAudioProcessor fresh;
        fresh.setStateInformation (saved.getData(), (int) saved.getSize());
        EXPECT_EQ (fresh.getStateRestoredCount(), 1u);
        EXPECT_EQ (save (fresh), saved);
        EXPECT_EQ (valuesOf (fresh).amount, v.amount);
        EXPECT_EQ (valuesOf (fresh).preset, v.preset);
    }
}

TEST (State, NullDataIsIgnored)
{
    VexoAudioProcessor p;
    // The size claims 100 bytes, so only a check of the pointer itself keeps them from being read.
    p.setStateInformation (nullptr, 100);
    EXPECT_EQ (p.getStateRestoredCount(), 0u);
    EXPECT_FALSE (p.isResetPending());
}

TEST (State, StraysStayAndAreWrittenAgain)
{
    VexoAudioProcessor p;
    // Parameter ids are case-sensitive, so the child with id Amount is a stray and its 0.9 must
    // not reach the parameter amount. The unknown attribute owner and the nested EXTRA element are
    // the other strays.
    const auto blob = wrap (state ("stateSchema=\"1\" owner=\"x\"", param ("Amount", "0.9") + typical + "<EXTRA a=\"1\"><B/></EXTRA>"));
    p.setStateInformation (blob.getData(), (int) blob.getSize());
    ASSERT_EQ (p.getStateRestoredCount(), 1u);

    const auto saved = save (p);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("owner"), "x");
    EXPECT_EQ (xml->getStringAttribute ("stateSchema"), "2"); // updated in place
    EXPECT_EQ (xml->getStringAttribute ("presetId"), "Impulse");

    // Each comparison adds 0 or 1, so a total of exactly 1 catches a stray that was dropped as
    // well as one written twice.
    int strays = 0, extras = 0;
    for (auto* child : xml->getChildIterator())
    {
        strays += child->getStringAttribute ("id") == "Amount" && child->getStringAttribute ("value") == "0.9";
        extras += child->hasTagName ("EXTRA") && child->getChildByName ("B") != nullptr;
    }
    EXPECT_EQ (strays, 1);
    EXPECT_EQ (extras, 1);
}

TEST (State, SaveRestoreSaveIsByteIdentical)
{
    struct Setting
    {
        float amount, mode, preset, field, range;
    };
    // Amounts such as 0.42 and 0.123 have no exact binary form, so they show whether the text
    // carries enough digits to give the same float back. The other columns take each mode, field
    // and range from 0 up to 1, 2 and 3.
    for (const Setting& s : { Setting { 0.0f, 0, 0, 0, 0 }, Setting { 0.42f, 1, 6, 2, 3 }, Setting { 0.001f, 0, 7, 1, 2 },
                              Setting { 0.999f, 1, 1, 0, 1 }, Setting { 1.0f, 0, 4, 2, 0 }, Setting { 0.123f, 1, 2, 1, 3 } })
    {
        VexoAudioProcessor first;
        setPlain (first, "amount", s.amount);
        setPlain (first, "mode", s.mode);
        setPlain (first, "preset", s.preset);
        setPlain (first, "field", s.field);
        setPlain (first, "range", s.range);
        const auto saved = save (first);

        VexoAudioProcessor second;
        second.setStateInformation (saved.getData(), (int) saved.getSize());
        EXPECT_EQ (save (second), saved) << s.amount;

        const auto a = valuesOf (first), b = valuesOf (second);
        EXPECT_EQ (a.amount, b.amount);
        EXPECT_EQ (a.mode, b.mode);
        EXPECT_EQ (a.preset, b.preset);
        EXPECT_EQ (a.field, b.field);
        EXPECT_EQ (a.range, b.range);
    }
}

TEST (State, FirstBlockAfterARestoreStartsFromAClearedEngine)
{
    VexoAudioProcessor p;
    p.prepareToPlay (48000.0, 64);
    setPlain (p, "amount", 1.0f);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    for (int i = 0; i < 4; ++i)
    {
        buffer.clear();
        p.processBlock (buffer, midi);
    }
    // Proves the four blocks moved the engine away from its cleared state; otherwise the reset
    // below would have nothing to undo.
    ASSERT_GT (p.getEngine().getAmountSmoothed(), 0.0f);

    const auto blob = wrap (state ("", five ("1", "0", "0", "0", "0")));
    p.setStateInformation (blob.getData(), (int) blob.getSize());
    buffer.clear();
    p.processBlock (buffer, midi);
    // The restore only raises the request; the next processBlock carries it out and lowers the
    // flag.
    EXPECT_FALSE (p.isResetPending());

    // The noise generator restarts from its seed: 64 steps after a reset.
    uint32_t seed = 12345u;
    // One step per sample of the 64-sample block. The product needs 64 bits: the first, 12345 *
    // 16807 = 207482415, still fits in 32, but the second does not. Without the reset the
    // generator would also carry the steps of the four earlier blocks.
    for (int i = 0; i < 64; ++i)
        seed = (uint32_t) ((uint64_t) seed * 16807u % 2147483647u);
    EXPECT_EQ (p.getEngine().getNoiseSeedA(), seed);
}

TEST (State, ScreenRefusesWhatThePlainParserWouldMishandle)
{
    struct Case
    {
        const char* name;
        std::string text;
        bool accepted;
    };
    // The outer r element counts as a level, so maximumDepth - 1 nested elements reach the limit
    // exactly and one more exceeds it. In the hidden-close rows, a count that took the 20 closing
    // tags in CDATA or in a value as real would be thrown off by the 20 opening tags after them.
    // For binary values, the number before the dot is the size in bytes: 3 matches four characters
    // of 6 bits each, while 2000000000 with a single character does not.
    const Case cases[] = {
        { "typical", state ("", typical), true },
        { "nesting at the limit", "<r>" + repeated ("<a>", StateXmlScreen::maximumDepth - 1) + repeated ("</a>", StateXmlScreen::maximumDepth), true },
        { "nesting over the limit", "<r>" + repeated ("<a>", StateXmlScreen::maximumDepth) + repeated ("</a>", StateXmlScreen::maximumDepth + 1), false },
        { "processing instruction before the element", "<?xml version=\"1.0\"?><?pi?><r/>", true },
        { "processing instruction inside the element", "<r><?pi?>text</r>", false },
        { "closes hidden in CDATA", "<r><![CDATA[" + repeated ("</a>", 20) + "]]>" + repeated ("<a>", 20) + "</r>", false },
        { "closes hidden in a value", "<r x=\"" + repeated ("</a>", 20) + "\">" + repeated ("<a>", 20) + "</r>", false },
        { "overlong UTF-8", "<r x=\"\xc0\xaf\"/>", false },
        { "UTF-16 surrogate", "<r x=\"\xed\xa0\x80\"/>", false },
        { "reference without semicolon", "<r x=\"&amp\"/>", false },
        { "decimal reference of 13 digits", "<r x=\"&#1234567890123;\"/>", false },
        { "hex reference of 9 digits", "<r x=\"&#x123456789;\"/>", false },
        { "base64 twin", "<r base64:x=\"AA==\" x=\"1\"/>", false },
        { "binary value of its own size", "<r base64:x=\"3.AAAA\"/>", true },
        { "binary value claiming 2 GB", "<r base64:x=\"2000000000.A\"/>", false },
        { "binary size spelled by references", "<r base64:x=\"&#50;&#48;&#48;&#48;&#48;&#48;&#48;&#48;&#48;&#48;&#46;A\"/>", false },
        { "space before the name", "< r/>", false },
        { "nothing after the element is read", "<r/><<&", true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (StateXmlScreen::isAcceptable (c.text.data(), c.text.size()), c.accepted) << c.name;
}

namespace
{
    /** What a plug-in wrapper hears: the last value notified for each parameter index. */
    struct HostView : juce::AudioProcessorListener
    {
        // Keyed by index, so repeated notices for one parameter leave a single entry and the map's
        // size is the number of distinct parameters reported.
        std::map<int, float> heard;
        bool stateChanged = false;

        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { heard[index] = value; }
        // Latches: a later notice without the flag must not erase an earlier one that had it.
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& d) override { stateChanged = stateChanged || d.nonParameterStateChanged; }
    };
}

TEST (State, RestoreTellsTheHostEveryValueAlsoThoseItDidNotChange)
{
    // A wrapper passes on only what it is told; a host whose copy of a value drifted from the
    // plug-in's keeps its copy unless the restore reports the value again.
    VexoAudioProcessor p;
    setEdited (p);
    const auto blob = save (p);
    setPlain (p, "mode", 0.0f); // one value the restore changes; the other four it leaves as they are

    HostView host;
    // Added only after the edits above, so that everything heard comes from the restore. It is
    // removed again because host is destroyed before p, which would otherwise keep a dangling
    // pointer.
    p.addListener (&host);
    p.setStateInformation (blob.getData(), (int) blob.getSize());
    p.removeListener (&host);

    // Has to come before the loop, since operator[] there would insert a 0 for a parameter that
    // was never reported.
    ASSERT_EQ (host.heard.size(), 5u);
    for (auto* parameter : p.getParameters())
        EXPECT_FLOAT_EQ (host.heard[parameter->getParameterIndex()], parameter->getValue()) << parameter->getName (20);
    EXPECT_TRUE (host.stateChanged);

    // A blob that is ignored tells the host nothing.
    HostView quiet;
    p.addListener (&quiet);
    const auto broken = wrap ("<PARAMETERS stateSchema=\"9\"/>");
    p.setStateInformation (broken.getData(), (int) broken.getSize());
    p.removeListener (&quiet);
    EXPECT_TRUE (quiet.heard.empty());
    EXPECT_FALSE (quiet.stateChanged);
}
