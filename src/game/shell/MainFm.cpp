#include "game/shell/MainFm.h"

#include "game/shell/GameErrors.h"
#include "game/shell/ShellNames.h"
#include "engine/MediaFonts.h"
#include "engine/MediaImages.h"
#include "engine/MediaSources.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/GfxDevice.h"
#include "platform/GfxTimer.h"
#include "platform/Log.h"

#include <cstdio>

namespace {

// The pictures the media descriptions build a name from, and the description
// files that were missing or damaged, for a message that says which file is
// at fault.
std::string LookedFor(const std::string& name)
{
    const std::vector<qv::fs::path> files = qv::MediaFilesOf(name);
    const std::vector<qv::TMediaFileProblem> problems = qv::MediaFileProblems();
    std::string text;
    if (!files.empty()) {
        text = files.size() == 1 ? "The file looked for: " : "The files looked for: ";
        for (size_t i = 0; i < files.size(); ++i) text += (i ? ", " : "") + files[i].string();
    }
    for (const qv::TMediaFileProblem& p : problems)
        text += (text.empty() ? "" : "\n") + std::string("The media description ") + p.File + " " + p.What + ".";
    if (text.empty())
        text = "The media description " + qv::DataFileName(qv::DataPath(qv::names::MediaFile)) + " names no file for it.";
    return text;
}

// How the game ends on an error after start-up: a box, standard error and the
// error log, all with the same message.
void TellTheEnd(const std::string& message)
{
    std::fprintf(stderr, "quorvale: %s\n", message.c_str());
    qv::WriteErrorLog(message);
    qv::ShowMessageBox("Quorvale", message, qv::TMessageBoxKind::Error);
}

} // namespace

TMainForm::TMainForm(const TGameEnvironment& environment) : Environment(environment)
{
    SetCaption("Quorvale");
    SetBorderStyle(bsSingle);
    SetClientSize(800, 600);
    OnCreate = [this] { FormCreate(); };
    OnActivate = [this] { FormActivate(); };
    OnResize = [this] { FormResize(); };
    OnClose = [this] { FormClose(); };
    OnDestroy = [this] { FormDestroy(); };
    OnMouseDown = [this](TMouseButton b, TShiftState s, int32_t x, int32_t y) { FormMouseDown(b, s, x, y); };
    OnMouseMove = [this](TShiftState s, int32_t x, int32_t y) { FormMouseMove(s, x, y); };
    OnMouseUp = [this](TMouseButton b, TShiftState s, int32_t x, int32_t y) { FormMouseUp(b, s, x, y); };
    OnKeyDown = [this](int32_t& key, TShiftState s) { FormKeyDown(key, s); };
    OnKeyPress = [this](char& key) { FormKeyPress(key); };
    OnKeyUp = [this](int32_t& key, TShiftState s) { FormKeyUp(key, s); };
}

TMainForm::~TMainForm()
{
    TGfxTimer& timer = GameTimer();
    timer.SetEnabled(false);
    timer.OnTimer = nullptr;
    timer.OnProcess = nullptr;
    if (Application().OnException) Application().OnException = nullptr;
    // The game draws with the device: it goes first.
    Game.reset();
    TGfxDevice& device = GameDevice();
    device.DeviceCreatedEvent = nullptr;
    device.SymbolUnresolvedEvent = nullptr;
}

void TMainForm::FormCreate()
{
    Application().OnException = [this](const std::exception& e) { AppException(e); };
    TypedKeys.clear();
    try {
        ImageDescriptions.LoadDescriptions(qv::names::MediaFile);
        FontDescriptions.LoadDescriptions(qv::names::MediaFile);
    } catch (const std::exception& e) {
        // A description that cannot be read (an archive link) ends the start
        // as a game that cannot be built does, not with an empty window.
        StartupError = e.what();
        TellTheEnd(StartupError);
        Close();
        return;
    }
    qv::InstallMediaSources(GameDevice().Images(), GameDevice().Fonts());
    const bool ok = GameDevices().Initialize(
        [this](TGfxDevice& device, TGfxDeviceConfig& config) { ConfigureDevice(device, config); });
    if (!ok) {
        qv::LogError("The graphics device could not be set up: " + GameDevice().LastError());
        Tag = 1;
        Close();
        return;
    }
    if (!StartupError.empty()) {
        // The game could not be built: say why (once: a failed media lookup
        // during the build has said it already), and end instead of showing
        // an empty window.
        if (!ShutdownPending) TellTheEnd(StartupError);
        // Nor is a game kept that was built without what it asked for.
        Game.reset();
        Close();
        return;
    }
    TGfxTimer& timer = GameTimer();
    timer.OnTimer = [this] { TimerEvent(); };
    timer.OnProcess = [this] { ProcessEvent(); };
    timer.MaxFPS = 4000;
    timer.SetEnabled(true);
}

