// Feeds arbitrary bytes and mutated state blobs to the processor's restore. A blob must be
// either ignored (nothing changed at all) or adopted with every parameter at a legal value and a
// save that restores into a fresh instance byte for byte. Crashes and sanitizer reports are
// findings too.
//
// The first input byte picks the form: even, the rest is the blob as the host hands it over;
// odd, the rest is XML text that gets the framework's wrapper, so mutations reach the parser.

#include "processor/PluginProcessor.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>

namespace
{
    struct Values
    {
        float v[5];

        bool operator== (const Values& other) const noexcept
        {
            return std::memcmp (v, other.v, sizeof (v)) == 0;
        }
    };

    [[noreturn]] void fail (const char* what)
    {
        std::fprintf (stderr, "state fuzzer: %s\n", what);
        std::abort();
    }

    Values valuesOf (VexoAudioProcessor& p)
    {
        Values result {};
        int i = 0;
        for (const char* id : VexoParameters::kStateParameterIds)
            result.v[i++] = p.getValueTreeState().getRawParameterValue (id)->load();
        return result;
    }

    bool isLegal (VexoAudioProcessor& p)
    {
        for (const char* id : VexoParameters::kStateParameterIds)
        {
            const float value = p.getValueTreeState().getRawParameterValue (id)->load();
            const auto& range = p.getValueTreeState().getParameter (id)->getNormalisableRange();
            if (! std::isfinite (value) || value < range.start || value > range.end || range.snapToLegalValue (value) != value)
                return false;
        }

        return true;
    }

    juce::MemoryBlock save (VexoAudioProcessor& p)
    {
        juce::MemoryBlock blob;
        p.getStateInformation (blob);
        return blob;
    }

    void setPlain (VexoAudioProcessor& p, const char* id, float value)
    {
        VexoParameters::setPlainValue (p.getValueTreeState(), id, value);
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    juce::initialiseJuce_GUI();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 1 || size > (size_t) VexoAudioProcessor::maximumStateSize)
        return -1;

    juce::MemoryBlock blob;
    if ((data[0] & 1) == 0)
    {
        blob.append (data + 1, size - 1);
    }
    else
    {
        juce::MemoryOutputStream out (blob, false);
        out.writeInt (0x21324356);
        out.writeInt ((int) (size - 1));
        out.write (data + 1, size - 1);
        out.writeByte (0);
    }

    // A processor away from its defaults, set as a host would.
    VexoAudioProcessor p;
    setPlain (p, "amount", 0.5f);
    setPlain (p, "mode", 1.0f);
    setPlain (p, "preset", 3.0f);
    setPlain (p, "field", 1.0f);
    setPlain (p, "range", 3.0f);
    const auto valuesBefore = valuesOf (p);
    const auto blobBefore = save (p);

    p.setStateInformation (blob.getSize() > 0 ? blob.getData() : data, (int) blob.getSize());

    if (p.getStateRestoredCount() == 0)
    {
        if (p.isResetPending() || ! (valuesOf (p) == valuesBefore) || save (p) != blobBefore)
            fail ("an ignored blob changed something");
        return 0;
    }

    if (p.getStateRestoredCount() != 1 || ! p.isResetPending())
        fail ("an adopted blob did not count or request a reset");
    if (! isLegal (p))
        fail ("an adopted blob left a parameter out of range or off its grid");

    const auto saved = save (p);
    VexoAudioProcessor fresh;
    fresh.setStateInformation (saved.getData(), (int) saved.getSize());
    if (fresh.getStateRestoredCount() != 1)
        fail ("the save of an adopted blob does not restore");
    if (! (valuesOf (fresh) == valuesOf (p)))
        fail ("the save of an adopted blob restores other values");
    if (save (fresh) != saved)
        fail ("save, restore, save is not byte-identical");

    return 0;
}
