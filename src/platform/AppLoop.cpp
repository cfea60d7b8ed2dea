// The message loop over SDL's events.
#include "platform/Application.h"

#include "platform/AppEvents.h"
#include "platform/AppKeys.h"
#include "platform/Form.h"
#include "platform/GfxDevice.h"
#include "platform/GfxWindowSystem.h"
#include "platform/Log.h"

#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <unistd.h>

namespace {

// Whatever a handler throws goes to the application and the loop goes on.
template <typename F>
void Guarded(TApplication& app, F&& step)
{
    try {
        step();
    } catch (const std::exception& e) {
        app.HandleException(e);
    } catch (...) {
        // HandleException takes a std::exception, so anything else thrown is wrapped in one.
        app.HandleException(std::runtime_error("Unknown exception"));
    }
}

// Tries the event as mouse, then key, then quit, then window event; the first match consumes it.
void DeliverSdlEvent(TApplication& app, TForm& form, const SDL_Event& event)
{
    qv::TMouseEvent mouse;
    if (qv::DescribeSdlEvent(event, mouse)) {
        qv::DeliverMouseEvent(app, form, mouse);
        return;
    }
    qv::TKeyEvent key;
    if (qv::DescribeSdlKeyEvent(event, key)) {
        qv::DeliverKeyEvent(app, form, key);
        return;
    }
    if (event.type == SDL_QUIT) {
        qv::DeliverWindowEvent(app, form, qv::TWindowEvent::Close);
        return;
    }
    // Window events of any window other than the form's own are dropped here.
    if (event.type != SDL_WINDOWEVENT || event.window.windowID != form.Device().WindowId()) return;
    switch (event.window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        qv::DeliverWindowEvent(app, form, qv::TWindowEvent::Activate);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        qv::DeliverWindowEvent(app, form, qv::TWindowEvent::Deactivate);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // The handler sees positions through the new letterbox.
        form.Device().UpdateLetterbox();
        qv::DeliverWindowEvent(app, form, qv::TWindowEvent::Resize);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        qv::DeliverWindowEvent(app, form, qv::TWindowEvent::Close);
        break;
    case SDL_WINDOWEVENT_LEAVE: {
        // The cursor left the window: it stands where it is now, outside
        // the picture, so nothing stays hovered.
        qv::TMouseEvent mouse;
        mouse.What = qv::TMouseEvent::Kind::Motion;
        int gx = 0, gy = 0, wx = 0, wy = 0;
        SDL_GetGlobalMouseState(&gx, &gy);
        SDL_GetWindowPosition(SDL_GetWindowFromID(event.window.windowID), &wx, &wy);
        // Desktop position minus window origin: a cursor at x 90 with the window at x 100 gives
        // -10.
        mouse.WindowX = gx - wx;
        mouse.WindowY = gy - wy;
        int32_t lx = 0, ly = 0;
        app.WindowToLogical(mouse.WindowX, mouse.WindowY, lx, ly);
        const TGfxDeviceConfig& screen = form.Device().Config();
        // If the computed point still falls inside the picture, (-1, -1) replaces it; without bars
        // at scale 1 that is logical (-1, -1), where nothing is hit.
        if (lx >= 0 && ly >= 0 && lx < screen.Width && ly < screen.Height) mouse.WindowX = mouse.WindowY = -1;
        qv::DeliverMouseEvent(app, form, mouse);
        break;
    }
    default:
        break;
    }
}

// The standard lets a signal handler write this type; volatile makes the loop read it afresh.
volatile std::sig_atomic_t QuitSignal = 0;

extern "C" void OnQuitSignal(int) { QuitSignal = 1; }

} // namespace

void TApplication::InstallQuitSignals()
{
    // SDL looks at this hint when it starts its event handling, so the call has to come before SDL
    // is initialised.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool TApplication::QuitSignalPending() { return QuitSignal != 0; }

void TApplication::EndOnLostDisplay()
{
    qv::LogWarning("The display is gone: the game ends");
    if (Main && !Main->IsClosed) {
        // Set before OnClose runs, so the handler already sees the form as closed. A form closed
        // earlier skips OnClose altogether.
        Main->IsClosed = true;
        Main->IsActive = false;
        try {
            if (Main->OnClose) Main->OnClose();
        } catch (const std::exception& e) {
            qv::LogError(std::string("Closing without a display failed: ") + e.what());
        } catch (...) {
            qv::LogError("Closing without a display failed");
        }
    }
    // _exit does not flush stdio buffers, so pending output is written here.
    std::fflush(nullptr);
    // Exit's handlers and destructors would reach for the display again.
    _exit(0);
}

void TApplication::CheckQuitSignal(TForm& form)
{
    if (QuitSignal == 0) return;
    // Cleared before the close is delivered: a signal that comes during the handler sets it again
    // and is seen on the next pass. Several signals before one look count as one.
    QuitSignal = 0;
    Guarded(*this, [&] { qv::DeliverWindowEvent(*this, form, qv::TWindowEvent::Close); });
}

void TApplication::CheckWindowGone(TForm& form)
{
    if (WindowGoneSeen || !form.Device().WindowDestroyed()) return;
    // Latched before delivery, so the close is not raised again on every pass, even if its handler
    // throws or leaves the form open.
    WindowGoneSeen = true;
    qv::LogInfo("The window was destroyed from outside: it closes");
    Guarded(*this, [&] { qv::DeliverWindowEvent(*this, form, qv::TWindowEvent::Close); });
}

void TApplication::Run(TForm& mainForm)
{
    // A main form set earlier by CreateForm is kept, even when Run is given another one.
    if (!Main) Main = &mainForm;
    if (!mainForm.Created()) CreateForm(mainForm);
    qv::ConfigureMouseInput();
    // Typed characters arrive as SDL_TEXTINPUT.
    SDL_StartTextInput();
    // Showing the form activates it; the window system may not say so.
    auto running = [&] { return !Quit && !mainForm.Closed(); };
    // OnCreate may already have terminated the application or closed the form; then no activation
    // is sent and the loop body never runs.
    if (running()) Guarded(*this, [&] { qv::DeliverWindowEvent(*this, mainForm, qv::TWindowEvent::Activate); });
    while (running()) {
        CheckQuitSignal(mainForm);
        CheckWindowGone(mainForm);
        // Either check above may have closed the form, and then no further event is taken from the
        // queue.
        if (!running()) break;
        SDL_Event event;
        // One event is taken per pass, so the quit checks run between any two events, and the idle
        // hook gets its turn only once the queue is empty.
        if (SDL_PollEvent(&event) == 1)
            Guarded(*this, [&] { DeliverSdlEvent(*this, mainForm, event); });
        else if (OnIdle)
            Guarded(*this, [&] {
                // The hook may replace itself while it runs.
                const std::function<void()> idle = OnIdle;
                idle();
            });
    }
    // Raised however the loop ended, by Terminate or by closing; an exception from it is still
    // routed to HandleException.
    if (mainForm.OnDestroy) Guarded(*this, [&] { mainForm.OnDestroy(); });
}
