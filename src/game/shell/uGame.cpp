/*
 * Builds the game, takes it apart and moves it from screen to screen. The constructor settles the
 * settings first, then creates engine, sound, screens, player and GUI in an order where each part
 * finds what it is given already made, and the destructor releases them in an order of its own.
 * State holds the screen in play and Transition the one being left; SetState derives ActiveScreen
 * from State, and SetTransition(gsNone) ends a change by preparing the room or exam. Button events
 * come back from the GUI through handlers bound by name. The level clock feeds the cauldron as a
 * percentage.
 */
#include "game/shell/uGame.h"

#include "game/hud/uCage.h"
#include "game/hud/uCaldeirao.h"
#include "game/hud/uGargula.h"
#include "game/hud/uPergaminho.h"
#include "game/minigames/uMinigame1.h"
#include "game/minigames/uMinigame2.h"
#include "game/rooms/PlayerFile.h"
#include "game/rooms/uLevel.h"
#include "game/rooms/uLevelObjects.h"
#include "game/rooms/uPlayer.h"
#include "game/screens/UDialogs.h"
#include "game/screens/uCaldendar.h"
#include "game/screens/uExamScreen.h"
#include "game/screens/uMainMenu.h"
#include "game/screens/uMap.h"
#include "game/screens/ScreenNames.h"
#include "game/shell/HandlerNames.h"
#include "game/shell/ShellNames.h"
#include "game/shell/uMouse.h"
#include "engine/GameSound.h"
#include "engine/GfxSpriteEngine.h"
#include "engine/GfxSpritePattern.h"
#include "gui/uDialogFrameWork.h"
#include "platform/Files.h"
#include "platform/GfxDevice.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/SoundLib.h"

#include <algorithm>
#include <cmath>

namespace {

// Gives the log a readable name for a state.
const char* StateName(TGameState s)
{
    // The enum value is the index, so the order must follow TGameState: gsRoom is 5 and finds
    // "room". A state added to the enum needs its name here at the same position.
    static const char* const names[] = {"none",   "created", "intro",  "splash",   "map",  "room",   "word game",
                                        "potion game", "main menu", "calendar", "exam", "ending", "diploma"};
    // The bound keeps a value above 12 from indexing past the end of the table.
    return s <= gsDiploma ? names[s] : "beyond the table";
}

} // namespace

