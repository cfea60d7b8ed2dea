#include "platform/GfxWindowSystem.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace qv {

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
bool X11Handles(SDL_Window* window, Display*& display, Window& xwindow)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
    display = info.info.x11.display;
    xwindow = info.info.x11.window;
    return display != nullptr && xwindow != 0;
}

// An X error while the stale-manager test runs (a window that has gone)
// must not end the program, as the default handler would.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// The window a property names, or 0.
Window WindowProperty(Display* display, Window on, Atom property)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window found = 0;
    if (XGetWindowProperty(display, on, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        type == XA_WINDOW && format == 32 && count == 1 && data)
        found = *reinterpret_cast<Window*>(data);
    if (data) XFree(data);
    return found;
}
#endif

} // namespace

bool RealWindowSize(SDL_Window* window, int& width, int& height)
{
    if (!window) return false;
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* display = nullptr;
    Window xwindow = 0;
    if (X11Handles(window, display, xwindow)) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, xwindow, &attributes) != 0 && attributes.width > 0 && attributes.height > 0) {
            width = attributes.width;
            height = attributes.height;
            return true;
        }
    }
#endif
    SDL_GetWindowSize(window, &width, &height);
    return width > 0 && height > 0;
}

bool RealDrawableSize(SDL_Window* window, int& width, int& height)
{
    if (!window) return false;
#if defined(SDL_VIDEO_DRIVER_X11)
    // An X window's drawable is the window itself, pixel for pixel.
    Display* display = nullptr;
    Window xwindow = 0;
    if (X11Handles(window, display, xwindow)) return RealWindowSize(window, width, height);
#endif
    SDL_GL_GetDrawableSize(window, &width, &height);
    return width > 0 && height > 0;
}

bool WindowManagerHonoursFullScreen(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* display = nullptr;
    Window xwindow = 0;
    if (!X11Handles(window, display, xwindow)) return true;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    // The root names the manager's own window, which names itself; a manager
    // that has gone leaves a stale name on the root only.
    const Window manager = WindowProperty(display, DefaultRootWindow(display), check);
    if (manager == 0) return false;
    XSync(display, False);
    const auto previous = XSetErrorHandler(IgnoreXError);
    const bool alive = WindowProperty(display, manager, check) == manager;
    XSync(display, False);
    XSetErrorHandler(previous);
    return alive;
#else
    (void)window;
    return true;
#endif
}

} // namespace qv
