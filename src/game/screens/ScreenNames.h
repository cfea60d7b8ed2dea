#pragma once
// Every name the story dialogs, the exam screen with its letters and the
// calendar look up in the program folder: images, pattern lists and the
// patterns drawn by name, fonts, paths, layouts and their controls, handlers,
// sounds, music and dialog files. The data builder includes this header too
// and refuses a build that lacks one.
#include "game/shell/ShellNames.h"

#include <array>

namespace qv::names {

// Fonts.
inline constexpr const char* StoryFont = "Memory16"; // balloons, calendar, letters
inline constexpr std::array<const char*, 1> ScreenFonts{StoryFont};

// Story dialogs: images, pattern lists and paths.
inline constexpr const char* BalloonImage = "Baloon";
inline constexpr const char* FacesSheet = "Faces"; // image and pattern list
inline constexpr const char* DialogFolder = "Dialogs\\";
inline constexpr const char* ItemOpenPath = "paths\\dialogfaceopen.qvpth";
inline constexpr const char* ItemClosePath = "paths\\dialogfaceclose.qvpth";
// The balloon's own width: a balloon drawn as in the sheet grows from its right edge.
inline constexpr int BalloonWidth = 428;

// Exam screen and letters.
inline constexpr const char* ExamLayout = "Gui\\examscreen.qvgui";
inline constexpr const char* ExamBackground = "Exam-Background";
inline constexpr const char* ExamSheet = "exam_objects"; // image and pattern list
inline constexpr const char* EnvelopeFirstFrame = "envelope-open1";
inline constexpr int EnvelopeFrames = 10; // the frames follow the first one in the list
inline constexpr const char* Seal = "selo";
inline constexpr const char* Paper = "paper_exam";
inline constexpr std::array<const char*, 4> Grades{"A+", "A", "B", "c"};
// Patterns of the sheet drawn by name.
inline constexpr std::array<const char*, 7> ExamPatterns{EnvelopeFirstFrame, Seal, Paper, "A+", "A", "B", "c"};
// The "examYear" button shows the cell of year Y + this, for Y = 1..4, of its layout's image.
inline constexpr int ExamYearCellBase = 10;
// Zoom paths of letter N = 1..6.
inline constexpr std::array<const char*, 6> LetterZoomIn{
    "paths\\cartaozoom1.qvpth", "paths\\cartaozoom2.qvpth", "paths\\cartaozoom3.qvpth",
    "paths\\cartaozoom4.qvpth", "paths\\cartaozoom5.qvpth", "paths\\cartaozoom6.qvpth",
};
inline constexpr std::array<const char*, 6> LetterZoomOut{
    "paths\\cartaozoomout1.qvpth", "paths\\cartaozoomout2.qvpth", "paths\\cartaozoomout3.qvpth",
    "paths\\cartaozoomout4.qvpth", "paths\\cartaozoomout5.qvpth", "paths\\cartaozoomout6.qvpth",
};

// Controls of the exam layout the screen and its handlers address.
inline constexpr const char* ExamText = "examText";
inline constexpr const char* ExamText2 = "examText2";
inline constexpr const char* ExamContinue = "btExamContinue";
inline constexpr const char* ExamMainMenu = "btExamMainMenu";
inline constexpr const char* ExamYear = "examYear";
inline constexpr const char* ExamForm = "examForm";
inline constexpr const char* ExamLeft = "btExamLeft";
inline constexpr const char* ExamRight = "btExamRight";
inline constexpr const char* ExamLoading = "labelLoading";
inline constexpr std::array<const char*, 9> ExamControls{ExamText, ExamText2, ExamContinue, ExamMainMenu, ExamYear,
                                                        ExamForm, ExamLeft, ExamRight, ExamLoading};
// Controls of the main-menu layout the exam screen's way back fills.
inline constexpr const char* WelcomeBack = "WelcomeBackWindow";
inline constexpr const char* ActivePlayer = "lblActivePlayer";

// Handlers the exam layout's buttons raise.
inline constexpr const char* ExamContinueHandler = "examContinueClick";
inline constexpr const char* ExamMainMenuHandler = "examMainMenuClick";
inline constexpr const char* ExamLeftHandler = "btExamLeftClick";
inline constexpr const char* ExamRightHandler = "btExamRightClick";
inline constexpr std::array<const char*, 4> ExamHandlers{ExamContinueHandler, ExamMainMenuHandler, ExamLeftHandler,
                                                        ExamRightHandler};

// Calendar.
inline constexpr const char* CalendarBackground = "Calendar-Background";
inline constexpr const char* CalendarImage = "Calendar-Objects";
inline constexpr const char* CalendarPatterns = "CalendarObjects";
inline constexpr const char* GoldBig = "golden_big";
inline constexpr const char* GoldSmall = "golden_small";
inline constexpr const char* Hat = "hat";
inline constexpr const char* GoldPath = "paths\\goldpath.qvpth";
inline constexpr const char* HatPath = "paths\\hatpath.qvpth";
// The hat's walk of level 24 ends on this point of its path (points 1 s apart).
inline constexpr int HatPathPoints = 32;

inline constexpr std::array<const char*, 3> ScreenImages{BalloonImage, ExamBackground, CalendarBackground};
// Sheets drawn by pattern: image uid and its pattern list.
inline constexpr std::array<std::array<const char*, 2>, 3> ScreenSheets{{
    {FacesSheet, FacesSheet},
    {ExamSheet, ExamSheet},
    {CalendarImage, CalendarPatterns},
}};
inline constexpr std::array<const char*, 3> CalendarPatternNames{GoldBig, GoldSmall, Hat};
inline constexpr std::array<const char*, 4> ScreenPaths{ItemOpenPath, ItemClosePath, GoldPath, HatPath};

// Sounds, in "musicsfx\".
inline constexpr const char* ItemInSound = "pop_up_message2_in.ogg";
inline constexpr const char* ItemOutSound = "pop_up_message2_out.ogg";
inline constexpr const char* LetterSound = "letter_out_of_envelope.ogg";
// The room loops the screens between levels stop.
inline constexpr std::array<const char*, 3> LevelLoops{"bubbling_cauldren_loop.ogg", "fire_loop.ogg",
                                                       "fairy_in_cage_loop.ogg"};
inline constexpr std::array<const char*, 3> ScreenSounds{ItemInSound, ItemOutSound, LetterSound};
// The music of the report, and of the menu its button returns to.
inline constexpr const char* ExamMusic = LoadingMusic;
inline constexpr const char* MainMenuMusic = MenuMusic;

// The level stories, in "Dialogs\": the story of current level L (1..25) is entry L - 1.
inline constexpr std::array<const char*, 25> LevelStories{
    "intro.dlg",   "level1.dlg",  "level2.dlg",  "level3.dlg",  "level4.dlg",  "level5.dlg",         "level6.dlg",
    "level7.dlg",  "level8.dlg",  "level9.dlg",  "level10.dlg", "level11.dlg", "level12.dlg",        "level13.dlg",
    "level14.dlg", "level15.dlg", "level16.dlg", "level17.dlg", "level18.dlg", "level19.dlg",        "level20.dlg",
    "level21.dlg", "level22.dlg", "level23.dlg", "level24_ENDGAME.dlg",
};

} // namespace qv::names
