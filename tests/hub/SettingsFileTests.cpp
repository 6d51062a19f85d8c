// The data folder and the settings file: what reads as hover help off, what falls back to on,
// files that are huge or not text, and writes into folders that refuse them.

#include "HubTestSupport.h"

#include "hub/AppDataPaths.h"
#include "hub/SettingsFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace
{
    /** The bytes this process has read so far, as the kernel counts every read. */
    juce::int64 bytesReadByThisProcess()
    {
        for (const auto& line : juce::StringArray::fromLines (juce::File ("/proc/self/io").loadFileAsString()))
            if (line.startsWith ("rchar:"))
                return line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();
        return -1;
    }

    using TestSupport::TemporaryHome;

    bool writeBytes (const juce::File& file, const void* data, size_t size)
    {
        file.deleteFile();
        juce::FileOutputStream stream (file);
        return stream.openedOk() && stream.write (data, size);
    }
}

TEST (SettingsFile, DataFolderIsTheCompanyAndProductBelowTheUsersApplicationData)
{
    TemporaryHome home;
    const auto folder = AppDataPaths::getPluginDataDirectory();

    EXPECT_EQ (folder, home.temporary.folder.getChildFile (".config/KELMAR/Vexo1"));
    EXPECT_FALSE (folder.exists());
    EXPECT_EQ (SettingsFile::getDefaultFile(), folder.getChildFile ("settings.json"));

    // The first change creates both folders and the file.
    EXPECT_TRUE (SettingsFile::readHoverHelpEnabled());
    SettingsFile::writeHoverHelpEnabled (false);
    EXPECT_TRUE (folder.getChildFile ("settings.json").existsAsFile());
    EXPECT_FALSE (SettingsFile::readHoverHelpEnabled());
}

TEST (SettingsFile, TooltipsTable)
{
    HubTestSupport::TemporaryFolder temporary;
    const auto file = temporary.folder.getChildFile ("settings.json");

    struct Case
    {
        const char* content;
        bool enabled;
    };
    const Case cases[] = {
        { R"({"tooltips": false})", false },
        { R"({"tooltips": true})", true },
        { R"({"tooltips": "false"})", false },
        { R"({"tooltips": " FALSE "})", false },
        { R"({"tooltips": "False"})", false },
        { R"({"tooltips": "\tfalse\n"})", false },
        { R"({"tooltips": "true"})", true },
        { R"({"tooltips": "no"})", true },
        { R"({"tooltips": "off"})", true },
        { R"({"tooltips": "fals"})", true },
        { R"({"tooltips": ""})", true },
        { R"({"tooltips": 0})", true },
        { R"({"tooltips": 0.0})", true },
        { R"({"tooltips": null})", true },
        { R"({"tooltips": [false]})", true },
        { R"({"tooltips": {"value": false}})", true },
        { R"({"hoverHelp": false})", true },
        { R"({"Tooltips": false})", true },
        { R"({})", true },
        { R"({"other": 1, "tooltips": false, "more": [1, 2]})", false },
        { "\xef\xbb\xbf{\"tooltips\": false}", false },
        { "  {\"tooltips\": false}\n\n", false },
        { "", true },
        { "   ", true },
        { "not json at all", true },
        { R"({"tooltips": false)", true },
        { "false", true },
        { R"("false")", true },
        { R"([{"tooltips": false}])", true },
        { "null", true },
        { "{\"tooltips\": false, \"name\": \"\xff\xfe\"}", true },
        { "{\"tooltips\": \"f\xc3\x28lse\"}", true },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (writeBytes (file, c.content, strlen (c.content)));
        EXPECT_EQ (SettingsFile::readHoverHelpEnabled (file), c.enabled) << "content: " << c.content;
    }

    // UTF-16 is not the settings file's encoding.
    const char utf16[] = "\xff\xfe{\0\"\0t\0o\0o\0l\0t\0i\0p\0s\0\"\0:\0f\0a\0l\0s\0e\0}\0";
    ASSERT_TRUE (writeBytes (file, utf16, sizeof (utf16) - 1));
    EXPECT_TRUE (SettingsFile::readHoverHelpEnabled (file));
}

