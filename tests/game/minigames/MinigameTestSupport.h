/*
 * Lays fixture data over symlinks to a built program folder and starts either mini-game on the
 * result. A TFixture first mirrors the built folder, then writes its sheets, rope paths, puzzles,
 * layout and stories through TOverlayFolder, which turns links into real folders and files only
 * along the paths it touches. Options hands that folder and a seed to a harness, so the fixture
 * has to be complete before the harness is built and has to outlive it. The start functions then
 * set the player's level and enter a game, and SpritesOf looks into the running scene.
 */
#pragma once
// The mini-games on a real game over a program folder of their own: the
// built folder with small, known mini-game data laid over it (sheets, ropes,
// puzzles, layout, stories), so each test knows where every slot, letter and
// ingredient is.
#include "GameHarness.h"

#include "game/minigames/MinigameNames.h"
#include "game/minigames/PuzzleFile.h"
#include "game/minigames/uMinigame1.h"
#include "game/minigames/uMinigame1Letters.h"
#include "game/minigames/uMinigame2.h"
#include "game/rooms/uPlayer.h"
#include "game/screens/DialogFile.h"
#include "game/screens/UDialogs.h"
#include "game/shell/uGame.h"
#include "engine/GfxSpriteEngine.h"
#include "engine/GfxSpritePatternFile.h"
#include "engine/QVPaths.h"
#include "gui/QVComponents.h"
#include "gui/QVControls.h"
#include "gui/uDialogFrameWork.h"
#include "platform/Files.h"
#include "platform/GfxDevice.h"
#include "platform/GfxImages.h"
#include "platform/Strings.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace mgtest {

namespace fs = std::filesystem;
namespace n = qv::names;

inline constexpr int32_t LetterSize = 40;     // every letter pattern is 40 x 40
inline constexpr int32_t IngredientSize = 60; // every ingredient pattern is 60 x 60
// The path keys and the expected positions in the tests both rest on these two values: 920 pixels
// in 10 seconds, so half of RopeSeconds puts an ingredient midway between the two keys.
inline constexpr float RopeY = 400.0f;        // the rope paths run level at this y
inline constexpr float RopeSeconds = 10.0f;   // path time from x -60 to 860

// The built program folder with files laid over it: every other entry stays
// a link into the built folder.
class TOverlayFolder {
public:
    TOverlayFolder()
    {
        // Without the variable Built is an empty path. Mirror then finds nothing to list, and the
        // overlay holds only what is put into it.
        const char* built = std::getenv("QV_GAME_DIR");
        Built = built ? fs::path(built) : fs::path();
        Mirror(Built, Dir.Path());
    }
    const fs::path& Path() const { return Dir.Path(); }

    void Put(const std::string& relative, const std::vector<uint8_t>& bytes)
    {
        // Open has to come first: it takes away a link at this place. A stream opened on the link
        // would write through it into the built folder and change the data of every other test.
        const fs::path file = Open(relative);
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void Put(const std::string& relative, const std::string& text)
    {
        Put(relative, std::vector<uint8_t>(text.begin(), text.end()));
    }
    // The file is taken out of the folder.
    void Remove(const std::string& relative) { fs::remove(Open(relative)); }
    // Where a file below the folder is written; its folders become real ones.
    fs::path Open(const std::string& relative)
    {
        // The two paths walk down in step: at is the place in the overlay, from the matching place
        // in the built folder, needed when a linked folder has to be mirrored.
        fs::path at = Dir.Path();
        fs::path from = Built;
        std::string part;
        std::vector<std::string> parts;
        // Both separators split, since the game's names use backslashes: "Dialogs\\a" gives
        // "Dialogs" and "a". Empty parts from a leading or doubled separator are dropped.
        for (char c : relative) {
            if (c == '\\' || c == '/') {
                if (!part.empty()) parts.push_back(part);
                part.clear();
            } else {
                part += c;
            }
        }
        parts.push_back(part);
        // Handles the folders only; the last part is the file and is treated after the loop.
        for (size_t i = 0; i + 1 < parts.size(); ++i) {
            at /= parts[i];
            from /= parts[i];
            // A linked folder is swapped for a real one filled with links to the same entries, so
            // its other files stay readable while one of them is replaced. Removing the link
            // leaves its target alone. A folder already made real by an earlier call matches
            // neither branch and keeps what was put there.
            if (fs::is_symlink(at)) {
                fs::remove(at);
                fs::create_directory(at);
                Mirror(from, at);
            } else if (!fs::exists(at)) {
                fs::create_directory(at);
            }
        }
        at /= parts.back();
        // Only a link is removed. A real file from an earlier Put stays, and the next Put
        // overwrites it. After this step Remove finds either that real file or nothing, and
        // removing nothing is no error.
        if (fs::is_symlink(at)) fs::remove(at);
        return at;
    }

private:
    // Links one level only; deeper folders come along as single links until Open needs to go into
    // them. The error code takes the failure to open the source folder, while a link that can't be
    // made throws.
    static void Mirror(const fs::path& from, const fs::path& to)
    {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(from, ec)) fs::create_symlink(e.path(), to / e.path().filename());
    }

