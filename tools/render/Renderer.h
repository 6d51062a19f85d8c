#pragma once

#include "AmountAutomation.h"
#include "RenderOptions.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <functional>
#include <optional>

class VexoAudioProcessor;
class RenderSource;

/** The render job: opens the input and every output first, drives the plug-in's own
    processor block by block with the amount set before each block (decoding ahead and
    encoding behind on threads of their own), then renames the outputs into place. Any
    failure leaves no output behind. */
class Renderer
{
public:
    struct Failure
    {
        juce::String message;
        int exitCode = 1;
    };

    explicit Renderer (const RenderOptions& options);
    ~Renderer();

    /** Runs the job; returns nothing on success. */
    std::optional<Failure> run (const std::atomic<bool>& interrupted);

    /** The exit status for an interrupted render (128 + SIGINT). */
    static constexpr int interruptedExitCode = 130;

    /** Called with the format manager before anything is opened, to add formats beside WAV,
        AIFF and FLAC (the tests add one whose reader or writer fails at a chosen sample). */
    std::function<void (juce::AudioFormatManager&)> addFormats;

private:
    juce::String buildAutomation (const RenderSource& source, VexoAudioProcessor& processor, AmountAutomation& automation);

    RenderOptions options;
};
