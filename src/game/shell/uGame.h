#pragma once
#include "game/shell/GameErrors.h"
#include "game/shell/GameSettings.h"
#include "game/shell/uGuiEngine.h"
#include "engine/XParticles.h"
#include "gui/QVComponents.h"
#include "platform/Random.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TCage;
class TCaldeirao;
class TCalendar;
class TDialogFrameWork;
class TDialogsFramework;
class TExamScreen;
class TGameMouse;
class TGargula;
class TGfxDevice;
class TLevel;
class TLevelObjects;
class TMainMenu;
class TMinigame1FrameWork;
class TMinigame2FrameWork;
class TPergaminho;
class TPlayer;
class TSound;
class TSoundLib;
class TSoundSystem;
class TSpriteEngine;
class TSpriteExPatternWithOutDoDraw;
class tMap;

// The screen state, one byte; also the state of the screen a change leaves.
enum TGameState : uint8_t {
    gsNone = 0,
    gsCreated = 1,
    gsIntro = 2,
    gsSplash = 3,
    gsMap = 4,
    gsRoom = 5,
    gsMinigame1 = 6,
    gsMinigame2 = 7,
    gsMainMenu = 8,
    gsCalendar = 9,
    gsExam = 10,
    gsEnding = 11,
    gsDiploma = 12,
};

// What the game is built on besides the device: the sound library and how
// the random generator is seeded. The program passes the real library and
// no seed; tests pass a recording library and a fixed seed.
struct TGameEnvironment {
    TSoundLib* SoundLib = nullptr; // none: the SDL2_mixer library, made by the game
    std::optional<uint32_t> RandomSeed;
};

// The options as last confirmed: read at start, or taken by the options'
// OK. The volumes in play change as their buttons are pressed; the file gets
// only these.
struct TConfirmedOptions {
    uint8_t FullScreen = 0;
    int32_t SFXVolume = 0;
    int32_t MusicVolume = 0;
};

// The game controller: owns every screen, the GUI, the sounds, the player,
// the story dialogs and the mini-games, and drives them by its state. It is
// itself the room screen.
class TGame : public TTelaAtiva {
public:
    // One logic tick in seconds.
    static constexpr double TickSeconds = 1.0 / 60.0;

    TGame(TGfxDevice* device, const TGameEnvironment& environment = {});
    ~TGame() override;

    TSpriteExPatternWithOutDoDraw* Logo1 = nullptr;
    TSpriteExPatternWithOutDoDraw* Logo2 = nullptr;
    int32_t LogoFrame = 0;
    double LogoTimer = 0.0; // ticks on the current logo frame
    std::unique_ptr<TXParticleSystem> IntroParticles;
    TGameSettings Settings;
    TConfirmedOptions ConfirmedOptions;
    TGameMouse* Mouse = nullptr;
    std::unique_ptr<TPlayer> Player;
    TCage* Cage = nullptr;
    TGargula* Gargoyle = nullptr;
    std::unique_ptr<TDialogsFramework> StoryDialogs;
    std::unique_ptr<TMainMenu> MainMenu;
    std::unique_ptr<TExamScreen> ExamScreen;
    std::unique_ptr<TCalendar> Calendar;
    std::unique_ptr<tMap> Map;
    std::unique_ptr<TSpriteEngine> SpriteEngine;
    std::unique_ptr<TDialogFrameWork> PopupForms;
    std::unique_ptr<TMinigame1FrameWork> Minigame1;
    std::unique_ptr<TMinigame2FrameWork> Minigame2;
    // The library outlives the sound system made on it.
    std::unique_ptr<TSoundLib> OwnSoundLib;
    TSoundLib* SoundLib = nullptr;
    std::unique_ptr<TSoundSystem> SoundSystem;
    TSound* Music = nullptr;
    TSound* Ambient = nullptr;
    TGfxDevice* Device;
    TGameState State = gsNone;
    TGameState Transition = gsNone;
    double CauldronLevel = 0.0;
    TCaldeirao* Cauldron = nullptr;
    TPergaminho* Scroll = nullptr;
    bool MouseDown = false;
    TTelaAtiva* ActiveScreen = nullptr;
    int32_t WrongClicks = 0;
    float ClickTimer = 0.0f;
    std::unique_ptr<TQVComponentEngine> GuiEngine;
    TQVEvent EnterAction;
    bool FullScreenShown = false;
    bool ReloadPlayer = false;
    bool Paused = false;
    double AllFoundTimer = 0.0;
    bool DebugMode = false;
    double TipTimer = 0.0;
    bool FairyArrived = false;
    bool DustDone = false;
    std::string HoveredButton;
    double MusicPause = 0.0;
    double EndingAlpha = 0.0;
    double DiplomaAlpha = 0.0;
    bool DiplomaClosing = false;
    bool ShowCreditsOnMenu = false;
    std::vector<TLevelObjects*> FlyingObjects; // not owned
    int32_t FlyingFairies = 0;
    uint8_t Language = 0;

