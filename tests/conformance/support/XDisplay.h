#pragma once

#include <string>

// Windows in tests: under an X server (DISPLAY set, e.g. Xvfb) the editor is shown in real windows; on a
// headless machine it is built and painted without a desktop window.
namespace Conformance
{
// True when an X display is named and accepts a connection, so real windows can be shown.
bool hasDisplay();

// Why there is no display to show windows on (empty when there is one), for a test that needs one to say.
std::string whyNoDisplay();

// Installs X error handlers for the whole process, once; call before the first window is shown.
// The framework installs its own only for applications: in a host, an X error (a window that went away
// between two requests, say) would otherwise end the process through Xlib's default handler. Errors
// are counted instead (leaving out the framework's harmless look-ups of window properties by atoms that
// do not exist on the display).
void installXErrorHandlers();

// X errors seen since the handlers were installed.
int xErrorCount();
} // namespace Conformance
