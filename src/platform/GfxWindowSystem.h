#pragma once
// What the window system really did with the game's window, where SDL's own
// bookkeeping can be wrong: under X with no window manager, SDL takes a
// full-screen request as granted while the X window keeps its old size.
struct SDL_Window;
union SDL_Event;

namespace qv {

// The window's size as the window system has it: asked of the X server
// under X, SDL's own elsewhere. False when nothing can be read.
bool RealWindowSize(SDL_Window* window, int& width, int& height);

// The size of the window's drawable in pixels, from the same source.
bool RealDrawableSize(SDL_Window* window, int& width, int& height);

// True when a window manager will honour a full-screen request: under X, one
// that announces itself (_NET_SUPPORTING_WM_CHECK); always true elsewhere.
bool WindowManagerHonoursFullScreen(SDL_Window* window);

// Whether anybody can see the frames a window would show. Nobody sees a
// window that is hidden, minimised, covered whole or destroyed; an expose
// means some of it shows again.
class TWindowView {
public:
    enum class TChange { Shown, Hidden, Minimised, Restored, Exposed, Covered, Uncovered, Destroyed };
    void Note(TChange change);
    bool Seen() const { return !Hidden && !Minimised && !Covered && !Destroyed; }
    bool Gone() const { return Destroyed; }

private:
    bool Hidden = false;
    bool Minimised = false;
    bool Covered = false;
    bool Destroyed = false;
};

// From the window's first showing on: the X events SDL does not act on come
// as SDL_SYSWMEVENT (the window destroyed, covered, its manager's state), and
// the X error handlers are the program's own (below). Nothing elsewhere.
void WatchWindowSystem(SDL_Window* window);

// What one event says of the window beyond SDL's own window events.
enum class TWindowSystemNews { Nothing, Destroyed, Covered, Uncovered, ManagerState };
TWindowSystemNews ReadWindowSystemEvent(const SDL_Event& event, SDL_Window* window);

// An X error has named the window as one that no longer exists.
bool WindowReportedGone(SDL_Window* window);

// The window manager holds the window's size itself: full screen or
// maximised both ways (_NET_WM_STATE), whatever size the window asked for.
bool WindowManagerHoldsSize(SDL_Window* window);

// Fixed: the window keeps Width x Height and offers no resize; else the
// window manager may give it any size.
void FixWindowSize(SDL_Window* window, bool fixed, int width, int height);

} // namespace qv
