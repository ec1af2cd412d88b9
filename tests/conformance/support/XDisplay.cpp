#include "tests/conformance/support/XDisplay.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

namespace Conformance
{
namespace
{
std::atomic<int> errors{ 0 };

// Xlib's handler types, with the display and the event left opaque: the handlers only count.
using ErrorHandler = int (*) (void* display, void* event);
using IoErrorHandler = int (*) (void* display);
using SetErrorHandler = ErrorHandler (*) (ErrorHandler);
using SetIoErrorHandler = IoErrorHandler (*) (IoErrorHandler);

// The leading fields of Xlib's XErrorEvent.
struct ErrorEventHead
{
    int type;
    void* display;
    unsigned long resourceId;
    unsigned long serial;
    unsigned char errorCode;
    unsigned char requestCode;
    unsigned char minorCode;
};

constexpr unsigned char badAtom = 5;

int countError (void*, void* event)
{
    const auto* head = static_cast<const ErrorEventHead*> (event);

    if (std::getenv ("TQ_SHOW_X_ERRORS") != nullptr)
        std::fprintf (stderr, "X error %d on request %d.%d for resource 0x%lx\n", head->errorCode,
                      head->requestCode, head->minorCode, head->resourceId);

    // The framework reads and writes window properties through atoms it looked up only if they exist,
    // and passes None on when they do not (the embedding info before the embedded window has set it,
    // window-manager hints on a display without a window manager). The server answers BadAtom; nothing
    // is wrong with any window. Every other error counts.
    if (head->errorCode == badAtom && head->resourceId == 0)
        return 0;

    ++errors;
    return 0;
}

// The connection to the server is gone: nothing can be shown any more. Xlib ends the process when this
// returns; say why first.
int reportLostDisplay (void*)
{
    std::fputs ("conformance tests: the connection to the X display was lost\n", stderr);
    return 0;
}

// A function of the same Xlib the framework loads for its windows (so handlers set here are the
// process's own), or null when the library or the function is not there.
template<typename Function>
Function x11Function (const char* name)
{
    static void* const x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL);
    return x11 == nullptr ? nullptr : reinterpret_cast<Function> (dlsym (x11, name));
}
} // namespace

std::string whyNoDisplay()
{
    // Asked once: a display that answered at the start is the one every test of the run uses.
    static const std::string reason = []() -> std::string
    {
        const char* name = std::getenv ("DISPLAY");

        if (name == nullptr || name[0] == '\0')
            return "no X display: DISPLAY is not set";

        auto openDisplay = x11Function<void* (*) (const char*)> ("XOpenDisplay");
        auto closeDisplay = x11Function<int (*) (void*)> ("XCloseDisplay");

        if (openDisplay == nullptr || closeDisplay == nullptr)
            return "no X display: libX11 cannot be loaded";

        void* display = openDisplay (name);

        if (display == nullptr)
            return std::string ("no X display: the X server at DISPLAY=") + name +
                   " does not accept a connection";

        closeDisplay (display);
        return {};
    }();

    return reason;
}

bool hasDisplay()
{
    return whyNoDisplay().empty();
}

void installXErrorHandlers()
{
    static const bool installed = []
    {
        auto setErrorHandler = x11Function<SetErrorHandler> ("XSetErrorHandler");
        auto setIoErrorHandler = x11Function<SetIoErrorHandler> ("XSetIOErrorHandler");

        if (setErrorHandler == nullptr || setIoErrorHandler == nullptr)
            return false;

        setErrorHandler (countError);
        setIoErrorHandler (reportLostDisplay);
        return true;
    }();

    (void) installed;
}

int xErrorCount()
{
    return errors.load();
}
} // namespace Conformance
