#pragma once

// What a host does before it opens plug-in windows: installs an X error handler that lets the
// program go on. Without one, Xlib ends the process on the first error, and JUCE installs its
// own only in a JUCE application; on a bare X server with no window manager, asking for a
// window's WM_STATE (an atom no one has made yet) is such an error.
namespace HostXErrors
{
    void tolerate();
}
