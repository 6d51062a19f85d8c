#pragma once

#include "AmountAutomation.h"
#include "LoudnessMeter.h"
#include "RenderOptions.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <functional>
#include <optional>

class VexoAudioProcessor;
class RenderSource;
class Spectrogram;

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

    /** Draw the progress bar on a terminal (off when several renders share stderr). */
    bool showProgressBar = true;

    /** Measure the output's loudness (as --json or the summary ask, or for a sheet). */
    bool measureLoudness = false;

    /** Keep a spectrogram of this many columns and rows for the caller, even with no -o. */
    int analysisColumns = 0, analysisRows = 0;

    //==============================================================================
    /** What a finished render reports: the settings as they were applied, and the figures. */
    struct Report
    {
        juce::String input, output;
        juce::var settings; // an object: preset, mode, field, range, amount, block, bits, ...
        double durationSeconds = 0.0;
        std::optional<LoudnessMeter::Figures> loudness;
    };

    /** After a successful run. */
    const Report& getReport() const noexcept { return report; }

    /** After a successful run with analysisColumns set; null otherwise. */
    const Spectrogram* getAnalysis() const noexcept { return analysis.get(); }

private:
    /** What one run opens and fills in, passed from step to step. */
    struct Job;

    // The steps of run, in order; each returns the failure that ends the run, if any.
    std::optional<Failure> writeStateOnly (VexoAudioProcessor& processor);
    std::optional<Failure> openSource (Job& job);
    juce::String buildAutomation (const RenderSource& source, VexoAudioProcessor& processor, AmountAutomation& automation);
    std::optional<Failure> openOutputs (Job& job);
    std::optional<Failure> prepareProcessor (Job& job);
    void createAnalysers (Job& job);
    std::optional<Failure> renderBlocks (Job& job, const std::atomic<bool>& interrupted);
    /** One processor block: the amount set, the block processed, the analysis fed. */
    void process (Job& job, juce::AudioBuffer<float>& block, int64_t start);
    std::optional<Failure> finishOutputs (Job& job);
    void fillReport (Job& job);

    juce::var describeSettings (VexoAudioProcessor& processor, int bits) const;

    RenderOptions options;
    Report report;
    std::unique_ptr<Spectrogram> analysis;
};
