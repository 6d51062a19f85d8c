/*
 * Holds the table of built-in presets and looks up its rows by index. Values are matched to fields
 * by position alone, so swapping two floats in a row still compiles but changes the preset.
 * Reordering rows changes which preset an index means, and entry 0 is also what the preset strip
 * shows at first.
 */
#include "FactoryPresets.h"

namespace FactoryPresets
{
    // name, description,
    // sweep start/end Hz, resonance hard/soft, noise level/Q, width dB hard/soft,
    // drive hard/soft, space send/feedback, tone level hard/soft, output trim,
    // suggested mode, field, range
    const FactoryPreset presets[numPresets] = {
        { "Signature", "Balanced all-round build.",
          20.0f, 2500.0f, 2.3f, 0.8f, 0.35f, 1.5f, 6.0f, 3.0f,
          0.5f, 0.12f, 0.35f, 0.55f, 0.0f, 0.0f, 0.9f, 0, 0, 0 },
        { "Clear", "Filter-led lift with minimal color.",
          20.0f, 3200.0f, 2.8f, 0.7f, 0.08f, 1.4f, 3.0f, 1.5f,
          0.1f, 0.04f, 0.18f, 0.35f, 0.0f, 0.0f, 0.95f, 1, 0, 0 },
        { "Air", "Bright noise and atmospheric lift.",
          30.0f, 4200.0f, 1.6f, 0.6f, 0.55f, 1.5f, 4.0f, 2.5f,
          0.2f, 0.08f, 0.42f, 0.45f, 0.0f, 0.0f, 0.85f, 1, 0, 3 },
        { "Wide", "Pronounced stereo expansion.",
          20.0f, 2600.0f, 1.8f, 0.7f, 0.28f, 1.6f, 8.0f, 3.5f,
          0.3f, 0.1f, 0.5f, 0.6f, 0.0f, 0.0f, 0.8f, 0, 2, 0 },
        { "Tension", "Resonance and rising tone.",
          20.0f, 2000.0f, 4.0f, 1.0f, 0.4f, 1.8f, 5.0f, 2.5f,
          0.8f, 0.2f, 0.35f, 0.5f, 0.18f, 0.04f, 0.78f, 0, 0, 2 },
        { "Impulse", "Fast, aggressive transition.",
          25.0f, 5200.0f, 3.2f, 0.9f, 0.6f, 1.5f, 6.0f, 3.0f,
          0.9f, 0.25f, 0.25f, 0.4f, 0.0f, 0.0f, 0.8f, 0, 0, 3 },
        { "Sub Rise", "Low-focused, heavy build.",
          20.0f, 1400.0f, 2.6f, 0.9f, 0.22f, 1.3f, 4.0f, 2.0f,
          0.65f, 0.3f, 0.28f, 0.45f, 0.0f, 0.0f, 0.82f, 0, 1, 1 },
        { "Top End", "High-focused, airy lift.",
          40.0f, 6000.0f, 1.8f, 0.7f, 0.48f, 1.4f, 5.0f, 2.8f,
          0.28f, 0.1f, 0.38f, 0.42f, 0.0f, 0.0f, 0.86f, 1, 2, 3 },
    };

    // Every value other than 0 reads as Soft, negative ones included.
    const char* getModeName (int mode) noexcept
    {
        return mode == 0 ? "Hard" : "Soft";
    }

    // The index is limited before the table is read. The reference points into a static table, so
    // it stays valid while the program runs.
    const FactoryPreset& getPreset (int index) noexcept
    {
        return presets[clampIndex (index)];
    }
}
