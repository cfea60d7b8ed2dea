/*
 * Owns the game's SDL window and OpenGL 3.3 context and draws each frame into an off-screen back
 * buffer of the configured size, which is then scaled onto the window with its proportions kept.
 * Initialize builds everything in order and Finalize takes it down again, also from a
 * half-finished start. A frame runs through BeginScene, Clear, the caller's drawing, EndScene and
 * Present. Meanwhile an event watch keeps the window's size, visibility and full-screen state
 * current, and these decide whether a frame is drawn and where the picture lies.
 */
#include "platform/GfxDevice.h"

#include "platform/GfxGLCanvas.h"
#include "platform/GfxGLTextures.h"
#include "platform/GfxWindowSystem.h"
#include "platform/Log.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t MaxBackBuffer = 8192;

// Both limits are inclusive: 8192 x 1 passes, while 8193 or 0 on either side is refused.
bool ValidSize(int32_t w, int32_t h) { return w > 0 && h > 0 && w <= MaxBackBuffer && h <= MaxBackBuffer; }

// Keeps the letterbox right whenever the window or its display changes,
// and knows whether anybody sees the window, whoever reads the events.
int SDLCALL WatchWindow(void* data, SDL_Event* event)
{
    // The pointer is the device itself, so the watch must be taken off before the device dies;
    // Finalize does that. SDL ignores what a watch returns.
    static_cast<TGfxDevice*>(data)->WindowEvent(*event);
    return 0;
}

// SDL's video and its OpenGL library start once and stay for the life of the
// process: a device that is finalised and made again (a test, a failed
// start) does not reload the driver, and the driver's own allocations stay
// attributed to it until exit.
bool StartVideo()
{
    static bool glLoaded = false;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        // Not up yet, or shut down by someone since: the library goes with it.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        glLoaded = false;
    }
    // When loading fails, video stays up and the flag stays false, so the next call tries only the
    // library again.
    if (!glLoaded) {
        if (SDL_GL_LoadLibrary(nullptr) != 0) return false;
        glLoaded = true;
    }
    return true;
}

} // namespace

// The smaller of the two ratios wins, so the whole picture fits, and the spare room is split
// evenly. An 800 x 600 picture in a 1920 x 1080 window has ratios 2.4 and 1.8: the scale is 1.8,
// the picture 1440 x 1080, OffsetX 240 and OffsetY 0. A size of zero or less gives the default box
// and avoids a division by zero.
TLetterbox qv::FitLetterbox(int32_t windowW, int32_t windowH, int32_t logicalW, int32_t logicalH)
{
    TLetterbox box;
    if (windowW <= 0 || windowH <= 0 || logicalW <= 0 || logicalH <= 0) return box;
    const float sx = static_cast<float>(windowW) / static_cast<float>(logicalW);
    const float sy = static_cast<float>(windowH) / static_cast<float>(logicalH);
    box.Scale = std::min(sx, sy);
    box.OffsetX = (static_cast<float>(windowW) - static_cast<float>(logicalW) * box.Scale) * 0.5f;
    box.OffsetY = (static_cast<float>(windowH) - static_cast<float>(logicalH) * box.Scale) * 0.5f;
    return box;
}

struct TGfxDevice::Impl {
    SDL_Window* Window = nullptr;
    SDL_GLContext Context = nullptr;
    bool Watching = false;
    // Full screen where no window manager makes it so: the window itself
    // covers its display, without a border.
    bool Covering = false;
    // The window manager has made the window full screen (or maximised) on
    // its own, and its size hints are lifted meanwhile.
    bool SizeHeld = false;
    qv::TWindowView View;
    // The window and its drawable as the window system has them.
    int32_t WindowW = 0;
    // These four keep their last known values when the window system cannot give new ones; see
    // UpdateLetterbox.
    int32_t WindowH = 0;
    int32_t DrawableW = 0;
    int32_t DrawableH = 0;
    double RefreshSeconds = 1.0 / 60.0;
    GLuint Fbo = 0;
    GLuint ColorBuffer = 0;
    // The size of the buffer that exists now, 0 x 0 when there is none. Drawing goes by this
    // rather than by Params.
    int32_t BufferW = 0;
    int32_t BufferH = 0;
    TGfxGLCanvas Canvas;
    TGfxGLTextureFactory Factory;

    void MakeCurrent() const
    {
        // Switching contexts is costly, so it is skipped when ours is current already.
        if (Window && Context && SDL_GL_GetCurrentContext() != Context) SDL_GL_MakeCurrent(Window, Context);
    }