    // What the rest of the game draws and draws numbers with.
    qv::TRandom Random;
    TXParticleDevice ParticleDevice;
    // Sound operations act only while this holds, so a sound system that
    // could not start leaves the volumes of the settings as they are.
    bool SoundAvailable = false;
    // Logic ticks run since construction (stamped on the log).
    uint64_t Ticks = 0;
    // What the player is to be told about a profile's file, shown one at a
    // time in the file notice once no other form is open.
    qv::TFileNotices Notices;

    // State and screen changes.
    void SetState(TGameState s);
    void SetTransition(TGameState t);
    void StartRoom();
    void EnterLevel();
    void ShowMainMenu();
    void StartEnding();
    void ShowDiploma();
    // The screen of a state; none for the states without one.
    TTelaAtiva* ScreenOf(TGameState s);

    // Frame and tick.
    void StartIntro();
    void Update();
    void Render();

    // Rooms.
    void DrawRoom();
    void UpdateTime();
    void SetCauldronLevel(double percent);
    void ResetWrongClicks() { WrongClicks = 0; }
    void ResetClickTimer() { ClickTimer = 0.0f; }
    // The rapid-click rule, at every press on the main form.
    void CheckWrongClick();
    // The room the player is in; none before rooms are built.
    TLevel* CurrentRoom() const;

    // Sound and music.
    void PlaySound(const std::string& name, bool loop = false);
    void StopSound(const std::string& name);
    void PlayMusic(const std::string& name);
    void StartRoomMusic();
    void UpdateMusic();

    // Settings file. False when there were no settings to read (see
    // qv::ReadSettingsFile).
    bool LoadSettings();
    // Writes the settings with the options last confirmed, whatever an open
    // options form shows. False when the write failed: logged and told in
    // the file notice, never thrown.
    bool SaveSettings();
    // The options in play become the confirmed ones.
    void ConfirmOptions();

    // The profile in play has progress its save file does not hold, and the
    // file may be written (it is not there, or it reads back as a profile).
    bool ProfileSaveDue() const;
    // Saves what the program must not lose when it ends: the profile in play
    // when a save is due, and the settings. Failures are logged.
    void SaveOnExit();

    // Seeds the random generator: once from the clock, or with the fixed seed.
    void SeedRandom();

    // Setters that only store.
    void SetMouseDown(bool v) { MouseDown = v; }
    void SetEnterAction(TQVEvent action) { EnterAction = std::move(action); }
    void SetReloadPlayer(bool v) { ReloadPlayer = v; }
    void SetDebugMode(bool v) { DebugMode = v; }
    void SetPaused(bool v) { Paused = v; }
    void SetLanguage(uint8_t v) { Language = v; }
    void SetFlyingFairies(int32_t v) { FlyingFairies = v; }
    void SetAmbient(TSound* v) { Ambient = v; }
    void SetActiveScreen(TTelaAtiva* v) { ActiveScreen = v; }
    void SetDustDone(bool v) { DustDone = v; }
    // True also restarts the intro burst in the middle of the screen.
    void SetFairyArrived(bool v);

    // Loads a layout of the program folder into the GUI after clearing it.
    void LoadGuiLayout(const char* relative);
    // Registers the GUI event handlers by name.
    void RegisterHandlers();