    qvtest::TempDir Dir;
    fs::path Built;
};

inline std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// A rope straight across the screen at RopeY.
inline std::vector<uint8_t> RopePath()
{
    // Both keys have the same y, so the rope carries things sideways only and a test can work out
    // their height without following the path.
    TQVPath p;
    p.Name = "rope";
    p.AddKey({0.0f, -60.0f, RopeY, 0.0f, 1.0f, 1.0f, 0.0f});
    p.AddKey({RopeSeconds, 860.0f, RopeY, 0.0f, 1.0f, 1.0f, 0.0f});
    return p.SaveToBytes();
}

// A story that runs one second and ends by itself.
inline std::vector<uint8_t> ShortStory() { return qv::DialogFileToBytes(TDialogFile{}); }

// Builds the components in a throwaway engine and returns them as layout bytes, so nothing of the
// engine is needed afterwards. The names and handlers come from the game's own constants, by which
// the tests also look up the controls and forms.
inline std::vector<uint8_t> Layout()
{
    TQVComponentEngine e(nullptr);
    auto button = [&](TQVContainer& parent, const char* name, const char* handler) {
        auto* b = qv::CreateComponent<TQVButton>(&e, parent);
        b->Name = name;
        b->OnClick = handler;
        b->Font = n::MinigameListFont;
        b->SetWidth(100);
        b->SetHeight(30);
        return b;
    };
    // The forms are saved hidden, so none of them shows before the game asks for it.
    auto form = [&](const char* name) {
        auto* w = qv::CreateComponent<TQVWindow>(&e, *e.Root);
        w->Name = name;
        w->PatternIndex = -1;
        w->Visible = false;
        w->SetLeft(250);
        w->SetTop(200);
        w->SetWidth(300);
        w->SetHeight(200);
        return w;
    };
    button(*e.Root, n::MinigameHelpButton, n::HelpHandler);
    TQVWindow* done = form(n::MinigameCompletedForm);
    auto* hints = qv::CreateComponent<TQVLabel>(&e, *done);
    hints->Name = n::ExtraHintsLabel;
    hints->Font = n::MinigameListFont;
    button(*done, n::MinigameOk, n::MinigameOkHandler);
    // The time-over form's button has its own name but shares the handler of the completed form's
    // button.
    button(*form(n::MinigameTimeOverForm), n::MinigameTimeOverOk, n::MinigameOkHandler);
    TQVWindow* quit = form(n::MinigameQuitForm);
    button(*quit, n::MinigameQuitYes, n::MinigameYesHandler);
    // Both buttons come out of the same helper with the same size and place; without this shift No
    // would lie on top of Yes.
    button(*quit, n::MinigameQuitNo, n::MinigameNoHandler)->SetLeft(150);
    return qv::SaveGuiLayout(e.Patterns, *e.Root);
}

// One filled slot of a puzzle.
inline TMinigame1PuzzleSlot Slot(int32_t x, int32_t y, const std::string& word, const std::string& letter,
                                 int32_t angle = 0, double scale = 1.0)
{
    return {x, y, word, letter, angle, scale};
}

// The slots are assigned by index and SlotCount tells how many are filled, so the list must not be
// longer than the puzzle's own slot table.
inline std::vector<uint8_t> Puzzle(const std::vector<TMinigame1PuzzleSlot>& slots)
{
    TMinigame1Puzzle p;
    p.BoardImage = 1;
    p.BoardX = 50;
    p.BoardY = 60;
    p.SlotCount = static_cast<int32_t>(slots.size());
    for (size_t i = 0; i < slots.size(); ++i) p.Slots[i] = slots[i];
    return qv::PuzzleToBytes(p);
}

// "owl" spelled once across the board.
inline std::vector<TMinigame1PuzzleSlot> OwlPuzzle()
{
    return {Slot(100, 100, "owl", "o"), Slot(200, 100, "owl", "w"), Slot(300, 100, "owl", "l")};
}

// Gives the first count names in a fixed order, so IngredientNames(6) is toad to salt. The count
// must lie between 0 and 10, as the range is not checked.
inline std::vector<std::string> IngredientNames(int32_t count)
{
    const std::vector<std::string> all{"toad", "newt_eye", "bat_wing", "moon_dew", "mandrake", "salt", "ash", "fern",
                                       "rue", "yarrow"};
    return {all.begin(), all.begin() + count};
}