void TMainForm::ConfigureDevice(TGfxDevice& device, TGfxDeviceConfig& config)
{
    StartupSettings = TGameSettings{};
    // Whatever stands there (a link loop, a FIFO) is no reason not to start.
    const qv::TFileRead file = qv::ReadRegularFile(qv::SettingsFilePath(), 64 * 1024);
    if (file.Status == qv::TFileRead::TStatus::Read) {
        qv::SettingsFromBytes(file.Data, StartupSettings);
        // The values the game reads from the same file; it tells what was mended.
        qv::MendSettings(StartupSettings);
    } else {
        // No settings to read, or none that can be: the game takes the first
        // start's defaults, full screen among them.
        StartupSettings.FullScreen = 1;
    }
    config.Windowed = StartupSettings.FullScreen != 1;
    config.Width = 800;
    config.Height = 600;
    config.VSync = true;
    config.Title = Caption();
    device.DeviceCreatedEvent = [this](TGfxDevice& d) { return DeviceCreate(d); };
    device.SymbolUnresolvedEvent = [this](TGfxDevice& d, const std::string& name) { ResolveFailed(d, name); };
}

bool TMainForm::DeviceCreate(TGfxDevice& device)
{
    SetBorderStyle(StartupSettings.FullScreen == 1 ? bsNone : bsSingle);
    SetClientSize(800, 600);
    try {
        Game = std::make_unique<TGame>(&device, Environment);
        Game->StartIntro();
    } catch (const std::exception& e) {
        // After an end already told, the first cause stays the one named.
        if (ShutdownPending)
            qv::WriteErrorLog(e.what());
        else
            StartupError = e.what();
        Game.reset();
    }
    // The device itself is fine; the form ends the program when the game failed.
    return true;
}

void TMainForm::ResolveFailed(TGfxDevice&, const std::string& name)
{
    if (ShutdownPending) return;
    ShutdownPending = true;
    // The program ends with an error status, as when the game cannot be built.
    StartupError = "Failed to resolve symbol " + name + "\n" + LookedFor(name);
    TellTheEnd(StartupError);
}

void TMainForm::Shutdown()
{
    // Lowered first so that a later tick does not shut down twice. The game goes before Finalize
    // because it draws with the device.
    ShutdownPending = false;
    Game.reset();
    GameDevices().Finalize();
    GameTimer().SetEnabled(false);
    Application().Terminate();
}

void TMainForm::FormActivate()
{
    TGfxDevice& device = GameDevice();
    // The window can be activated while there is no device, for instance after a failed
    // initialisation.
    if (!device.Initialized()) return;
    device.Reconfigure([this](TGfxDevice& d, TGfxDeviceConfig& config) { ReconfigureDevice(d, config); });
}

void TMainForm::ReconfigureDevice(TGfxDevice&, TGfxDeviceConfig& config)
{
    SetBorderStyle(StartupSettings.FullScreen == 1 ? bsNone : bsSingle);
    SetClientSize(800, 600);
    // Uses the mode in StartupSettings, whereas FormResize keeps the one the device currently has.
    config.Windowed = StartupSettings.FullScreen != 1;
}

void TMainForm::FormResize()
{
    // A resize keeps the window mode the device has; a failure is ignored.
    TGfxDevice& device = GameDevice();
    if (device.Initialized()) device.SetSize(800, 600, device.Config().Windowed);
}

void TMainForm::FormClose()
{
    // The window's close button and the desktop's SIGTERM or SIGINT end the
    // game as the menu's Quit does.
    if (Game) Game->SaveOnExit();
}

void TMainForm::FormDestroy() {}

void TMainForm::TimerEvent()
{
    if (ShutdownPending) return Shutdown();
    // Frames come no faster than the display shows them, vertical sync or not.
    GameTimer().FrameInterval = GameDevice().RefreshInterval();
    GameDevice().RenderFrame(0, [this] {
        try {
            RenderEvent();
        } catch (const std::exception& e) {
            AppException(e);
        }
    });
    GameTimer().Process();
    if (ShutdownPending) Shutdown();
}

void TMainForm::RenderEvent()
{
    if (Game) Game->Render();
}

void TMainForm::ProcessEvent()
{
    try {
        if (Game) Game->Update();
    } catch (const std::exception& e) {
        AppException(e);
    }
    if (ReleaseAfterTick && Game) {
        ReleaseAfterTick = false;
        Game->MouseDown = false;
    }
}

void TMainForm::AppException(const std::exception& e)
{
    // Data the game cannot go on without ends it at the end of this pass, as
    // a failed media lookup does, with one box and an error status.
    if (dynamic_cast<const qv::EDataFileError*>(&e) && !ShutdownPending) {
        ShutdownPending = true;
        StartupError = e.what();
        TellTheEnd(StartupError);
        return;
    }
    qv::WriteErrorLog(e.what());
}
