#pragma once

#include <juce_core/juce_core.h>

/** An output that appears whole or not at all: written to a temporary file beside the target
    and renamed over it by commit(). Destroyed without commit, it leaves nothing behind. */
class PendingFile
{
public:
    /** Opens the temporary file; on failure error() says why in one line. */
    explicit PendingFile (const juce::File& target);

    bool isOpen() const noexcept { return stream != nullptr; }
    const juce::String& error() const noexcept { return failure; }
    const juce::File& getTarget() const noexcept { return target; }

    /** The stream to write to; the caller may take it over (a writer owns its stream). */
    std::unique_ptr<juce::FileOutputStream> takeStream() { return std::move (stream); }
    juce::FileOutputStream* getStream() const noexcept { return stream.get(); }

    /** True when both name one existing file: the same path, a symbolic link to it, or a hard
        link (same device and inode). An output for which this holds would replace that file. */
    static bool isSameFile (const juce::File& a, const juce::File& b);

    /** Renames the temporary file over the target; false with error() set when that fails. */
    bool commit();

private:
    juce::File target;
    juce::TemporaryFile temporary;
    std::unique_ptr<juce::FileOutputStream> stream;
    juce::String failure;
};