// The folder of a game with the mini-games' fixture data.
struct TFixture {
    TOverlayFolder Folder;

    // The number of ingredients decides whether the potion game can start: a recipe needs six
    // different ones, so 6 is the smallest sheet that works and 5 is used to provoke the error.
    explicit TFixture(int32_t ingredients = 8)
    {
        std::vector<TPattern> ropes;
        const std::vector<const char*> ropeNames{n::RegularRope.ImageName, n::ThemedRopes[0].ImageName,
                                                 n::ThemedRopes[1].ImageName, n::ThemedRopes[2].ImageName,
                                                 n::ThemedRopes[3].ImageName};
        for (size_t i = 0; i < ropeNames.size(); ++i)
            ropes.push_back({int32_t(i), ropeNames[i], 0, int32_t(i) * 20, 800, 20});
        Folder.Put(qv::PatternListName(n::RopeSheet), qv::WritePatternList(ropes));

        // Lit letters take indices 0 to 25 in the top row, unlit ones 26 to 51 in the row below.
        // For 'c' that is index 2 at (80, 0) and index 28 at (80, 40).
        std::vector<TPattern> letters;
        const std::string alphabet = "abcdefghijklmnopqrstuvwxyz";
        for (char c : alphabet) {
            const int32_t i = c - 'a';
            letters.push_back({int32_t(letters.size()), std::string(1, c), i * LetterSize, 0, LetterSize, LetterSize});
        }
        for (char c : alphabet) {
            const int32_t i = c - 'a';
            letters.push_back({int32_t(letters.size()), n::UnlitLetterPrefix + std::string(1, c), i * LetterSize,
                               LetterSize, LetterSize, LetterSize});
        }
        Folder.Put(qv::PatternListName(n::LettersSheet), qv::WritePatternList(letters));

        // Index and column both come from the number of patterns so far: bat_wing, the third, gets
        // index 2 and x 120.
        std::vector<TPattern> kinds;
        for (const std::string& name : IngredientNames(ingredients))
            kinds.push_back({int32_t(kinds.size()), name, int32_t(kinds.size()) * IngredientSize, 0, IngredientSize,
                             IngredientSize});
        Folder.Put(qv::PatternListName(n::IngredientsSheet), qv::WritePatternList(kinds));

        // All five ropes get the same level path, so the level a test picks changes the rope's
        // picture but not where things travel.
        Folder.Put(std::string(n::RopePathFolder) + n::RegularRope.PathFile, RopePath());
        for (const n::TRopeName& rope : n::ThemedRopes) Folder.Put(std::string(n::RopePathFolder) + rope.PathFile, RopePath());
        for (int32_t year = 1; year <= 4; ++year) Folder.Put(n::PuzzleFileName(year), Puzzle(OwlPuzzle()));
        Folder.Put(n::MinigameLayout, Layout());
        for (const char* story : {n::WordWelcomeDialog, n::PotionWelcomeDialog})
            Folder.Put(std::string("Dialogs\\") + story, ShortStory());
        for (const char* story : n::WordEndDialogs) Folder.Put(std::string("Dialogs\\") + story, ShortStory());
        for (const char* story : n::PotionEndDialogs) Folder.Put(std::string("Dialogs\\") + story, ShortStory());
    }

    // The seed is fixed unless a test passes its own, so the random draws repeat from run to run.
    gametest::THarnessOptions Options(uint32_t seed = 12345)
    {
        gametest::THarnessOptions o = gametest::Windowed();
        o.ProgramFolder = Folder.Path();
        o.Seed = seed;
        return o;
    }
};

// The sprites of a kind in a mini-game's scene, in the order they were made.
template <class T>
std::vector<T*> SpritesOf(TSpriteEngine& engine)
{
    // Sprites already marked dead can still be in the engine's list and are passed over. The cast
    // also accepts classes derived from T.
    std::vector<T*> found;
    for (TSprite* s : engine.List())
        if (auto* t = dynamic_cast<T*>(s); t && !t->IsDead) found.push_back(t);
    return found;
}

// Puts the game where a mini-game is played after LEVEL and starts it.
inline void StartWordGame(gametest::TGameHarness& h, int32_t level = 9)
{
    TGame& g = h.Game();
    g.Player->CurrentLevel = level;
    g.Minigame1->Start();
}

// The level is set before Start because the rope depends on it: the default 12 is the last level
// that gives the bat rope.
inline void StartPotionGame(gametest::TGameHarness& h, int32_t level = 12)
{
    TGame& g = h.Game();
    g.Player->CurrentLevel = level;
    g.Minigame2->Start();
}

} // namespace mgtest
