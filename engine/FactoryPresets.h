#pragma once

/** The eight built-in presets that shape the build-up, and the Hard/Soft mode names.
    Plain C++ so the engine, the tests and the renderer can use it without JUCE.
    The table is a process-wide constant: read it from any thread without locking. */
struct FactoryPreset
{
    const char* name;
    const char* description;
    float sweepStartHz;
    float sweepEndHz;
    float resonanceHard;
    float resonanceSoft;
    float noiseLevel;
    float noiseQ;
    float widthDbHard;
    float widthDbSoft;
    float driveHard;
    float driveSoft;
    float spaceSend;
    float spaceFeedback;
    float toneLevelHard;
    float toneLevelSoft;
    float outputTrim;
    int mode;  // suggested mode: 0 "Hard", 1 "Soft"
    int field; // suggested field: 0 "Full", 1 "Mono", 2 "Stereo"
    int range; // suggested range: 0 "Full", 1 "Low", 2 "Mid", 3 "High"
};

namespace FactoryPresets
{
    constexpr int numPresets = 8;

    /** The table itself, in index order. */
    extern const FactoryPreset presets[numPresets];

    /** The two modes: Hard picks the stronger member of each pair of preset numbers, Soft the gentler. */
    constexpr int hardMode = 0;
    constexpr int softMode = 1;

    /** "Hard" for 0, "Soft" for every other value. */
    const char* getModeName (int mode) noexcept;

    /** The record at the index limited to 0..7. */
    const FactoryPreset& getPreset (int index) noexcept;

    /** Clamp a preset index to the table: below 0 gives 0, above 7 gives 7. */
    constexpr int clampIndex (int index) noexcept
    {
        return index < 0 ? 0 : (index >= numPresets ? numPresets - 1 : index);
    }
}
