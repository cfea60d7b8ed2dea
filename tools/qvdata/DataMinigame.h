#pragma once
// The two mini-games' data, from content/minigames/: the room behind both
// games, the stone boards, the letter tiles, the five ropes with the paths
// that follow them, the ingredients, the help button, the word game's puzzle
// by school year and the layout with its forms. The rules tie the puzzles to
// the boards and the screen, and the layout to the handlers.
#include "DataLayouts.h"
#include "DataStoryArt.h"

#include "game/minigames/PuzzleFile.h"

#include <vector>

namespace qvdata {

// Where a letter of the word game can be reached: clear of the cauldron, the
// scroll and the help button, on the screen.
struct TMinigameBoard {
    int Number = 0; // the image "stoneboard" + Number
    int Width = 0, Height = 0;
};

// minigames.json painted: pictures, sheets and rope paths.
TArtSource PaintMinigameArt(const fs::path& file, const TPalette& pal);
// The boards that source paints.
std::vector<TMinigameBoard> MinigameBoards(const TSource& src, const json& j);
// "path_regular.qvpth": "path_regular".
std::string PathStemOf(const std::string& file);

// The glow behind a filled slot, a cell of the rooms' "animatedobjects".
TPixels PaintLetterShine(const TPalette& pal);

// Each year's puzzle laid out on its board from its words; the letters are
// LetterW x LetterH. Refuses what CheckPuzzle refuses.
std::vector<TMinigame1Puzzle> LayOutPuzzles(const TSource& src, const json& puzzles, int letterW, int letterH,
                                            const std::vector<TMinigameBoard>& boards);

// The rules of a puzzle the game can be played with: 1 to 8 different words
// of a to z; one filled slot per letter, each of its word; the board painted;
// every slot inside it, on the screen, clear of the cauldron, the scroll and
// the help button, and of every other slot.
void CheckPuzzle(const TSource& src, int year, const TMinigame1Puzzle& puzzle, int letterW, int letterH,
                 const std::vector<TMinigameBoard>& boards);

// Writes the puzzles and the layout beside the art recorded already, and
// checks that the layout holds every form and control the games address,
// bound to the handlers they must raise.
void BuildMinigames(const fs::path& folder, const fs::path& out, const TLayoutNames& names);

} // namespace qvdata