    // Handlers of the exam screen's buttons.
    void examContinueClick(TQVComponent* sender, const std::string& eventName);
    void examMainMenuClick(TQVComponent* sender, const std::string& eventName);
    void btExamLeftClick(TQVComponent* sender, const std::string& eventName);
    void btExamRightClick(TQVComponent* sender, const std::string& eventName);

    // Profiles: "PlayerList" from the save folder, and the gates of its buttons.
    void FillPlayerList();
    void UpdateProfileButtons();
    // The player list as its button opens it, without the click.
    void OpenPlayerList();
    // The save folder lists a profile that was not refused in this run.
    bool ChoosableProfileListed() const;
    // The menu takes its buttons: shown and fully faded in.
    bool MenuReady() const;

    // Handlers of the main menu, options, best times, credits, quit and profiles.
    void btQuitGameClick(TQVComponent* sender, const std::string& eventName);
    void QuitGameYes(TQVComponent* sender, const std::string& eventName);
    void HideDialogClick(TQVComponent* sender, const std::string& eventName);
    void btnMainMenuOptionsClick(TQVComponent* sender, const std::string& eventName);
    void OptionsOkClick(TQVComponent* sender, const std::string& eventName);
    void MusicMaisClick(TQVComponent* sender, const std::string& eventName);
    void MusicMenosClick(TQVComponent* sender, const std::string& eventName);
    void SFXMaisClick(TQVComponent* sender, const std::string& eventName);
    void SFXMenosClick(TQVComponent* sender, const std::string& eventName);
    void btnMainMenuBestTimeClick(TQVComponent* sender, const std::string& eventName);
    void bestTimesOkClick(TQVComponent* sender, const std::string& eventName);
    void btnMainMenuCreditsClick(TQVComponent* sender, const std::string& eventName);
    void gameCreditsOkClick(TQVComponent* sender, const std::string& eventName);
    void btClickHereClick(TQVComponent* sender, const std::string& eventName);
    void btSelectPlayerOkClick(TQVComponent* sender, const std::string& eventName);
    void btNewPlayerClick(TQVComponent* sender, const std::string& eventName);
    void btnYourNameOk(TQVComponent* sender, const std::string& eventName);
    void btnYourNameCancel(TQVComponent* sender, const std::string& eventName);
    void NameAlreadyExistsOk(TQVComponent* sender, const std::string& eventName);
    void showEraseConfirm(TQVComponent* sender, const std::string& eventName);
    void ErasePlayerNo(TQVComponent* sender, const std::string& eventName);
    void btEraseClick(TQVComponent* sender, const std::string& eventName);
    void btnMainMenuPlayclick(TQVComponent* sender, const std::string& eventName);

    // Handlers of the map's layout.
    void btPauseClick(TQVComponent* sender, const std::string& eventName);
    void btPauseOkClick(TQVComponent* sender, const std::string& eventName);
    void backToMainMenuClick(TQVComponent* sender, const std::string& eventName);
    void SceneCompletedOkClick(TQVComponent* sender, const std::string& eventName);

    // Handlers of the room's pop-up forms.
    void btAllObjectsFoundClick(TQVComponent* sender, const std::string& eventName);
    void timeOverOkClick(TQVComponent* sender, const std::string& eventName);
    void btGameOkClick(TQVComponent* sender, const std::string& eventName);

    // Handlers of the mini-games' forms.
    void MinigameOkClick(TQVComponent* sender, const std::string& eventName);
    void MinigameYesClick(TQVComponent* sender, const std::string& eventName);
    void MinigameNoClick(TQVComponent* sender, const std::string& eventName);
    void HelpClick(TQVComponent* sender, const std::string& eventName);

private:
    void InitSound();
    // The per-state parts of the tick and the frame.
    void UpdateIntro();
    void UpdateSplash();
    void RenderIntro();
    void RenderSplash();
    void UpdateTips();
    void UpdateNotices();
    void UpdateRollover();
    void UpdateRoom();
    void UpdateMap();
    void UpdateEnding();
    void UpdateDiploma();
    void RenderEnding();
    void RenderDiploma();
    // The next gameplay track after the one last started.
    void PlayNextTrack(bool lowerCaseFirst);

    std::optional<uint32_t> FixedSeed;
};
