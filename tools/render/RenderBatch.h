#pragma once

#include "RenderOptions.h"

#include <atomic>
#include <vector>

/** Several inputs rendered into one folder (-O): each input (a folder gives its WAV, AIFF and
    FLAC files) becomes an output of the same name there, and the files are rendered side by
    side on --jobs threads. Every output is named and checked before the first file starts, so
    an output that would replace an input, or two inputs claiming one output, refuses the whole
    batch. A file that fails is reported and skipped; it leaves nothing behind. */
class RenderBatch
{
public:
    struct Job
    {
        juce::String input; // as given, or the folder's path joined with the name
        juce::File output;
    };

    explicit RenderBatch (const RenderOptions& options);

    /** Lists the inputs and names the outputs; returns an empty string or why the batch is refused. */
    juce::String plan();

    const std::vector<Job>& getJobs() const noexcept { return jobs; }

    /** An output's path as reported: the folder as given on the command line, then the name. */
    juce::String getOutputName (const Job& job) const;

    /** Renders every job; returns the exit status (0 all done, 1 any failed, 130 interrupted). */
    int run (const std::atomic<bool>& interrupted);

    /** The extensions a folder is searched for. */
    static juce::StringArray getAudioExtensions() { return { ".wav", ".aif", ".aiff", ".flac" }; }

private:
    juce::String addInput (const juce::String& path);

    RenderOptions options;
    std::vector<Job> jobs;
};
