#pragma once
// Every name the main menu, the map, the room's pop-up forms and their
// handlers look up in data: layouts, forms and controls, handler names and
// which control raises which, images, pattern lists and patterns, fonts,
// paths and sounds, and the map's room table. The data builder includes
// this header too: it refuses a build that lacks one, and checks that each
// layout binds exactly the handlers listed for it.
#include "game/shell/ShellNames.h"

#include <array>
#include <cstdint>

namespace qv::names {

// ---- layouts ----

inline constexpr const char* MapLayout = "Gui\\mapgui.qvgui";
// MainMenuLayout and RoomLayout ("Gui\\gamegui.qvgui") are in ShellNames.h.

// ---- handler names, as the layouts store them ----

// Main menu, options, best times, credits, quit and profiles.
inline constexpr const char* QuitGameHandler = "btQuitGameClick";
inline constexpr const char* QuitGameYesHandler = "QuitGameYes";
inline constexpr const char* HideDialogHandler = "HideDialogClick";
inline constexpr const char* OptionsHandler = "btnMainMenuOptionsClick";
inline constexpr const char* OptionsOkHandler = "OptionsOkClick";
inline constexpr const char* MusicUpHandler = "MusicMaisClick";
inline constexpr const char* MusicDownHandler = "MusicMenosClick";
inline constexpr const char* SfxUpHandler = "SFXMaisClick";
inline constexpr const char* SfxDownHandler = "SFXMenosClick";
inline constexpr const char* BestTimeHandler = "btnMainMenuBestTimeClick";
inline constexpr const char* BestTimeOkHandler = "bestTimesOkClick";
inline constexpr const char* CreditsHandler = "btnMainMenuCreditsClick";
inline constexpr const char* CreditsOkHandler = "gameCreditsOkClick";
inline constexpr const char* ChangePlayerHandler = "btClickHereClick";
inline constexpr const char* SelectPlayerOkHandler = "btSelectPlayerOkClick";
inline constexpr const char* NewPlayerHandler = "btNewPlayerClick";
inline constexpr const char* YourNameOkHandler = "btnYourNameOk";
inline constexpr const char* YourNameCancelHandler = "btnYourNameCancel";
inline constexpr const char* NameExistsOkHandler = "NameAlreadyExistsOk";
inline constexpr const char* EraseConfirmHandler = "showEraseConfirm";
inline constexpr const char* EraseNoHandler = "ErasePlayerNo";
inline constexpr const char* EraseHandler = "btEraseClick";
inline constexpr const char* PlayHandler = "btnMainMenuPlayclick";
// Map.
inline constexpr const char* PauseHandler = "btPauseClick";
inline constexpr const char* PauseOkHandler = "btPauseOkClick";
inline constexpr const char* BackToMenuHandler = "backToMainMenuClick";
inline constexpr const char* PeriodCompletedOkHandler = "SceneCompletedOkClick";
// Room.
inline constexpr const char* AllObjectsFoundHandler = "btAllObjectsFoundClick";
inline constexpr const char* TimeOverOkHandler = "timeOverOkClick";
inline constexpr const char* GargoyleOkHandler = "btGameOkClick";
// The mini-games' forms (their own layouts).
inline constexpr const char* MinigameOkHandler = "MinigameOkClick";
inline constexpr const char* MinigameYesHandler = "MinigameYesClick";
inline constexpr const char* MinigameNoHandler = "MinigameNoClick";
inline constexpr const char* HelpHandler = "HelpClick";

// What each layout of this header binds: every name listed is raised by some
// button of the layout, and the layout raises no other.
inline constexpr std::array<const char*, 23> MainMenuHandlers{
    QuitGameHandler,       QuitGameYesHandler,   HideDialogHandler,    OptionsHandler,       OptionsOkHandler,
    MusicUpHandler,        MusicDownHandler,     SfxUpHandler,         SfxDownHandler,       BestTimeHandler,
    BestTimeOkHandler,     CreditsHandler,       CreditsOkHandler,     ChangePlayerHandler,  SelectPlayerOkHandler,
    NewPlayerHandler,      YourNameOkHandler,    YourNameCancelHandler, NameExistsOkHandler, EraseConfirmHandler,
    EraseNoHandler,        EraseHandler,         PlayHandler,
};
// The file notice of every layout (below) closes with HideDialogClick.
inline constexpr std::array<const char*, 5> MapHandlers{PauseHandler, PauseOkHandler, BackToMenuHandler,
                                                        PeriodCompletedOkHandler, HideDialogHandler};
inline constexpr std::array<const char*, 4> RoomHandlers{AllObjectsFoundHandler, TimeOverOkHandler,
                                                         GargoyleOkHandler, HideDialogHandler};
inline constexpr std::array<const char*, 5> MinigameHandlers{MinigameOkHandler, MinigameYesHandler,
                                                             MinigameNoHandler, HelpHandler, HideDialogHandler};

// ---- forms and controls of "Gui\MainMenu.qvgui" ----

inline constexpr const char* MainMenuForm = "formMainMenu";
inline constexpr const char* WelcomeBackWindow = "WelcomeBackWindow"; // window
inline constexpr const char* WelcomePlayerLabel = "lblActivePlayer"; // label, in the welcome window
inline constexpr const char* OptionsForm = "formOptions";
inline constexpr const char* FullScreenBox = "FullScreen";  // check box
inline constexpr const char* MusicVolumeCells = "MusicVolume"; // image button: cells 0..9 for 10..100
inline constexpr const char* SfxVolumeCells = "SFXVolume";     // image button, the same
inline constexpr int VolumeCells = 10;
inline constexpr const char* BestTimeForm = "formBestTime";
inline constexpr std::array<const char*, 5> BestTimeNames{"name1", "name2", "name3", "name4", "name5"}; // labels
inline constexpr std::array<const char*, 5> BestTimeTimes{"time1", "time2", "time3", "time4", "time5"}; // labels
inline constexpr const char* CreditsForm = "formCredits";
inline constexpr const char* QuitGameForm = "formQuitGame";
inline constexpr const char* FullScreenForm = "formFullScreen";
inline constexpr const char* SelectUserForm = "selectUser";
inline constexpr const char* PlayerList = "PlayerList";        // list box, in selectUser
inline constexpr const char* EraseButton = "btnErase";         // button, in selectUser
inline constexpr const char* NewPlayerButton = "btNewPlayer";  // button, in selectUser
inline constexpr const char* NewPlayerForm = "formNewPlayer";
inline constexpr const char* PlayerNameEdit = "PlayerName";    // edit, in formNewPlayer
inline constexpr const char* YourNameOk = "btYourNameOk";      // button, in formNewPlayer
inline constexpr const char* YourNameCancel = "btnYourNameCancel"; // button, in formNewPlayer
inline constexpr const char* PleaseWaitLabel = "lblPleaseWait"; // label, in formNewPlayer
inline constexpr const char* NameExistsForm = "formNameJaExiste";
inline constexpr const char* NameExistsLabel = "PlayNameJaExiste"; // label, in formNameJaExiste
inline constexpr const char* EmptyNameForm = "NomeBranco";
inline constexpr const char* EraseConfirmForm = "DeletePlayerConfirm";
inline constexpr const char* EraseNameLabel = "PlayerNameErase"; // label, in DeletePlayerConfirm
inline constexpr const char* EraseYes = "EraseYes";              // button, in DeletePlayerConfirm
inline constexpr const char* EraseNo = "EraseNo";                // button, in DeletePlayerConfirm

inline constexpr std::array<const char*, 12> MainMenuForms{
    MainMenuForm, WelcomeBackWindow, OptionsForm,   BestTimeForm,  CreditsForm,   QuitGameForm,
    FullScreenForm, SelectUserForm,  NewPlayerForm, NameExistsForm, EmptyNameForm, EraseConfirmForm,
};

// ---- forms and controls of "Gui\mapgui.qvgui" ----

inline constexpr const char* PauseForm = "formPause";
inline constexpr const char* PeriodCompletedForm = "formPeriodCompleted";
inline constexpr const char* PeriodCompletedOk = "PeriodCompletedOk"; // button, in formPeriodCompleted
inline constexpr std::array<const char*, 2> MapForms{PauseForm, PeriodCompletedForm};

// ---- forms and controls of "Gui\gamegui.qvgui" ----

inline constexpr const char* GargoyleForm = "gameGargoyleDialog";
inline constexpr const char* GargoyleOk = "GargoyleOk"; // button, in gameGargoyleDialog
inline constexpr const char* TimeOverForm = "formTimeOver";
inline constexpr const char* AllObjectsFoundForm = "gameAllObjectsFound";
inline constexpr const char* AllObjectsOk = "AllObjectsOk"; // button, in gameAllObjectsFound
inline constexpr std::array<const char*, 3> RoomForms{GargoyleForm, TimeOverForm, AllObjectsFoundForm};

// The button that must raise a handler, where the code enables, disables,
// hides or shows that button by name.
struct TControlBinding {
    const char* Layout;
    const char* Form;
    const char* Control;
    const char* Handler;
};
inline constexpr std::array<TControlBinding, 9> ControlBindings{{
    {MainMenuLayout, SelectUserForm, EraseButton, EraseConfirmHandler},
    {MainMenuLayout, SelectUserForm, NewPlayerButton, NewPlayerHandler},
    {MainMenuLayout, NewPlayerForm, YourNameOk, YourNameOkHandler},
    {MainMenuLayout, NewPlayerForm, YourNameCancel, YourNameCancelHandler},
    {MainMenuLayout, EraseConfirmForm, EraseYes, EraseHandler},
    {MainMenuLayout, EraseConfirmForm, EraseNo, EraseNoHandler},
    {MapLayout, PeriodCompletedForm, PeriodCompletedOk, PeriodCompletedOkHandler},
    {RoomLayout, GargoyleForm, GargoyleOk, GargoyleOkHandler},
    {RoomLayout, AllObjectsFoundForm, AllObjectsOk, AllObjectsFoundHandler},
}};

// Forms that set the Enter key's action: none of their buttons may raise
// HideDialogClick, which closes a form but leaves that action bound.
inline constexpr std::array<const char*, 4> EnterActionForms{SelectUserForm, NewPlayerForm, NameExistsForm,
                                                             EraseConfirmForm};
// The empty-name notice's OK raises this handler, which reopens the name form.
inline constexpr const char* EmptyNameOkHandler = NameExistsOkHandler;

// ---- the file notice, a form of every layout shown while a profile is in play ----

// It tells the player that a write of one of the game's files failed or a
// profile was refused: the file (a profile's name, the settings, the best
// times) over two lines of what happened; its OK raises HideDialogClick.
inline constexpr const char* NoticeForm = "formFileNotice";
inline constexpr const char* NoticeProfile = "lblNoticeProfile"; // label, in formFileNotice: the file
inline constexpr const char* NoticeLine1 = "lblNoticeLine1";     // label, in formFileNotice
inline constexpr const char* NoticeLine2 = "lblNoticeLine2";     // label, in formFileNotice
inline constexpr const char* NoticeOk = "btNoticeOk";            // button, in formFileNotice

// ---- main menu art ----

inline constexpr const char* MenuBackground = "mainscreen_base"; // image, drawn whole
inline constexpr const char* MenuSheet = "PatternsMainMenu";     // image and its pattern list
inline constexpr const char* MenuLogo = "logo";
inline constexpr std::array<const char*, 4> MenuPatterns{MenuLogo, "asarveres", "castle", "creditsVintrafell"};
inline constexpr const char* CloudImage = "Clouds";
inline constexpr const char* CloudPatterns = "clouds";
// Cloud N (1..4) shows pattern "cloud0" + N along path "paths\cloud0" + N + ".qvpth".
inline constexpr std::array<const char*, 4> CloudPatternNames{"cloud01", "cloud02", "cloud03", "cloud04"};
inline constexpr std::array<const char*, 4> CloudPaths{"paths\\cloud01.qvpth", "paths\\cloud02.qvpth",
                                                       "paths\\cloud03.qvpth", "paths\\cloud04.qvpth"};
inline constexpr const char* BatImage = "Bat";
inline constexpr const char* BatPatterns = "bat";
inline constexpr const char* BatFirstFrame = "bat01"; // the frames follow it in the list
inline constexpr int BatFrames = 8;
inline constexpr std::array<const char*, 2> BatPaths{"paths\\bat.qvpth", "paths\\bat2.qvpth"};
inline constexpr const char* WitchSheet = "Faces"; // image and its pattern list
inline constexpr const char* WitchPattern = "witch1";

// ---- map art ----

inline constexpr const char* MapBackground = "Map-Background"; // image, drawn whole
inline constexpr const char* MapSheet = "Map-Objects";         // image
inline constexpr const char* MapPatterns = "mapobjects";       // its pattern list
inline constexpr const char* NameBar = "name_bar";
inline constexpr const char* NumberBar = "number_bar";
inline constexpr const char* MapFont = "Memory13";

// The rooms on the map: room id (exact), the title on its name bar, its
// picture in the map sheet and the picture's top-left on the screen. Four
// picture names hold the byte 0xB4 (an acute accent in code page 1252).
struct TMapRoom {
    const char* RoomId;
    const char* Title;
    const char* Picture;
    int32_t X;
    int32_t Y;
};
inline constexpr std::array<TMapRoom, 25> MapRooms{{
    {"Corvanne_Room", "Corvanne's Room", "Corvanne Room", 74, 184},
    {"Kitchen", "Kitchen", "Kitchen", 410, 294},
    {"Library_1", "Library 1", "Library 1", 508, 207},
    {"Library_2", "Library 2", "Library 2", 449, 193},
    {"Dark_Forest", "Dark Forest", "Dark Forest", 0, 0},
    {"Garden", "Garden", "Garden", 417, 1},
    {"Mirror_Room", "Mirror Room", "Mirror Room", 76, 466},
    {"GreenHouse", "Green House", "Green House", 225, 457},
    {"Basement", "Basement", "Basement", 280, 382},
    {"Attic", "Attic", "Attic", 293, 312},
    {"Brisel_Room", "Brisel's Room", "Brisel\xB4s Room", 0, 204},
    {"Ilv_Room", "Ilv's Room", "Ilv\xB4s Room", 34, 182},
    {"Repository", "Repository", "Repository", 389, 86},
    {"Lab_1", "Laboratory 1", "Laboratory 1", 391, 433},
    {"Lab_2", "Laboratory 2", "Laboratory 2", 441, 367},
    {"Headmasters_Office", "Headmasters Office", "Headmaster\xB4s Office", 161, 4},
    {"Geometry_Class", "Geometry Class", "Geometry Class", 155, 248},
    {"Cafeteria", "Cafeteria", "Cafeteria", 333, 134},
    {"Anatomy_Class", "Anatomy Class", "Anatomy Class", 181, 327},
    {"Astronomy_Class", "Astronomy Class", "Astronomy Class", 331, 224},
    {"Music_Hall", "Music Hall", "Music Hall", 525, 66},
    {"Zodiac_Temple", "Zodiac Temple", "Zodiac Temple", 294, 31},
    {"Director_Office", "Director's Office", "Director\xB4s Office", 18, 308},
    {"Grand_Ballroom", "Grand Ballrooom", "Grand Ballroom", 522, 366},
    {"Scriptorium", "Scriptorium", "Scriptorium", 396, 32},
}};

// ---- sounds, in "musicsfx\" ----

inline constexpr const char* CauldronLoop = "bubbling_cauldren_loop.ogg";
inline constexpr const char* FireLoop = "fire_loop.ogg";
inline constexpr const char* FairyLoop = "fairy_in_cage_loop.ogg";
inline constexpr std::array<const char*, 3> WrongClickSounds{"wrong_click_1.ogg", "wrong_click_2.ogg",
                                                             "wrong_click_3.ogg"};

} // namespace qv::names
