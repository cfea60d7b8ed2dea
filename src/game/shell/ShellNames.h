#pragma once
// Every name the shell looks up in the program folder: images, pattern
// lists, fonts, paths, particle files, layouts, sounds and music. The data
// builder includes this header too and refuses a build that lacks one.
#include <array>

namespace qv::names {

// Files of the program and user folders.
inline constexpr const char* MediaFile = "/quorvale.xml";
inline constexpr const char* SettingsFile = "QuorvaleSave.cfg";
inline constexpr const char* ErrorFile = "error.txt";

// Layouts.
inline constexpr const char* MainMenuLayout = "Gui\\MainMenu.qvgui";
inline constexpr const char* RoomLayout = "Gui\\gamegui.qvgui";

// Images (media description uids).
inline constexpr const char* Logo1 = "logo1";
inline constexpr const char* Logo2 = "logo2";
inline constexpr const char* Splash = "psplash";
inline constexpr const char* Ending = "ending1";
inline constexpr const char* Diploma = "ending-diploma";
// Pattern lists of sheets drawn by name: "\data\patterns\" + name + ".txt".
inline constexpr std::array<const char*, 2> ShellPatternLists{Logo1, Logo2};
// The intro logo: cells 0 to 4 of "logo1", then 0 to 5 of "logo2".
inline constexpr int Logo1Cells = 5;
inline constexpr int Logo2Cells = 6;

inline constexpr std::array<const char*, 5> ShellImages{Logo1, Logo2, Splash, Ending, Diploma};

// Fonts.
inline constexpr const char* DiplomaFont = "Memory16";
inline constexpr std::array<const char*, 1> ShellFonts{DiplomaFont};

// Motion paths of the intro, by splash sprite kind 1 to 8.
inline constexpr std::array<const char*, 8> IntroPaths{
    "paths\\fairieintron.qvpth", "paths\\fairieintrooff.qvpth", "paths\\dustfall1.qvpth",
    "paths\\dustfall2.qvpth",    "paths\\dustfall3.qvpth",      "paths\\dustfall4.qvpth",
    "paths\\dustfall5.qvpth",    "paths\\dustfall6.qvpth",
};

// Particle files.
inline constexpr const char* IntroSparks = "Particles\\intro.xml";
inline constexpr const char* IntroBurst = "Particles\\OpenDialog.xml";
inline constexpr std::array<const char*, 2> ShellParticles{IntroSparks, IntroBurst};

// Music, in "musicsfx\".
inline constexpr const char* MenuMusic = "Qz Menu Extended Version.ogg";
inline constexpr const char* LoadingMusic = "Qz_Loading_Screen.ogg";
inline constexpr const char* GraduationMusic = "Qz Graduation Sting.ogg";
inline constexpr std::array<const char*, 10> GameplayTracks{
    "Qz_Gameplay_1.ogg", "Qz_Gameplay_2.ogg", "Qz_Gameplay_3.ogg", "Qz_Gameplay_4.ogg", "Qz_Gameplay_5.ogg",
    "Qz_Gameplay_6.ogg", "Qz_Gameplay_7.ogg", "Qz_Gameplay_8.ogg", "Qz_Gameplay_9.ogg", "Qz_Gameplay_10.ogg",
};
inline constexpr const char* MusicFolder = "musicsfx\\";

// The effects preloaded at start-up, in loading order.
inline constexpr std::array<const char*, 32> PreloadedEffects{
    "pop_up_message.ogg",
    "pop_up_message_disappears.ogg",
    "pop_up_message2_in.ogg",
    "pop_up_message2_out.ogg",
    "scroll_rolling_unrolling.ogg",
    "button_rollover.ogg",
    "bubbling_cauldren_loop.ogg",
    "fire_loop.ogg",
    "gargoyle.ogg",
    "gnome.ogg",
    "click_on_fairy.ogg",
    "fairy_flying_hint_used.ogg",
    "fairy_in_cage_loop.ogg",
    "item_found2.ogg",
    "item_found_whoosh.ogg",
    "splash.ogg",
    "mini_game1_grab_letter.ogg",
    "mini_game2_grab_letter.ogg",
    "mini_game2_letter_falls.ogg",
    "mini_game_item_place_correct.ogg",
    "mini_game_letter_in_cauldron.ogg",
    "wrong_click_1.ogg",
    "wrong_click_2.ogg",
    "wrong_click_3.ogg",
    "button_click.ogg",
    "letter_out_of_envelope.ogg",
    "dark_forest_loop.ogg",
    "kitchen_sounds_loop.ogg",
    "lab_sounds_loop.ogg",
    "library_sounds_loop.ogg",
    "piano_room_loop.ogg",
    "typing.ogg",
};

// Effects the shell plays by name.
inline constexpr const char* ClickSound = "button_click.ogg";
inline constexpr const char* RolloverSound = "button_rollover.ogg";
inline constexpr const char* TypingSound = "typing.ogg";

// Story dialogs the shell loads, in "Dialogs\".
inline constexpr const char* EndingDialog = "ending.dlg";
inline constexpr std::array<const char*, 3> TipDialogs{"escape.dlg", "hint.dlg", "matches.dlg"};

} // namespace qv::names
