#include "LaunchedApp.h"

#include <csignal>

namespace
{
    const char* pidFileName = ".launched-pid";
}

LaunchedApp::LaunchedApp (const juce::StringArray& command)
{
    home.getFile().createDirectory();

    // The shell notes its process id and becomes the program; its output goes to a file, so no
    // pipe fills up and stalls it, and a failing test can show it.
    juce::StringArray line { "sh", "-c", "echo $$ > \"$0\" && exec \"$@\" > \"$0.out\" 2>&1", home.getFile().getChildFile (pidFileName).getFullPathName(),
                             "env", "-u", "XDG_CONFIG_HOME", "-u", "XDG_DATA_HOME",
                             "HOME=" + home.getFile().getFullPathName(), "VEXO_UPDATE_CHECK=off" };
    line.addArray (command);
    process.start (line, 0);
}

LaunchedApp::~LaunchedApp()
{
    // Comes before the deletion, as stop() reads the id from that folder.
    stop (2000);
    home.getFile().deleteRecursively();
}

bool LaunchedApp::stop (int graceMs)
{
    if (! process.isRunning())
        return true;

    // exec keeps the shell's id, so it is the program's own. A missing file reads as 0, which
    // kill() would take as the test's whole process group.
    const int pid = home.getFile().getChildFile (pidFileName).loadFileAsString().trim().getIntValue();
    if (pid > 0)
        ::kill (pid, SIGTERM);

    if (process.waitForProcessToFinish (graceMs))
        return true;

    process.kill();
    return false;
}

juce::String LaunchedApp::output (int maxChars) const
{
    const auto all = home.getFile().getChildFile (juce::String (pidFileName) + ".out").loadFileAsString();
    return all.length() > maxChars ? all.substring (all.length() - maxChars) : all;
}

bool LaunchedApp::waitForExit (int timeoutMs)
{
    return process.waitForProcessToFinish (timeoutMs);
}
