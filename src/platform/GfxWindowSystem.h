#pragma once
// What the window system really did with the game's window, where SDL's own
// bookkeeping can be wrong: under X with no window manager, SDL takes a
// full-screen request as granted while the X window keeps its old size.
struct SDL_Window;

namespace qv {

// The window's size as the window system has it: asked of the X server
// under X, SDL's own elsewhere. False when nothing can be read.
bool RealWindowSize(SDL_Window* window, int& width, int& height);

// The size of the window's drawable in pixels, from the same source.
bool RealDrawableSize(SDL_Window* window, int& width, int& height);

// True when a window manager will honour a full-screen request: under X, one
// that announces itself (_NET_SUPPORTING_WM_CHECK); always true elsewhere.
bool WindowManagerHonoursFullScreen(SDL_Window* window);

} // namespace qv
