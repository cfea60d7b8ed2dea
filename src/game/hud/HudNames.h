#pragma once
// Every name the room's HUD looks up in data (the cauldron, the objects
// scroll, the fairy cage and the gargoyle): images, pattern lists and their
// patterns, frame runs, fonts, particle files and sounds. The gargoyle's
// warning form belongs to the room layout and the shell's names. The data
// builder includes this header too and refuses a build that lacks one.
#include "game/rooms/RoomNames.h"

#include <array>
#include <cstdint>

namespace qv::names {

// A run of animation frames in a pattern list: the pattern named First and
// the Count - 1 patterns that follow it in list order (the code steps by
// position, so only the first name is looked up; the run must be Count long).
struct THudFrameRun {
    const char* First;
    int32_t Count;
};

// ---- Cauldron ------------------------------------------------------------

// Image and pattern list of the cauldron and of the scroll.
inline constexpr const char* GuiObjects = "GuiObjects";
inline constexpr const char* CauldronStone = "backpedra";
inline constexpr const char* CauldronBody = "cauldron";
inline constexpr const char* CauldronFront = "cauldron_front";
// Firewood by level, least first; the glow redraws the fullest.
inline constexpr std::array<const char*, 4> Firewood{"lenha_0", "lenha_1", "lenha_2", "lenha_3"};

// Image and pattern list of the liquid and its splash.
inline constexpr const char* Liquids = "Liquids";
// The liquid's animation by liquid level 0 (still) to 3 (high).
inline constexpr std::array<THudFrameRun, 4> LiquidRuns{{
    {"liquid-stop", 1},
    {"liq-low00", 5},
    {"liq-med00", 7},
    {"liq-high00", 6},
}};
// The splash, frame 1 to 4.
inline constexpr std::array<const char*, 4> SplashFrames{"cauldron_splash1", "cauldron_splash2", "cauldron_splash3",
                                                         "cauldron_splash4"};

// Image and pattern list of the mini-games' timer bar under their cauldron.
inline constexpr const char* MinigameButtons = "minigamebuttons";
inline constexpr const char* TimerBase = "Timer_Base";
inline constexpr const char* TimerBar = "Timer_Barra";
// The bar's full width: its crop is this many pixels at level 0.
inline constexpr int32_t TimerBarWidth = 110;

inline constexpr const char* CauldronFire = "Particles\\Fire.xml";
inline constexpr const char* CauldronSmoke = "Particles\\CalderonSmoke.xml";

// ---- Objects scroll ------------------------------------------------------

inline constexpr const char* ScrollTop = "scroll_up";
inline constexpr const char* ScrollBottom = "scroll_down";
// The glow behind a line whose kind is in flight.
inline constexpr const char* ScrollGlow = "glowgeral";
inline constexpr const char* ScrollFont = "Memory12";
// Optional, beside the program: line k names the flying objects that light
// entry k + 1.
inline constexpr const char* ScrollOverrideFile = "objects.txt";

// Every pattern of "GuiObjects" the cauldron and the scroll draw by name.
inline constexpr std::array<const char*, 9> GuiObjectsPatterns{
    CauldronStone, CauldronBody, CauldronFront, Firewood[0], Firewood[1], Firewood[2], Firewood[3], ScrollTop,
    ScrollBottom};

// ---- Fairy cage ----------------------------------------------------------

// Image and pattern list of the cage.
inline constexpr const char* Cage = "Cage";
inline constexpr const char* CageBack = "cage_back";
inline constexpr const char* CageFront = "cage_front";
// The door's frames are patterns 2 to 7 of the list, by position: 2 shut,
// opening forwards to 5, closing backwards from 7 to 2.
inline constexpr int32_t CageDoorFirst = 2;
inline constexpr int32_t CageDoorLast = 7;

// The fairies are drawn by image cell: the wings beat over cells 1 to 8, so
// the image holds at least nine cells (cell 0 is not shown).
inline constexpr const char* Fairies = "Fairies";
inline constexpr int32_t FairyFirstCell = 1;
inline constexpr int32_t FairyCells = 8;
inline constexpr const char* FairyHalo = "Fairie-Glow";
inline constexpr const char* FairySparks = "Particles\\fairie-spark.xml";

// ---- Gargoyle ------------------------------------------------------------

// Image and pattern list of the gargoyle.
inline constexpr const char* Gargoyle = "gargoyle";
inline constexpr THudFrameRun GargoyleFly{"gargoyle_fly0007", 8};
inline constexpr THudFrameRun GargoyleShoot{"gargoyle_shoot0007", 8};
// The turn plays backwards from its last pattern to its first, so the list
// holds "gargoyle_turn0007" first and "gargoyle_turn0000" seven places on.
inline constexpr THudFrameRun GargoyleTurn{"gargoyle_turn0007", 8};
inline constexpr const char* GargoyleTurnLast = "gargoyle_turn0000";
inline constexpr const char* GargoyleWater = "Particles\\Water.xml";

// ---- Lists for the data builder -------------------------------------------

inline constexpr std::array<const char*, 7> HudImages{GuiObjects, Liquids, MinigameButtons, Cage,
                                                      Fairies,    FairyHalo, Gargoyle};
inline constexpr std::array<const char*, 1> HudImagesOnly{ScrollGlow};
inline constexpr std::array<const char*, 5> HudPatternLists{GuiObjects, Liquids, MinigameButtons, Cage, Gargoyle};
inline constexpr std::array<const char*, 1> HudFonts{ScrollFont};
inline constexpr std::array<const char*, 4> HudParticles{CauldronFire, CauldronSmoke, FairySparks, GargoyleWater};

// ---- Sounds, in "musicsfx\" ----------------------------------------------

// The splash and the whoosh of a found object are the rooms' SplashSound and
// WhooshSound.
inline constexpr const char* LetterFallsSound = "mini_game2_letter_falls.ogg";
inline constexpr const char* LetterInCauldronSound = "mini_game_letter_in_cauldron.ogg";
inline constexpr const char* FairyClickSound = "click_on_fairy.ogg";
inline constexpr const char* FairyFlightSound = "fairy_flying_hint_used.ogg";
inline constexpr const char* FairyCageLoop = "fairy_in_cage_loop.ogg";
inline constexpr const char* GargoyleSound = "gargoyle.ogg";
inline constexpr std::array<const char*, 8> HudSounds{SplashSound,     WhooshSound,      LetterFallsSound,
                                                      LetterInCauldronSound, FairyClickSound, FairyFlightSound,
                                                      FairyCageLoop,   GargoyleSound};

} // namespace qv::names
