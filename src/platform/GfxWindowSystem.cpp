#include "platform/GfxWindowSystem.h"

#include "platform/Application.h"
#include "platform/Log.h"

#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xutil.h>
#endif

#include <unistd.h>

#include <string>
#include <vector>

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

// The 32-bit items of a window's property of the type given, at most Most.
std::vector<unsigned long> PropertyItems(Display* display, Window on, Atom property, Atom type, long most)
{
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> items;
    if (XGetWindowProperty(display, on, property, 0, most, False, type, &actual, &format, &count, &after, &data) ==
            Success &&
        actual == type && format == 32 && data) {
        // Xlib hands 32-bit items over as longs.
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        items.assign(values, values + count);
    }
    if (data) XFree(data);
    return items;
}

// The window a property names, or 0.
Window WindowProperty(Display* display, Window on, Atom property)
{
    const std::vector<unsigned long> items = PropertyItems(display, on, property, XA_WINDOW, 1);
    return items.size() == 1 ? items[0] : 0;
}

// The game's window, as the error handler sees it; and whether an error has
// named it as gone.
volatile Window Watched = 0;
volatile bool WatchedGone = false;

// Xlib's own handler ends the program on any error: a window destroyed from
// outside would take the player's progress with it. An error is logged (the
// first few) and the program goes on.
int OnXError(Display* display, XErrorEvent* error)
{
    if ((error->error_code == BadWindow || error->error_code == BadDrawable) && Watched != 0 &&
        error->resourceid == Watched)
        WatchedGone = true;
    static int logged = 0;
    constexpr int MostLogged = 8;
    if (logged < MostLogged) {
        char text[256] = {};
        XGetErrorText(display, error->error_code, text, sizeof text);
        LogWarning(std::string("X error: ") + text + " (request " + std::to_string(error->request_code) + "." +
                   std::to_string(error->minor_code) + ", resource " + std::to_string(error->resourceid) + ")" +
                   (++logged == MostLogged ? "; later X errors are not logged" : ""));
    }
    return 0;
}

// The connection to the display is gone (the server ended, or killed the
// game's connection). Xlib must not be entered again, and this must not
// return into it: the exit's save runs and the process ends here.
int OnXIOError(Display*)
{
    static volatile bool ending = false;
    if (!ending) {
        ending = true;
        Application().EndOnLostDisplay();
    }
    _exit(0);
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

void TWindowView::Note(TChange change)
{
    switch (change) {
    case TChange::Shown: Hidden = false; break;
    case TChange::Hidden: Hidden = true; break;
    case TChange::Minimised: Minimised = true; break;
    case TChange::Restored: Minimised = false; break;
    case TChange::Exposed:
        // Whatever was said before, part of it shows now.
        Hidden = Minimised = Covered = false;
        break;
    case TChange::Covered: Covered = true; break;
    case TChange::Uncovered: Covered = false; break;
    case TChange::Destroyed: Destroyed = true; break;
    }
}

void WatchWindowSystem(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* display = nullptr;
    Window xwindow = 0;
    if (!X11Handles(window, display, xwindow)) return;
    Watched = xwindow;
    WatchedGone = false;
    static bool installed = false;
    if (!installed) {
        installed = true;
        XSetErrorHandler(OnXError);
        XSetIOErrorHandler(OnXIOError);
    }
    // SDL asks for no visibility events; they tell a window covered whole.
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, xwindow, &attributes) != 0)
        XSelectInput(display, xwindow, attributes.your_event_mask | VisibilityChangeMask);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
#else
    (void)window;
#endif
}

TWindowSystemNews ReadWindowSystemEvent(const SDL_Event& event, SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return TWindowSystemNews::Nothing;
    Display* display = nullptr;
    Window xwindow = 0;
    if (!X11Handles(window, display, xwindow)) return TWindowSystemNews::Nothing;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    switch (x.type) {
    case DestroyNotify:
        if (x.xdestroywindow.window == xwindow) return TWindowSystemNews::Destroyed;
        break;
    case VisibilityNotify:
        if (x.xvisibility.window == xwindow)
            return x.xvisibility.state == VisibilityFullyObscured ? TWindowSystemNews::Covered
                                                                  : TWindowSystemNews::Uncovered;
        break;
    case PropertyNotify:
        if (x.xproperty.window == xwindow && x.xproperty.atom == XInternAtom(display, "_NET_WM_STATE", True))
            return TWindowSystemNews::ManagerState;
        break;
    default: break;
    }
#else
    (void)event;
    (void)window;
#endif
    return TWindowSystemNews::Nothing;
}

bool WindowReportedGone(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* display = nullptr;
    Window xwindow = 0;
    return WatchedGone && X11Handles(window, display, xwindow) && xwindow == Watched;
#else
    (void)window;
    return false;
#endif
}

bool WindowManagerHoldsSize(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* display = nullptr;
    Window xwindow = 0;
    if (!X11Handles(window, display, xwindow)) return false;
    const Atom state = XInternAtom(display, "_NET_WM_STATE", True);
    if (state == None) return false;
    const Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
    const Atom tall = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", True);
    const Atom wide = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", True);
    bool full = false, maxTall = false, maxWide = false;
    for (const unsigned long atom : PropertyItems(display, xwindow, state, XA_ATOM, 64)) {
        full = full || (fullscreen != None && atom == fullscreen);
        maxTall = maxTall || (tall != None && atom == tall);
        maxWide = maxWide || (wide != None && atom == wide);
    }
    return full || (maxTall && maxWide);
#else
    (void)window;
    return false;
#endif
}

void FixWindowSize(SDL_Window* window, bool fixed, int width, int height)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* display = nullptr;
    Window xwindow = 0;
    if (!X11Handles(window, display, xwindow)) return;
    XSizeHints* hints = XAllocSizeHints();
    if (!hints) return;
    long supplied = 0;
    if (XGetWMNormalHints(display, xwindow, hints, &supplied) == 0) hints->flags = 0;
    if (fixed && width > 0 && height > 0) {
        hints->flags |= PMinSize | PMaxSize;
        hints->min_width = hints->max_width = width;
        hints->min_height = hints->max_height = height;
    } else {
        // A manager keeps a window to its bounds even in full screen.
        hints->flags &= ~(PMinSize | PMaxSize);
    }
    XSetWMNormalHints(display, xwindow, hints);
    XFree(hints);
    XFlush(display);
#else
    (void)window;
    (void)fixed;
    (void)width;
    (void)height;
#endif
}

} // namespace qv
