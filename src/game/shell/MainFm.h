#pragma once
#include "game/shell/GameSettings.h"
#include "game/shell/uGame.h"
#include "platform/Form.h"

#include <memory>
#include <string>

class TGfxDevice;
struct TGfxDeviceConfig;

// The program's one window: it sets up the device, creates the game, runs
// the frame loop's frames and ticks, and routes the mouse and keys to it.
class TMainForm : public TForm {
public:
    // The environment the game is built on; the program leaves the default.
    explicit TMainForm(const TGameEnvironment& environment = {});
    ~TMainForm();

    std::unique_ptr<TGame> Game;
    // The settings as read before the game exists; only the full-screen byte is used.
    TGameSettings StartupSettings;
    // Recently typed characters, for the hidden debug mode.
    std::string TypedKeys;
    // The message of an error that stopped the game: its construction, or data
    // found missing later (a layout, a picture).
    std::string StartupError;

    // Non-zero when the program must end with an error.
    int ExitStatus() const { return StartupError.empty() ? 0 : 1; }

    void FormCreate();
    void FormActivate();
    void FormResize();
    void FormClose();
    void FormDestroy();
    void ConfigureDevice(TGfxDevice& device, TGfxDeviceConfig& config);
    void ReconfigureDevice(TGfxDevice& device, TGfxDeviceConfig& config);
    bool DeviceCreate(TGfxDevice& device);
    void ResolveFailed(TGfxDevice& device, const std::string& name);
    void TimerEvent();
    void RenderEvent();
    void ProcessEvent();
    void AppException(const std::exception& e);

    void FormMouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y);
    void FormMouseMove(TShiftState shift, int32_t x, int32_t y);
    void FormMouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y);
    void FormKeyDown(int32_t& key, TShiftState shift);
    void FormKeyPress(char& key);
    void FormKeyUp(int32_t& key, TShiftState shift);

private:
    // Ends the program after a failed media lookup, once the frame that
    // asked for it is over.
    void Shutdown();
    void DebugKeys(char key);

    TGameEnvironment Environment;
    bool ShutdownPending = false;
    // The tick count at the last press, and a release that waits for a tick
    // to have seen the button held.
    uint64_t PressTick = 0;
    bool ReleaseAfterTick = false;
};
