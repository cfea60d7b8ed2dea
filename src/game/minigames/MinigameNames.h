#pragma once
// Every name the two mini-games look up in data: their layout with its forms
// and controls, images, pattern lists and patterns, rope paths, particles,
// sounds, fonts, story dialogs and the word game's puzzle files. The data
// builder includes this header too and refuses a build that lacks one.
#include "game/hud/HudNames.h"
#include "game/shell/HandlerNames.h"

#include <array>
#include <cstdint>
#include <string>

namespace qv::names {

// ---- layout "Gui\MiniGame.qvgui" -------------------------------------------

inline constexpr const char* MinigameLayout = "Gui\\MiniGame.qvgui";
inline constexpr const char* MinigameHelpButton = "btMinigameHelp"; // button, shown while no story runs
inline constexpr const char* ExtraHintsLabel = "ExtraHints";       // label, in MinigameCompleted
inline constexpr const char* MinigameCompletedForm = "MinigameCompleted";
inline constexpr const char* MinigameOk = "MinigameOk";             // button, in MinigameCompleted
inline constexpr const char* MinigameTimeOverForm = "MinigameTimeOver";
inline constexpr const char* MinigameTimeOverOk = "TimeOverOk";     // button, in MinigameTimeOver
inline constexpr const char* MinigameQuitForm = "MinigameQuit";     // opened by Esc
inline constexpr const char* MinigameQuitYes = "MinigameQuitYes";   // button, in MinigameQuit
inline constexpr const char* MinigameQuitNo = "MinigameQuitNo";     // button, in MinigameQuit

inline constexpr std::array<const char*, 3> MinigameForms{MinigameCompletedForm, MinigameTimeOverForm,
                                                          MinigameQuitForm};

// The buttons the code addresses by name or that must raise a given handler.
// The layout binds its buttons to MinigameHandlers (HandlerNames.h) and no
// other; the time-over button leads on as the completed one does, without
// the reward.
inline constexpr std::array<TControlBinding, 5> MinigameBindings{{
    {MinigameLayout, nullptr, MinigameHelpButton, HelpHandler},
    {MinigameLayout, MinigameCompletedForm, MinigameOk, MinigameOkHandler},
    {MinigameLayout, MinigameTimeOverForm, MinigameTimeOverOk, MinigameOkHandler},
    {MinigameLayout, MinigameQuitForm, MinigameQuitYes, MinigameYesHandler},
    {MinigameLayout, MinigameQuitForm, MinigameQuitNo, MinigameNoHandler},
}};

// ---- pictures --------------------------------------------------------------

// Drawn whole behind either game.
inline constexpr const char* MinigameBackground = "minigamebase";
// The word game's board: this prefix and the puzzle's board number in decimal.
inline constexpr const char* StoneBoardPrefix = "stoneboard";
inline std::string StoneBoardImage(int32_t number) { return StoneBoardPrefix + std::to_string(number); }

// Sheets: image and pattern list of one name each.
inline constexpr const char* RopeSheet = "paths";
inline constexpr const char* LettersSheet = "letters";
inline constexpr const char* IngredientsSheet = "Minigame2Objects";
// The glow of a filled slot lives in the rooms' "animatedobjects" sheet.
inline constexpr const char* LetterShineSheet = AnimatedObjects;
inline constexpr const char* LetterShine = "letter_shine";

// "letters" holds a pattern named by each letter of the alphabet, lit, and
// one named this prefix + the letter, unlit.
inline constexpr const char* UnlitLetterPrefix = "off_";
// The rope letters of language 0, in the order the draw indexes them.
inline constexpr const char* WordAlphabet = "qwertyuiopasdfghjklzxcvbnm";
// Added after those for any other language (code page 1252): u diaeresis,
// oe, i circumflex, e grave, e acute, i acute, o acute, n tilde, a acute.
inline constexpr const char* WordAlphabetExtra = "\xFC\x9C\xEE\xE8\xE9\xED\xF3\xF1\xE1";

// The fewest ingredient kinds a recipe of six different ones can be drawn from.
inline constexpr int32_t RecipeLength = 6;

// ---- ropes -------------------------------------------------------------------

// A rope: its picture in "paths", the y it is drawn at, and its motion path
// in the folder below.
struct TRopeName {
    const char* ImageName;
    int32_t Y;
    const char* PathFile;
};
inline constexpr const char* RopePathFolder = "paths\\";
// The word game's plain rope.
inline constexpr TRopeName RegularRope{"rope_regular", 318, "path_regular.qvpth"};
// The potion game's themed ropes, by school year 1 to 4.
inline constexpr std::array<TRopeName, 4> ThemedRopes{{
    {"rope_star", 77, "star_path.qvpth"},
    {"rope_bat", 159, "bat_path.qvpth"},
    {"rope_moon", 91, "moon_path.qvpth"},
    {"rope_wave", 164, "wave_path.qvpth"},
}};

// ---- particles, fonts ------------------------------------------------------

// The sparks that follow a finished word's letters: the fairies' own.
inline constexpr const char* LetterSparks = FairySparks;
// The word list and the recipe over the scroll.
inline constexpr const char* MinigameListFont = ScrollFont;

// ---- sounds, in "musicsfx\" ------------------------------------------------

inline constexpr const char* LetterGrabSound = "mini_game1_grab_letter.ogg";
inline constexpr const char* IngredientGrabSound = "mini_game2_grab_letter.ogg";
inline constexpr const char* PlaceCorrectSound = "mini_game_item_place_correct.ogg";
// Also: LetterFallsSound and LetterInCauldronSound (HudNames.h), CauldronLoop,
// FireLoop and FairyLoop (HandlerNames.h), ClickSound (ShellNames.h).
inline constexpr std::array<const char*, 9> MinigameSounds{
    LetterGrabSound, IngredientGrabSound, PlaceCorrectSound, LetterFallsSound, LetterInCauldronSound,
    CauldronLoop,    FireLoop,            FairyLoop,         ClickSound,
};

// ---- story dialogs, in "Dialogs\" --------------------------------------------

inline constexpr const char* WordWelcomeDialog = "mini-game1_welcome.dlg";
inline constexpr const char* PotionWelcomeDialog = "mini-game2_welcome.dlg";
// The word game's end by school year 1 to 4.
inline constexpr std::array<const char*, 4> WordEndDialogs{"wordmg_01.dlg", "wordmg_02.dlg", "wordmg_03.dlg",
                                                           "wordmg_04.dlg"};
// The potion game ends with one of these at random.
inline constexpr std::array<const char*, 4> PotionEndDialogs{"potion01.dlg", "potion02.dlg", "potion03.dlg",
                                                             "potion04.dlg"};
// "wordmg_0" + the year in decimal + ".dlg", and "potion0" + N + ".dlg".
inline std::string WordEndDialog(int32_t year) { return "wordmg_0" + std::to_string(year) + ".dlg"; }
inline std::string PotionEndDialog(int32_t n) { return "potion0" + std::to_string(n) + ".dlg"; }

// ---- the word game's puzzles ---------------------------------------------------

// "puzzles\L0" + the school year in two digits + ".m1l".
inline std::string PuzzleFileName(int32_t year)
{
    const std::string digits = std::to_string(year);
    return std::string("puzzles\\L0") + (digits.size() < 2 ? "0" : "") + digits + ".m1l";
}
inline constexpr int32_t PuzzleYears = 4;

// ---- lists for the data builder ----------------------------------------------

inline constexpr std::array<const char*, 4> MinigameSheets{RopeSheet, LettersSheet, IngredientsSheet,
                                                           LetterShineSheet};
inline constexpr std::array<const char*, 1> MinigameImagesOnly{MinigameBackground};
inline constexpr std::array<const char*, 1> MinigameParticles{LetterSparks};
inline constexpr std::array<const char*, 1> MinigameFonts{MinigameListFont};

} // namespace qv::names
