#pragma once
#include "platform/Application.h"
#include "platform/GfxCanvas.h"
#include "platform/GfxFonts.h"
#include "platform/GfxImages.h"
#include "platform/GfxPixels.h"
#include "platform/GfxWindowSystem.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

union SDL_Event;

// What a device is set up with; its configuration callback fills it.
struct TGfxDeviceConfig {
    int32_t Width = 800; // back buffer: the logical picture the canvas draws on
    int32_t Height = 600;
    bool Windowed = true; // else desktop full screen, the picture scaled and letterboxed
    bool VSync = false;
    std::string Title;
};

namespace qv {

// Where a picture of LogicalW x LogicalH lies, scaled as large as it fits
// with its shape kept, in a window of WindowW x WindowH.
TLetterbox FitLetterbox(int32_t windowW, int32_t windowH, int32_t logicalW, int32_t logicalH);
} // namespace qv


// The rendering device: an SDL window with an OpenGL 3.3 core context that
// draws into an off-screen back buffer of the configured size and shows it
// scaled into the window. It owns its canvas, image list and font list.
class TGfxDevice {
public:
    using ConfigureProc = std::function<void(TGfxDevice& device, TGfxDeviceConfig& config)>;

    TGfxDevice();
    ~TGfxDevice();
    TGfxDevice(const TGfxDevice&) = delete;
    TGfxDevice& operator=(const TGfxDevice&) = delete;

    // Raised once the device exists; a handler returning false makes the
    // initialisation fail.
    std::function<bool(TGfxDevice&)> DeviceCreatedEvent;
    // Raised after creation and after every successful reset.
    std::function<void(TGfxDevice&)> DeviceResetEvent;
    // Raised before the parameters change.
    std::function<void(TGfxDevice&)> DeviceLostEvent;
    // An image or font that cannot be found or loaded, by the name asked for.
    std::function<void(TGfxDevice&, const std::string& name)> SymbolUnresolvedEvent;

    // Fills the defaults, lets Configure change them, creates window and
    // context, raises the created and then the reset event. On failure the
    // device is finalised again and LastError says why.
    bool Initialize(const ConfigureProc& configure);
    void Finalize();
    bool Initialized() const;
    const std::string& LastError() const { return Error; }
    const TGfxDeviceConfig& Config() const { return Params; }

    // Raises the lost event, lets Configure change the current parameters,
    // applies them and raises the reset event; false when they cannot be
    // applied (the device then stays lost and retries each frame).
    bool Reconfigure(const ConfigureProc& configure);
    bool SetSize(int32_t width, int32_t height, bool windowed);
    bool Lost() const { return IsLost; }
    // Marks the device lost, as a failed present does. While resets are held
    // back (tests: a driver that cannot give the device back yet) it stays
    // lost and draws nothing.
    void MarkLost() { IsLost = true; }
    void HoldResets(bool hold) { ResetsHeld = hold; }

    // One frame: clear, begin the scene, Render, end the scene, present.
    // While lost, a reset is tried and nothing is drawn; while nobody sees
    // the window (WindowSeen), nothing is drawn either.
    void RenderFrame(uint32_t clearColor, const std::function<void()>& render);
    bool BeginScene();
    void Clear(uint32_t color); // ARGB
    void EndScene();
    void Present();
    // Waits until the library has drawn everything asked for.
    void Finish();

    // Reads the window's and its drawable's size from the window system and
    // recomputes where the picture lies in them.
    void UpdateLetterbox();
    // The window changed size, was exposed, or (DisplayChanged) moved to
    // another display or the display changed.
    void WindowChanged(bool displayChanged);
    // Every SDL event as it is queued (the device watches them itself): the
    // window's size, showing and destruction, its window manager's state.
    void WindowEvent(const SDL_Event& event);
    // What the window system said of the window's showing (WindowEvent passes it on).
    void NoteWindowChange(qv::TWindowView::TChange change);
    // Somebody may see the window: it is shown, not minimised, not covered
    // whole, not destroyed (a minimised window is seen again at its expose).
    bool WindowSeen() const;
    // The window was destroyed from outside the game.
    bool WindowDestroyed() const;
    // The window manager has made the window full screen or maximised on its
    // own: the picture fills whatever size it gives, and the game asks for no
    // size meanwhile.
    bool SizeHeldByWindowManager() const;
    // The window's size as last read from the window system.
    void WindowSize(int32_t& width, int32_t& height) const;
    // Full screen made by the window itself covering its display, where no
    // window manager would make it so.
    bool CoversDisplay() const;
    // Seconds between two refreshes of the window's display (1/60 unknown).
    double RefreshInterval() const;
    uint32_t WindowId() const;

    // The back buffer as it stands, rows top to bottom.
    qv::TPixels ReadPixels();

    TGfxCanvas& Canvas();
    TGfxImages& Images() { return ImageList; }
    TGfxFonts& Fonts() { return FontList; }
    // Draw calls the canvas issued since the scene began.
    int32_t DrawCalls() const;

private:
    struct Impl;
    bool Apply(const TGfxDeviceConfig& config);
    // Windowed or full screen; a window that leaves full screen takes Width x Height.
    bool ApplyWindowMode(bool windowed, int32_t width, int32_t height);
    void CoverDisplay();
    void FollowWindowManager();
    void RaiseResolveFailed(const std::string& name);

    std::unique_ptr<Impl> P;
    TGfxDeviceConfig Params;
    std::string Error;
    bool IsLost = false;
    bool ResetsHeld = false;
    TGfxImages ImageList;
    TGfxFonts FontList;
};

// The device list of the program: one device, made on first use and
// initialised only when asked.
class TGfxDevices {
public:
    TGfxDevices();
    size_t Count() const { return Items.size(); }
    TGfxDevice& operator[](size_t index) { return *Items.at(index); }
    // Initialises every device through Configure; false when one fails.
    bool Initialize(const TGfxDevice::ConfigureProc& configure);
    void Finalize();

private:
    std::vector<std::unique_ptr<TGfxDevice>> Items;
};

TGfxDevices& GameDevices();
TGfxDevice& GameDevice();