TGame::TGame(TGfxDevice* device, const TGameEnvironment& environment)
    : TTelaAtiva(this), Device(device), FixedSeed(environment.RandomSeed)
{
    qv::SetLogTick(0);
    // Filled before PopupForms and IntroParticles are made, as both receive its address. The size
    // is that of the 800 by 600 screen.
    ParticleDevice = {&device->Canvas(), &device->Images(), {800, 600}};

    // No settings, or none that can be read: the first start's defaults.
    if (!LoadSettings()) {
        Settings.FullScreen = 1;
        Settings.SFXVolume = 100;
        Settings.MusicVolume = 100;
    }
    // Must come before SaveSettings, which writes the confirmed options over those in Settings.
    // Without it the file would get the zeros ConfirmedOptions starts with.
    ConfirmOptions();
    SaveSettings();
    // The profile list reads the save folder: the first start makes it.
    std::error_code madeSaveFolder;
    // This overload reports through the error code instead of throwing, so construction goes on
    // even when the folder cannot be made.
    qv::fs::create_directories(qv::SaveFolderPath(), madeSaveFolder);

    MouseDown = false;

    SpriteEngine = std::make_unique<TSpriteEngine>();
    SpriteEngine->Device = device;
    SpriteEngine->Canvas = &device->Canvas();
    SpriteEngine->Images = &device->Images();
    SpriteEngine->CollisionShape = 3;
    SpriteEngine->CanCollide = true;
    SpriteEngine->MouseEvents = true;
    Mouse = new TGameMouse(SpriteEngine.get());

    Transition = gsNone;
    State = gsCreated;

    // This fade belongs to the game in its role as the room screen; StartRoom fades out whichever
    // screen is active through the same Fade member.
    auto fade = std::make_unique<TFadeControl>(this);
    fade->FadeInTime = 3.0;
    fade->HoldTime = 1.0;
    fade->FadeOutTime = 1.0;
    fade->State = fsFadeIn;
    SetFadeControl(std::move(fade));

    // A library passed in stays the caller's; only one created here is held in OwnSoundLib.
    // SoundLib points to the one in use either way and must be set before InitSound dereferences
    // it.
    if (environment.SoundLib) {
        SoundLib = environment.SoundLib;
    } else {
        OwnSoundLib = qv::CreateSdlSoundLib();
        SoundLib = OwnSoundLib.get();
    }
    InitSound();

    CauldronLevel = 100.0;

    MainMenu = std::make_unique<TMainMenu>(device, this);
    ExamScreen = std::make_unique<TExamScreen>(device, this);
    Calendar = std::make_unique<TCalendar>(device, this);
    Map = std::make_unique<tMap>(device, this);

    Player = std::make_unique<TPlayer>(device, this);

    Cauldron = new TCaldeirao(SpriteEngine.get(), this);
    Scroll = new TPergaminho(SpriteEngine.get(), this);
    Cage = new TCage(SpriteEngine.get(), this);
    Cage->ResetFairies();
    Gargoyle = new TGargula(SpriteEngine.get(), this);

    // The pop-up animator keeps the GUI it opens windows of, so the GUI
    // comes first.
    GuiEngine = std::make_unique<TQVComponentEngine>(SpriteEngine.get());
    PopupForms = std::make_unique<TDialogFrameWork>(
        *GuiEngine, Random, &ParticleDevice, [this](const std::string& name, bool loop) { PlaySound(name, loop); });

    // These receive the game itself while it is still being built, so what they reach through it
    // in their constructors must already stand above.
    StoryDialogs = std::make_unique<TDialogsFramework>(device, this);
    Minigame1 = std::make_unique<TMinigame1FrameWork>(device, this);
    Minigame2 = std::make_unique<TMinigame2FrameWork>(device, this);

    // The handlers are bound once, here; LoadGuiLayout swaps layouts later without binding them
    // again.
    RegisterHandlers();

    GuiEngine->LoadFromFile(qv::DataPath(qv::names::MainMenuLayout));

    Player->Activate();
    // A refused profile is not in play: the settings name the one that is.
    if (Player->Name != Settings.GetPlayerName()) {
        Settings.SetPlayerName(Player->Name);
        SaveSettings();
    }
    // Rooms are built only after Activate has settled which profile is in play, since they are
    // loaded through that player.
    Player->LoadLevelRooms();

    Logo1 = new TSpriteExPatternWithOutDoDraw(SpriteEngine.get());
    Logo1->SetImageName(qv::names::Logo1);
    Logo1->LoadPatterns(qv::names::Logo1);
    Logo2 = new TSpriteExPatternWithOutDoDraw(SpriteEngine.get());
    Logo2->SetImageName(qv::names::Logo2);
    Logo2->LoadPatterns(qv::names::Logo2);
    IntroParticles = std::make_unique<TXParticleSystem>(5000, Random, &ParticleDevice);
    IntroParticles->LoadDataFile(qv::DataPath(qv::names::IntroBurst));
    qv::LogInfo("Game created");
}

// Releases the parts by hand because the order of the member declarations would not give this one.
// The sprite engine goes after the users named below, and the sound system last; a library in
// OwnSoundLib is destroyed after this body, with the members, and so outlives the sound system.
TGame::~TGame()
{
    // The GUI's image controls keep sprites of the game's engine, and the
    // screens and rooms keep engines that hold the message hook in turn.
    FlyingObjects.clear();
    // Goes before the GUI, because it was built on a reference to it.
    PopupForms.reset();
    GuiEngine.reset();
    Minigame2.reset();
    Minigame1.reset();
    StoryDialogs.reset();
    Player.reset();
    Map.reset();
    Calendar.reset();
    ExamScreen.reset();
    MainMenu.reset();
    IntroParticles.reset();
    SpriteEngine.reset();
    SoundSystem.reset();
}

// The room maps to the game object itself. The intro, splash, mini-games, ending and diploma have
// no screen object and give null, so callers must test the result.
TTelaAtiva* TGame::ScreenOf(TGameState s)
{
    switch (s) {
    case gsMap: return Map.get();
    case gsRoom: return this;
    case gsMainMenu: return MainMenu.get();
    case gsCalendar: return Calendar.get();
    case gsExam: return ExamScreen.get();
    default: return nullptr;
    }
}

