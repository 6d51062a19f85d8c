/*
 * Renders many files into one folder in two stages. plan() expands folders into jobs, names each
 * output and refuses the batch on a conflict before it creates the folder; run() works through
 * those jobs, so plan() has to succeed first. Worker threads share an atomic job counter, and each
 * job gets its own Renderer and its own copy of the options. Results pass through one locked
 * report step that restores input order, and the exit status is worked out once the threads are
 * joined.
 */
#include "RenderBatch.h"

#include "PendingFile.h"
#include "RenderReport.h"
#include "Renderer.h"

#include <iostream>
#include <mutex>
#include <thread>

namespace
{
    juce::File resolve (const juce::String& path)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }

    /** The outcome of one job, handed from its thread to the reporting in input order. */
    struct Outcome
    {
        // done means the job has ended in whatever way, success or not; the reporting waits on it.
        bool done = false, failed = false, interrupted = false;
        juce::String json;
    };
}

RenderBatch::RenderBatch (const RenderOptions& o) : options (o) {}

juce::String RenderBatch::addInput (const juce::String& path)
{
    const auto file = resolve (path);
    if (! file.isDirectory())
    {
        // A path that is not a folder is taken without checking that it exists, so a missing file
        // does not refuse the batch here.
        jobs.push_back ({ path, {} });
        return {};
    }

    // A folder's audio files in name order; hidden files (our own temporary outputs among
    // them) are not inputs. Links that lead nowhere are listed, to be reported, not skipped.
    juce::Array<juce::File> found;
    // Subfolders are not searched. The extension matches in either case, so "A.WAV" counts.
    for (const auto& entry : juce::RangedDirectoryIterator (file, false, "*", juce::File::findFiles | juce::File::ignoreHiddenFiles))
        if (getAudioExtensions().contains (entry.getFile().getFileExtension(), true))
            found.add (entry.getFile());

    if (found.isEmpty())
        return "no WAV, AIFF or FLAC files in " + path;

    found.sort();
    for (const auto& f : found)
        jobs.push_back ({ path.trimCharactersAtEnd ("/") + "/" + f.getFileName(), {} });
    return {};
}

juce::String RenderBatch::plan()
{
    jobs.clear();
    for (const auto& path : options.inputs)
        if (auto error = addInput (path); error.isNotEmpty())
            return error;

    const auto folder = resolve (options.outputFolder);
    if (folder.existsAsFile())
        return "-O " + options.outputFolder + " is a file, not a folder";

    for (auto& job : jobs)
    {
        const auto input = resolve (job.input);
        // With --format flac, "take.wav" becomes "take.flac"; otherwise getFileExtension() already
        // brings its dot.
        const auto extension = options.format.isNotEmpty() ? "." + options.format : input.getFileExtension();
        job.output = folder.getChildFile (input.getFileNameWithoutExtension() + extension);
    }

    // Nothing starts unless every output is safe: no output may replace any input (by name or
    // through a link), and no two inputs may write the same output.
    for (size_t i = 0; i < jobs.size(); ++i)
    {
        // The job's own input is compared too, so rendering a file into its own folder under the
        // same name is refused.
        for (const auto& other : jobs)
            if (jobs[i].output == resolve (other.input) || PendingFile::isSameFile (jobs[i].output, resolve (other.input)))
                return "refusing to start: " + jobs[i].output.getFullPathName() + " would replace the input " + other.input;

        // Looking only at earlier jobs still covers each pair once. "a/kick.wav" and "b/kick.wav"
        // collide here.
        for (size_t j = 0; j < i; ++j)
            if (jobs[j].output == jobs[i].output)
                return "refusing to start: " + jobs[j].input + " and " + jobs[i].input + " would both write "
                       + jobs[i].output.getFullPathName();
    }

    // Created last, so a batch refused by the checks above leaves no new folder.
    if (! folder.isDirectory() && ! folder.createDirectory())
        return "cannot create the folder " + options.outputFolder;
    return {};
}

juce::String RenderBatch::getOutputName (const Job& job) const
{
    // As the user would write it: the folder as given, then the name.
    auto folder = options.outputFolder;
    while (folder.length() > 1 && folder.endsWithChar ('/'))
        folder = folder.dropLastCharacters (1);
    return (folder == "/" ? folder : folder + "/") + job.output.getFileName();
}

int RenderBatch::run (const std::atomic<bool>& interrupted)
{
    std::vector<Outcome> outcomes (jobs.size());
    std::mutex reportLock;
    size_t nextToReport = 0;
    std::atomic<size_t> nextJob { 0 };

    // JSON lines go out in input order, each as soon as every input before it is finished.
    const auto report = [&] (size_t index, Outcome outcome) {
        const std::lock_guard<std::mutex> lock (reportLock);
        outcomes[index] = std::move (outcome);
        // If job 2 ends first its line waits, and the call that brings in the last of jobs 0 and 1
        // prints it too. A failed job has no line but still counts as done, so it does not hold up
        // the rest.
        for (; nextToReport < outcomes.size() && outcomes[nextToReport].done; ++nextToReport)
            if (outcomes[nextToReport].json.isNotEmpty())
                std::cout << outcomes[nextToReport].json << std::endl;
    };

    const auto worker = [&] {
        for (size_t index = nextJob++; index < jobs.size(); index = nextJob++)
        {
            Outcome outcome;
            outcome.done = true;
            if (interrupted.load())
            {
                // Jobs left over after an interruption are still reported one by one, which is how
                // run() learns that they were not rendered.
                outcome.interrupted = true;
                report (index, std::move (outcome));
                continue;
            }

            auto single = options;
            single.outputFolder = {};
            single.input = jobs[index].input;
            single.inputs = { jobs[index].input };
            single.output = getOutputName (jobs[index]);

            Renderer renderer (single);
            renderer.showProgressBar = false;
            renderer.measureLoudness = options.json;

            if (auto failure = renderer.run (interrupted))
            {
                outcome.interrupted = failure->exitCode == Renderer::interruptedExitCode;
                outcome.failed = ! outcome.interrupted;
                if (outcome.failed)
                    std::cerr << ("vexo1-render: " + failure->message + "\n").toRawUTF8() << std::flush;
            }
            else if (options.json)
            {
                auto r = renderer.getReport();
                r.input = jobs[index].input;
                outcome.json = RenderReport::toJson (r);
            }
            report (index, std::move (outcome));
        }
    };

    // There are no more threads than jobs, so 3 files on 8 cores use 3.
    const auto threads = (size_t) juce::jlimit (1, (int) juce::jmax ((size_t) 1, jobs.size()), options.getJobCount());
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread works as well.
    for (size_t i = 1; i < threads; ++i)
        pool.emplace_back (worker);
    worker();
    // Once the threads are joined, the outcomes can be read below without the lock.
    for (auto& t : pool)
        t.join();

    juce::StringArray failed;
    bool stopped = false;
    for (size_t i = 0; i < jobs.size(); ++i)
    {
        if (outcomes[i].failed)
            failed.add (jobs[i].input);
        stopped = stopped || outcomes[i].interrupted;
    }

    if (! failed.isEmpty())
        std::cerr << "vexo1-render: " << failed.size() << " of " << (int) jobs.size() << " files failed: "
                  << failed.joinIntoString (", ") << "\n";
    // An interruption outranks failures in the exit status.
    if (stopped)
        return Renderer::interruptedExitCode;
    return failed.isEmpty() ? 0 : 1;
}