    void ReleaseBackBuffer()
    {
        // Needs the context current. The names are zeroed afterwards, so a second call deletes
        // nothing.
        if (Fbo) glDeleteFramebuffers(1, &Fbo);
        if (ColorBuffer) glDeleteRenderbuffers(1, &ColorBuffer);
        Fbo = ColorBuffer = 0;
        BufferW = BufferH = 0;
    }

    bool MakeBackBuffer(int32_t w, int32_t h)
    {
        // A buffer of the right size is kept with its picture, so a change of title or mode alone
        // does not wipe it.
        if (Fbo && w == BufferW && h == BufferH) return true;
        // The old buffer goes before the new one is tried; on failure there is none, and the
        // caller has to make one again if it wants to go on drawing.
        ReleaseBackBuffer();
        glGenRenderbuffers(1, &ColorBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, ColorBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glGenFramebuffers(1, &Fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, Fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, ColorBuffer);
        const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (!ok) {
            ReleaseBackBuffer();
            return false;
        }
        BufferW = w;
        BufferH = h;
        // Fresh storage holds undefined pixels, so it is cleared to transparent black before
        // anything can show it. The new buffer is left bound.
        glViewport(0, 0, w, h);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        return true;
    }
};

// The lists take addresses inside the Impl, so P has to be constructed before them and must stay
// in place as long as they use it.
TGfxDevice::TGfxDevice()
    : P(std::make_unique<Impl>()), ImageList(&P->Factory), FontList(&ImageList, &P->Canvas)
{
    ImageList.OnResolveFailed = [this](const std::string& name) { RaiseResolveFailed(name); };
    FontList.OnResolveFailed = [this](const std::string& name) { RaiseResolveFailed(name); };
}

TGfxDevice::~TGfxDevice() { Finalize(); }

void TGfxDevice::RaiseResolveFailed(const std::string& name)
{
    // The handler is looked up when a name fails, so one assigned after construction is still
    // called.
    if (SymbolUnresolvedEvent) SymbolUnresolvedEvent(*this, name);
}

// The context is the mark of a started device. It exists before the rest of Initialize is done, so
// this is already true while the later steps and the created event run.
bool TGfxDevice::Initialized() const { return P->Context != nullptr; }

TGfxCanvas& TGfxDevice::Canvas() { return P->Canvas; }

int32_t TGfxDevice::DrawCalls() const { return P->Canvas.DrawCalls(); }

// 0 stands for no window; SDL's own window ids start at 1.
uint32_t TGfxDevice::WindowId() const { return P->Window ? SDL_GetWindowID(P->Window) : 0; }

bool TGfxDevice::Initialize(const ConfigureProc& configure)
{
    // Starting again is allowed: whatever an earlier start left is torn down first, and the
    // settings go back to their defaults before Configure sees them.
    Finalize();
    Error.clear();
    Params = TGfxDeviceConfig{};
    if (configure) configure(*this, Params);
    // The reason is taken as a string before Finalize runs, so SDL calls made during the teardown
    // cannot change it.
    auto fail = [this](const std::string& why) {
        Error = why;
        Finalize();
        return false;
    };
    if (!ValidSize(Params.Width, Params.Height)) return fail("Invalid back buffer size");

    if (!StartVideo()) return fail(std::string("Cannot start SDL video: ") + SDL_GetError());
    // Attributes take effect when the window and the context are made, so they are set before
    // both. No depth or stencil is asked for, as the scene is drawn into a buffer that has colour
    // only.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    // Made hidden and windowed; full screen is applied before it is shown,
    // the same way as a later change of mode.
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    P->Window = SDL_CreateWindow(Params.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, Params.Width,
                                 Params.Height, flags);
    if (!P->Window) return fail(std::string("Cannot create the window: ") + SDL_GetError());
    P->Context = SDL_GL_CreateContext(P->Window);
    if (!P->Context) return fail(std::string("Cannot create an OpenGL 3.3 context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(P->Window, P->Context);
    // The version is major times ten plus minor, so 33 is 3.3. It is read from the current context
    // and must come after SDL_GL_MakeCurrent.
    if (epoxy_gl_version() < 33) return fail("OpenGL 3.3 is not available");
    SDL_GL_SetSwapInterval(Params.VSync ? 1 : 0);

    if (!P->MakeBackBuffer(Params.Width, Params.Height)) return fail("Cannot create the back buffer");
    std::string why;
    if (!P->Canvas.CreateResources(why)) return fail(why);
    P->Factory.ContextCreated();
    // On before the window is shown, so the view hears of the showing. The flag lets Finalize take
    // off only a watch that was really added.
    SDL_AddEventWatch(WatchWindow, this);
    P->Watching = true;
    qv::WatchWindowSystem(P->Window);
    ApplyWindowMode(Params.Windowed, Params.Width, Params.Height);
    SDL_ShowWindow(P->Window);
    // Asked for outright, so the sizes are known for the first frame even if showing the window
    // brought no size event.
    UpdateLetterbox();
    IsLost = false;

    // A handler that returns false undoes the whole start; having no handler counts as success.
    // The reset event follows on a first start too, so what it sets up need not be repeated in the
    // created event.
    if (DeviceCreatedEvent && !DeviceCreatedEvent(*this)) return fail("The device's created event failed");
    if (DeviceResetEvent) DeviceResetEvent(*this);
    return true;
}

// Each part is checked before it is released, so this may run twice, or after a start that stopped
// anywhere. Error and Params are left alone, so the reason for a failed start can still be read.
void TGfxDevice::Finalize()
{
    // Taken off first, so events caused by the teardown no longer reach the device.
    if (P->Watching) {
        SDL_DelEventWatch(WatchWindow, this);
        P->Watching = false;
    }
    if (P->Context) {
        P->MakeCurrent();
        // Textures go while their context is still there.
        FontList.Clear();
        ImageList.Clear();
        // After the lists have let go of their textures and before the context is deleted.
        P->Factory.ContextLost();
        P->Canvas.ReleaseResources();
        P->ReleaseBackBuffer();
        // The context is released from the thread before it is deleted, and the window goes last
        // because the context was made for it.
        SDL_GL_MakeCurrent(P->Window, nullptr);
        SDL_GL_DeleteContext(P->Context);
        P->Context = nullptr;
    } else {
        FontList.Clear();
        ImageList.Clear();
    }
    if (P->Window) {
        SDL_DestroyWindow(P->Window);
        P->Window = nullptr;
    }
    P->Covering = false;
    P->SizeHeld = false;
    P->View = qv::TWindowView{};
    P->WindowW = P->WindowH = P->DrawableW = P->DrawableH = 0;
    IsLost = false;
}

// Width and Height matter only on the way out of full screen into a window; full screen takes the
// display's size. False means there is no window or SDL refused the change.
bool TGfxDevice::ApplyWindowMode(bool windowed, int32_t width, int32_t height)
{
    SDL_Window* w = P->Window;
    if (!w) return false;
    if (windowed) {
        // A window that is one already keeps whatever size it was given.
        const bool leaving = P->Covering || (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) != 0;
        // Cleared only after leaving has read it, or a covering window would never get its border
        // and size back.
        P->Covering = false;
        if (SDL_SetWindowFullscreen(w, 0) != 0) return false;
        if (leaving) {
            SDL_SetWindowBordered(w, SDL_TRUE);
            SDL_SetWindowSize(w, width, height);
            SDL_SetWindowPosition(w, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
        return true;
    }
    if (qv::WindowManagerHonoursFullScreen(w)) {
        P->Covering = false;
        return SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
    }
    // Nobody would make the window full screen: SDL would take the request as
    // granted while the window keeps its size.
    if ((SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) != 0) SDL_SetWindowFullscreen(w, 0);
    // Set before the window is moved and resized, so that FollowWindowManager takes the new size
    // for the game's own.
    P->Covering = true;
    CoverDisplay();
    return true;
}

void TGfxDevice::CoverDisplay()
{
    SDL_Window* w = P->Window;
    // SDL gives a negative index when it cannot tell the display; the first one is used then.
    const int index = std::max(0, SDL_GetWindowDisplayIndex(w));
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(index, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) return;
    SDL_SetWindowBordered(w, SDL_FALSE);
    SDL_SetWindowResizable(w, SDL_FALSE);
    // The display's own origin matters with several screens: a second one to the right of a 1920
    // wide screen starts at x 1920, not at 0.
    SDL_SetWindowPosition(w, bounds.x, bounds.y);
    SDL_SetWindowSize(w, bounds.w, bounds.h);
}

bool TGfxDevice::CoversDisplay() const { return P->Covering; }

double TGfxDevice::RefreshInterval() const { return P->RefreshSeconds; }

void TGfxDevice::WindowEvent(const SDL_Event& event)
{
    using TChange = qv::TWindowView::TChange;
    // Display events name no window, so they are handled before the check of the window id below.
    if (event.type == SDL_DISPLAYEVENT) return WindowChanged(true);
    if (event.type == SDL_SYSWMEVENT) {
        switch (qv::ReadWindowSystemEvent(event, P->Window)) {
        case qv::TWindowSystemNews::Destroyed: NoteWindowChange(TChange::Destroyed); break;
        case qv::TWindowSystemNews::Covered: NoteWindowChange(TChange::Covered); break;
        case qv::TWindowSystemNews::Uncovered: NoteWindowChange(TChange::Uncovered); break;
        case qv::TWindowSystemNews::ManagerState: FollowWindowManager(); break;
        case qv::TWindowSystemNews::Nothing: break;
        }
        return;
    }
    if (event.type != SDL_WINDOWEVENT || event.window.windowID != WindowId()) return;
    // Two passes over the same event: this one notes whether the window can be seen, the next one
    // whether its size may have changed. Shown, exposed, maximised and restored count in both.
    switch (event.window.event) {
    case SDL_WINDOWEVENT_DISPLAY_CHANGED: WindowChanged(true); break;
    case SDL_WINDOWEVENT_SHOWN: NoteWindowChange(TChange::Shown); break;
    case SDL_WINDOWEVENT_HIDDEN: NoteWindowChange(TChange::Hidden); break;
    case SDL_WINDOWEVENT_MINIMIZED: NoteWindowChange(TChange::Minimised); break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED: NoteWindowChange(TChange::Restored); break;
    case SDL_WINDOWEVENT_EXPOSED: NoteWindowChange(TChange::Exposed); break;
    default: break;
    }
    switch (event.window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED: WindowChanged(false); break;
    default: break;
    }
}

void TGfxDevice::NoteWindowChange(qv::TWindowView::TChange change)
{
    // Compared before and after the change, so the log gets a line only when the answer flips, not
    // for each event.
    const bool seen = WindowSeen();
    P->View.Note(change);
    if (seen != WindowSeen())
        qv::LogInfo(WindowSeen() ? "The window is seen again: frames are drawn"
                                 : "Nobody sees the window: no frames are drawn");
}

bool TGfxDevice::WindowSeen() const { return P->View.Seen() && !WindowDestroyed(); }

bool TGfxDevice::WindowDestroyed() const
{
    // Either source is enough: an event the view has noted, or the window system asked directly.
    // Without a window this is false, so a device not yet started does not count as destroyed.
    return P->Window && (P->View.Gone() || qv::WindowReportedGone(P->Window));
}

bool TGfxDevice::SizeHeldByWindowManager() const { return P->SizeHeld; }

// When the player maximises an 800 x 600 window and the manager holds its size, SizeHeld turns
// true and the size hints are lifted; when it lets go, the window is fixed at 800 x 600 again.
// While it is held, TForm::SetClientSize leaves the window alone.
void TGfxDevice::FollowWindowManager()
{
    SDL_Window* w = P->Window;
    if (!w || WindowDestroyed()) return;
    // The game's own full screen sizes the window itself.
    const bool ours = !Params.Windowed || P->Covering || (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) != 0;
    const bool held = !ours && qv::WindowManagerHoldsSize(w);
    // The manager may report its state many times over; only a real change goes on to touch the
    // hints.
    if (held == P->SizeHeld) return;
    P->SizeHeld = held;
    // A manager keeps a window within its size hints even in full screen:
    // they are lifted while it holds the size, and fixed again after.
    qv::FixWindowSize(w, !held, Params.Width, Params.Height);
    UpdateLetterbox();
}

void TGfxDevice::WindowChanged(bool displayChanged)
{
    // A window that covers its display follows it to its new bounds.
    if (displayChanged && P->Covering) CoverDisplay();
    // Needed for a change of display even at the same size, because the refresh rate is read again
    // there.
    UpdateLetterbox();
}

bool TGfxDevice::Apply(const TGfxDeviceConfig& config)
{
    if (!Initialized() || !ValidSize(config.Width, config.Height)) return false;
    P->MakeCurrent();
    // Quads still batched belong to the old buffer and have to be drawn before it is replaced.
    P->Canvas.Flush();
    // The window's size is the form's to ask for, and the window system's to
    // give: only the mode changes here.
    if (!ApplyWindowMode(config.Windowed, config.Width, config.Height)) return false;
    if (!P->MakeBackBuffer(config.Width, config.Height)) {
        // Keep the old buffer so the device still draws somewhere.
        P->MakeBackBuffer(Params.Width, Params.Height);
        return false;
    }
    SDL_GL_SetSwapInterval(config.VSync ? 1 : 0);
    SDL_SetWindowTitle(P->Window, config.Title.c_str());
    // Stored only once everything has worked, so a refused configuration leaves the old one in
    // Params. It comes before UpdateLetterbox, which reads the new size from it.
    Params = config;
    UpdateLetterbox();
    return true;
}

bool TGfxDevice::Reconfigure(const ConfigureProc& configure)
{
    if (!Initialized()) return false;
    // Raised before anything is tried. The matching reset event comes at the end on success, or
    // later from RenderFrame when the device recovers.
    if (DeviceLostEvent) DeviceLostEvent(*this);
    // Configure works on a copy, so after a failure Params still holds the last good settings, and
    // RenderFrame tries those again.
    TGfxDeviceConfig next = Params;
    if (configure) configure(*this, next);
    if (!Apply(next)) {
        IsLost = true;
        return false;
    }
    IsLost = false;
    if (DeviceResetEvent) DeviceResetEvent(*this);
    return true;
}

// Title and VSync stay as they are. Unlike Reconfigure, it raises no lost or reset event and does
// not change the lost state.
bool TGfxDevice::SetSize(int32_t width, int32_t height, bool windowed)
{
    if (!Initialized()) return false;
    TGfxDeviceConfig next = Params;
    next.Width = width;
    next.Height = height;
    next.Windowed = windowed;
    return Apply(next);
}

void TGfxDevice::UpdateLetterbox()
{
    if (!P->Window) return;
    int w = 0, h = 0, dw = 0, dh = 0;
    // A failed query leaves the last good size in place, so the letterbox does not collapse for a
    // moment.
    if (qv::RealWindowSize(P->Window, w, h)) {
        P->WindowW = w;
        P->WindowH = h;
    }
    if (qv::RealDrawableSize(P->Window, dw, dh)) {
        P->DrawableW = dw;
        P->DrawableH = dh;
    }
    SDL_DisplayMode mode;
    const int index = SDL_GetWindowDisplayIndex(P->Window);
    // In seconds: 144 Hz gives about 0.0069. SDL reports a rate of 0 when it does not know it, and
    // 60 Hz is assumed then, which also avoids dividing by zero.
    P->RefreshSeconds =
        index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0 && mode.refresh_rate > 0 ? 1.0 / mode.refresh_rate
                                                                                           : 1.0 / 60.0;
    // Window units, because the cursor comes in them; Present fits the picture in drawable pixels.
    // On a high-density screen a window of 800 x 600 may have 1600 x 1200 pixels: scale 1 here, 2
    // there.
    Application().SetLetterbox(qv::FitLetterbox(P->WindowW, P->WindowH, Params.Width, Params.Height));
}

void TGfxDevice::WindowSize(int32_t& width, int32_t& height) const
{
    width = P->WindowW;
    height = P->WindowH;
}

void TGfxDevice::RenderFrame(uint32_t clearColor, const std::function<void()>& render)
{
    // Frames nobody sees are not drawn; the ticks of the pass still run.
    if (!Initialized() || !WindowSeen()) return;
    if (IsLost) {
        // A lost device is tried again at each frame with the settings in Params. While resets are
        // held, or when the try fails, the frame is skipped and the device stays lost.
        if (ResetsHeld || !Apply(Params)) return;
        IsLost = false;
        if (DeviceResetEvent) DeviceResetEvent(*this);
    }
    if (!BeginScene()) return;
    Clear(clearColor);
    if (render) render();
    EndScene();
    Present();
}

bool TGfxDevice::BeginScene()
{
    // False tells the caller to draw nothing and to leave out EndScene and Present, as RenderFrame
    // does.
    if (!Initialized() || IsLost) return false;
    P->MakeCurrent();
    glBindFramebuffer(GL_FRAMEBUFFER, P->Fbo);
    glViewport(0, 0, P->BufferW, P->BufferH);
    P->Canvas.BeginFrame(P->BufferW, P->BufferH);
    return true;
}

void TGfxDevice::Clear(uint32_t color)
{
    if (!Initialized()) return;
    P->MakeCurrent();
    // What was batched before the clear must be drawn before it, or it would appear on top of the
    // cleared picture.
    P->Canvas.Flush();
    glBindFramebuffer(GL_FRAMEBUFFER, P->Fbo);
    // Colours are 0xAARRGGBB: 0x80FF4000 gives red 1, green 64/255, blue 0 and alpha 128/255.
    const auto c = [color](int shift) { return static_cast<float>((color >> shift) & 0xFFu) / 255.0f; };
    glClearColor(c(16), c(8), c(0), c(24));
    glClear(GL_COLOR_BUFFER_BIT);
}

void TGfxDevice::EndScene()
{
    if (!Initialized()) return;
    P->MakeCurrent();
    // The picture is now complete in the back buffer but not on the window, so ReadPixels can take
    // it before Present.
    P->Canvas.Flush();
}

void TGfxDevice::Present()
{
    if (!Initialized()) return;
    P->MakeCurrent();
    P->Canvas.Flush();
    const int32_t dw = P->DrawableW, dh = P->DrawableH;
    const TLetterbox box = qv::FitLetterbox(dw, dh, P->BufferW, P->BufferH);
    // With 1000 x 600 drawable pixels and an 800 x 600 buffer the scale is 1 and OffsetX 100: the
    // picture spans x 100 to 900, with a bar of 100 on each side.
    const auto x0 = static_cast<GLint>(box.OffsetX);
    const auto y0 = static_cast<GLint>(box.OffsetY);
    const auto x1 = static_cast<GLint>(box.OffsetX + static_cast<float>(P->BufferW) * box.Scale);
    const auto y1 = static_cast<GLint>(box.OffsetY + static_cast<float>(P->BufferH) * box.Scale);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, dw, dh);
    // The scissor box limits both clears and blits, so one left on by the canvas would cut off the
    // bars or the picture.
    glDisable(GL_SCISSOR_TEST);
    // Only the bars need clearing; a picture that fills the window covers it.
    if (x0 > 0 || y0 > 0 || x1 < dw || y1 < dh) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, P->Fbo);
    // At scale 1 each pixel is copied exactly; at other scales neighbours are blended so the
    // picture does not look blocky.
    glBlitFramebuffer(0, 0, P->BufferW, P->BufferH, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT,
                      box.Scale == 1.0f ? GL_NEAREST : GL_LINEAR);
    SDL_GL_SwapWindow(P->Window);
    // Drawing after the swap has to land in the back buffer again, not in the window.
    glBindFramebuffer(GL_FRAMEBUFFER, P->Fbo);
    glViewport(0, 0, P->BufferW, P->BufferH);
}

void TGfxDevice::Finish()
{
    if (!Initialized()) return;
    P->MakeCurrent();
    P->Canvas.Flush();
    // Waits until the graphics library has carried out everything given to it, not merely accepted
    // it.
    glFinish();
}

// Gives the back buffer at the configured size, without letterbox bars or scaling, top row first;
// empty when the device is not started.
qv::TPixels TGfxDevice::ReadPixels()
{
    if (!Initialized()) return {};
    P->MakeCurrent();
    P->Canvas.Flush();
    const int32_t w = P->BufferW, h = P->BufferH;
    qv::TPixels raw(w, h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, P->Fbo);
    // RGBA rows are always a multiple of 4 bytes, so this alignment adds no padding and the rows
    // lie close together, as the copy below expects.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.Rgba.data());
    // The library's rows run bottom to top.
    qv::TPixels out(w, h);
    const size_t row = static_cast<size_t>(w) * 4;
    // With 600 rows, output row 0 comes from raw row 599 and output row 599 from raw row 0.
    for (int32_t y = 0; y < h; ++y)
        std::memcpy(&out.Rgba[static_cast<size_t>(y) * row], &raw.Rgba[static_cast<size_t>(h - 1 - y) * row], row);
    return out;
}

// One device is there from the start, which is what lets GameDevice take the item at 0 unchecked.
TGfxDevices::TGfxDevices() { Items.push_back(std::make_unique<TGfxDevice>()); }

bool TGfxDevices::Initialize(const TGfxDevice::ConfigureProc& configure)
{
    // Stops at the first failure; devices started before it stay up until Finalize.
    for (auto& d : Items)
        if (!d->Initialize(configure)) return false;
    return true;
}

void TGfxDevices::Finalize()
{
    for (auto& d : Items) d->Finalize();
}

TGfxDevices& GameDevices()
{
    // Never freed: the device stays until the process ends, and nothing runs
    // its teardown after SDL has gone.
    static TGfxDevices* devices = new TGfxDevices;
    return *devices;
}

TGfxDevice& GameDevice() { return GameDevices()[0]; }