void TGame::SetState(TGameState s)
{
    qv::LogInfo(std::string("State ") + StateName(State) + " to " + StateName(s));
    State = s;
    // A state without a screen clears ActiveScreen, while a value beyond the table leaves the
    // former screen in place.
    if (s <= gsDiploma) ActiveScreen = ScreenOf(s);
}

// Stores the screen being left; gsNone means the change is over, which is when the new screen gets
// its contents. After StartRoom from the map, Transition is gsMap and State gsRoom, so a later
// call with gsNone loads the room layout.
void TGame::SetTransition(TGameState t)
{
    if (t == gsNone) {
        if (State == gsRoom) {
            // Transition still holds the old value in these tests, so the assignment has to stay
            // at the end.
            LoadGuiLayout(qv::names::RoomLayout);
        } else if (State == gsExam && (Transition == gsMainMenu || Transition == gsMap || Transition == gsNone)) {
            ExamScreen->Build();
        }
    }
    Transition = t;
}

void TGame::LoadGuiLayout(const char* relative)
{
    // Clear may remove the components these two point to, so both are dropped first.
    GuiEngine->Focused = nullptr;
    GuiEngine->Hovered = nullptr;
    GuiEngine->Clear();
    // A screen without its layout has no buttons: the reader's error, naming
    // the file, ends the game.
    GuiEngine->LoadFromFile(qv::DataPath(relative));
}

// Leaves the active screen for the room. The order matters: the fade must start on the old
// ActiveScreen, and State must be copied to Transition, before SetState replaces both.
void TGame::StartRoom()
{
    if (ActiveScreen) {
        ActiveScreen->Fade->StartFadeOut();
        ActiveScreen->Fade->FadeOutTime = 2.0;
    }
    SetTransition(State);
    SetState(gsRoom);
    AllFoundTimer = 0.0;
    // The list does not own its objects, so clearing it only forgets the pointers.
    FlyingObjects.clear();
}

// Starts the player's current level from the map. With ReloadPlayer set, the save file replaces
// the progress in memory; otherwise that progress is written to it.
void TGame::EnterLevel()
{
    Player->SaveLoaded = false;
    Player->OpenLetter = nullptr;
    if (ReloadPlayer)
        Player->LoadFromFile();
    else
        Player->SaveToFile();
    // The request counts for one entry only, so the next one saves again unless it is set anew.
    ReloadPlayer = false;
    // Follows the load or save so that the rooms match the progress just settled.
    Player->LoadLevelRooms();
    Map->ShowWithFade();
}

void TGame::ShowMainMenu() { MainMenu->Show(); }

// Resets the fading values of ending and diploma together, because ShowDiploma changes only the
// state and relies on them being reset here.
void TGame::StartEnding()
{
    EndingAlpha = 0.0;
    DiplomaAlpha = 0.0;
    DiplomaClosing = false;
    PlayMusic(qv::names::GraduationMusic);
    StoryDialogs->LoadDialog(qv::names::EndingDialog);
    SetState(gsEnding);
}

void TGame::ShowDiploma() { SetState(gsDiploma); }

TLevel* TGame::CurrentRoom() const
{
    // Player is still null while the constructor makes the earlier parts, and its rooms may not be
    // built yet; both cases give null.
    const TLevelFramework* rooms = Player ? Player->LevelFramework.get() : nullptr;
    return rooms ? rooms->Room(rooms->Current) : nullptr;
}

// Paints back to front: the three sprite passes are interleaved with the room's own layers, so
// changing the order changes what covers what. Without a room not even the sprites are drawn.
void TGame::DrawRoom()
{
    TLevel* room = CurrentRoom();
    if (!room) return;
    room->DrawBackground();
    SpriteEngine->Draw();
    SpriteEngine->Draw2();
    room->DrawOver();
    room->DrawTop();
    SpriteEngine->Draw3();
}

// Runs the level clock by one tick, so 60 calls take one second from TimeLeft. An open pop-up or a
// pause stops both clocks, but the cauldron is still refreshed.
void TGame::UpdateTime()
{
    if (!PopupForms->IsBusy() && !Paused) {
        Player->TimeLeft -= static_cast<float>(TickSeconds);
        // A float total time stops gaining there anyway; the bound makes it plain.
        Player->TotalTime = std::min(Player->TotalTime + static_cast<float>(TickSeconds), qv::MaxPlayTime);
    }
    // A level without a limit shows an empty cauldron rather than dividing by zero.
    const double limit = Player->GetTimeLimit(Player->CurrentLevel);
    // With a limit of 600 seconds and 450 left, the level is 450 * 100 / 600 = 75.
    SetCauldronLevel(limit > 0.0 ? Player->TimeLeft * 100.0 / limit : 0.0);
}

