/*
 * Replaces Xlib's process-wide error handler with one that ignores protocol errors.
 */
#include "HostXErrors.h"

#include <X11/Xlib.h>

namespace
{
    int ignoreError (Display*, XErrorEvent*) { return 0; }
}

void HostXErrors::tolerate()
{
    XSetErrorHandler (ignoreError);
}
