/*
 * Checks the target, then opens a temporary file for it; on any failure the reason is kept and
 * stream stays null. commit() flushes, closes and renames, in that order. A caller that took the
 * stream over must have finished and closed it before commit(), which then only renames.
 */
#include "PendingFile.h"

#include <sys/stat.h>

PendingFile::PendingFile (const juce::File& file)
    : target (file),
      temporary (file, juce::TemporaryFile::useHiddenFile)
{
    if (target.isDirectory())
    {
        failure = "cannot write " + target.getFullPathName() + ": it is a folder";
        return;
    }

    if (! target.getParentDirectory().isDirectory())
    {
        failure = "cannot write " + target.getFullPathName() + ": no such folder";
        return;
    }

    auto s = std::make_unique<juce::FileOutputStream> (temporary.getFile());
    if (s->failedToOpen())
    {
        const auto reason = s->getStatus().getErrorMessage();
        failure = "cannot write " + target.getFullPathName() + (reason.isNotEmpty() ? ": " + reason : juce::String());
        return;
    }

    // Handed over only once it has opened, so a non-null stream means the file can be written to.
    stream = std::move (s);
}

bool PendingFile::commit()
{
    if (stream != nullptr)
    {
        // Buffered bytes may fail only when they reach the disk, so the status is read after the
        // flush; otherwise a truncated file could replace the target.
        stream->flush();
        if (stream->getStatus().failed())
        {
            failure = "cannot write " + target.getFullPathName() + ": " + stream->getStatus().getErrorMessage();
            return false;
        }
        stream.reset();
    }

    if (! temporary.overwriteTargetFileWithTemporary())
    {
        failure = "cannot write " + target.getFullPathName() + ": renaming the temporary file failed";
        return false;
    }
    return true;
}

bool PendingFile::isSameFile (const juce::File& a, const juce::File& b)
{
    // stat() follows symbolic links. It fails for a path that does not exist, so an output yet to
    // be created never matches.
    struct stat sa = {};
    struct stat sb = {};
    return stat (a.getFullPathName().toRawUTF8(), &sa) == 0 && stat (b.getFullPathName().toRawUTF8(), &sb) == 0
           && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}