// Keeps the value even when there is no cauldron sprite yet to show it.
void TGame::SetCauldronLevel(double percent)
{
    CauldronLevel = percent;
    if (Cauldron) Cauldron->SetFireLevel(percent);
}

// With a fixed seed, each call restarts the same sequence, which makes runs repeatable.
void TGame::SeedRandom()
{
    if (FixedSeed)
        Random.Seed = *FixedSeed;
    else
        Random.Randomize();
}

void TGame::SetFairyArrived(bool v)
{
    FairyArrived = v;
    // The point is half of 800 by 600. IntroParticles is created at the end of the constructor, so
    // true must not be passed earlier.
    if (v) IntroParticles->StartAt({400.0f, 300.0f});
}

void TGame::RegisterHandlers()
{
    auto add = [this](const char* name, void (TGame::*handler)(TQVComponent*, const std::string&)) {
        // The stored callback copies the member pointer and the game pointer, so it works after
        // add is gone. It needs the game alive, which holds because the destructor releases the
        // GUI.
        GuiEngine->Events.Add(name, [this, handler](TQVComponent* sender, const std::string& event) {
            (this->*handler)(sender, event);
        });
    };
    add(qv::names::ExamContinueHandler, &TGame::examContinueClick);
    add(qv::names::ExamMainMenuHandler, &TGame::examMainMenuClick);
    add(qv::names::ExamLeftHandler, &TGame::btExamLeftClick);
    add(qv::names::ExamRightHandler, &TGame::btExamRightClick);

    namespace n = qv::names;
    add(n::QuitGameHandler, &TGame::btQuitGameClick);
    add(n::QuitGameYesHandler, &TGame::QuitGameYes);
    add(n::HideDialogHandler, &TGame::HideDialogClick);
    add(n::OptionsHandler, &TGame::btnMainMenuOptionsClick);
    add(n::OptionsOkHandler, &TGame::OptionsOkClick);
    add(n::MusicUpHandler, &TGame::MusicMaisClick);
    add(n::MusicDownHandler, &TGame::MusicMenosClick);
    add(n::SfxUpHandler, &TGame::SFXMaisClick);
    add(n::SfxDownHandler, &TGame::SFXMenosClick);
    add(n::BestTimeHandler, &TGame::btnMainMenuBestTimeClick);
    add(n::BestTimeOkHandler, &TGame::bestTimesOkClick);
    add(n::CreditsHandler, &TGame::btnMainMenuCreditsClick);
    add(n::CreditsOkHandler, &TGame::gameCreditsOkClick);
    add(n::ChangePlayerHandler, &TGame::btClickHereClick);
    add(n::SelectPlayerOkHandler, &TGame::btSelectPlayerOkClick);
    add(n::NewPlayerHandler, &TGame::btNewPlayerClick);
    add(n::YourNameOkHandler, &TGame::btnYourNameOk);
    add(n::YourNameCancelHandler, &TGame::btnYourNameCancel);
    add(n::NameExistsOkHandler, &TGame::NameAlreadyExistsOk);
    add(n::EraseConfirmHandler, &TGame::showEraseConfirm);
    add(n::EraseNoHandler, &TGame::ErasePlayerNo);
    add(n::EraseHandler, &TGame::btEraseClick);
    add(n::PlayHandler, &TGame::btnMainMenuPlayclick);
    add(n::PauseHandler, &TGame::btPauseClick);
    add(n::PauseOkHandler, &TGame::btPauseOkClick);
    add(n::BackToMenuHandler, &TGame::backToMainMenuClick);
    add(n::PeriodCompletedOkHandler, &TGame::SceneCompletedOkClick);
    add(n::AllObjectsFoundHandler, &TGame::btAllObjectsFoundClick);
    add(n::TimeOverOkHandler, &TGame::timeOverOkClick);
    add(n::GargoyleOkHandler, &TGame::btGameOkClick);
    add(n::MinigameOkHandler, &TGame::MinigameOkClick);
    add(n::MinigameYesHandler, &TGame::MinigameYesClick);
    add(n::MinigameNoHandler, &TGame::MinigameNoClick);
    add(n::HelpHandler, &TGame::HelpClick);
}