TEST (SettingsFile, MissingEmptyPathsAndFoldersReadAsOn)
{
    HubTestSupport::TemporaryFolder temporary;

    EXPECT_TRUE (SettingsFile::readHoverHelpEnabled (temporary.folder.getChildFile ("settings.json")));
    EXPECT_TRUE (SettingsFile::readHoverHelpEnabled (juce::File()));

    const auto folder = temporary.folder.getChildFile ("settings.json");
    ASSERT_TRUE (folder.createDirectory());
    EXPECT_TRUE (SettingsFile::readHoverHelpEnabled (folder));

    // Writing where a folder stands fails quietly and leaves the folder.
    SettingsFile::writeHoverHelpEnabled (false, folder);
    EXPECT_TRUE (folder.isDirectory());
}

TEST (SettingsFile, HugeSparseFileIsNotReadWhole)
{
    HubTestSupport::TemporaryFolder temporary;
    const auto file = temporary.folder.getChildFile ("settings.json");
    const char start[] = R"({"tooltips": false, "pad": ")";

    ASSERT_TRUE (writeBytes (file, start, sizeof (start) - 1));
    ASSERT_EQ (truncate (file.getFullPathName().toRawUTF8(), 300 * 1024 * 1024), 0);

    // What was read is counted by the kernel, not timed: at most the cap, never 300 MB.
    const auto readBefore = bytesReadByThisProcess();
    EXPECT_TRUE (SettingsFile::readHoverHelpEnabled (file));
    EXPECT_LE (bytesReadByThisProcess() - readBefore, (juce::int64) SettingsFile::maxReadBytes + 4096);

    // Just over the cap is already too big; just under is read.
    std::string body = R"({"tooltips": false, "pad": ")";
    body.append ((size_t) SettingsFile::maxReadBytes - body.size() - 2, 'x');
    body += "\"}";
    ASSERT_TRUE (writeBytes (file, body.data(), body.size()));
    EXPECT_FALSE (SettingsFile::readHoverHelpEnabled (file));

    body.insert (body.size() - 2, "x");
    ASSERT_TRUE (writeBytes (file, body.data(), body.size()));
    EXPECT_TRUE (SettingsFile::readHoverHelpEnabled (file));
}

TEST (SettingsFile, WritesOneLineOfJsonAndReplacesEverythingElse)
{
    HubTestSupport::TemporaryFolder temporary;
    const auto file = temporary.folder.getChildFile ("a/b/settings.json");

    SettingsFile::writeHoverHelpEnabled (false, file);
    EXPECT_EQ (file.loadFileAsString(), R"({"tooltips": false})");
    EXPECT_FALSE (SettingsFile::readHoverHelpEnabled (file));

    ASSERT_TRUE (file.replaceWithText (R"({"theme": "dark", "tooltips": false})"));
    SettingsFile::writeHoverHelpEnabled (true, file);
    EXPECT_EQ (file.loadFileAsString(), R"({"tooltips": true})");

    // No temporary file is left beside it.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST (SettingsFile, WriteIntoAFolderThatRefusesItFailsSilently)
{
    HubTestSupport::TemporaryFolder temporary;

    // A folder without write permission (root may still write there).
    const auto locked = temporary.folder.getChildFile ("locked");
    ASSERT_TRUE (locked.createDirectory());
    const auto file = locked.getChildFile ("settings.json");
    ASSERT_TRUE (file.replaceWithText (R"({"tooltips": true})"));
    ASSERT_TRUE (locked.setReadOnly (true));

    SettingsFile::writeHoverHelpEnabled (false, file);

    if (geteuid() != 0)
    {
        EXPECT_EQ (file.loadFileAsString(), R"({"tooltips": true})");
    }

    locked.setReadOnly (false);

    // A parent that is a file, and a folder of the kernel that nobody may write to.
    const auto plainFile = temporary.folder.getChildFile ("plain");
    ASSERT_TRUE (plainFile.replaceWithText ("x"));
    SettingsFile::writeHoverHelpEnabled (false, plainFile.getChildFile ("Vexo1/settings.json"));
    EXPECT_EQ (plainFile.loadFileAsString(), "x");

    const auto kernel = juce::File ("/proc/self/vexo-settings/settings.json");
    SettingsFile::writeHoverHelpEnabled (false, kernel);
    EXPECT_FALSE (kernel.exists());
    EXPECT_TRUE (SettingsFile::readHoverHelpEnabled (kernel));
}
