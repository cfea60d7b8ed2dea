// Damaged files of the program folder, each kind through the game's own
// readers: the game ends with one message that names the file (a box, the
// error log, an error status), at start-up or when the file is first read in
// play, and the player's save is never touched.
#include "PlaySupport.h"

#include "game/rooms/uPlayer.h"
#include "game/shell/HandlerNames.h"
#include "platform/Files.h"
#include "platform/GfxDevice.h"
#include "platform/GfxTimer.h"
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>

using gametest::TGameHarness;
namespace fs = std::filesystem;
namespace n = qv::names;

namespace {

using Bytes = std::vector<uint8_t>;

enum class TDamage { Missing, CutShort, Garbage };
// When the file is read: while the game is built, or first in play.
enum class TWhen { StartUp, LevelStory, Tip, WordGame };

struct TCase {
    const char* Name;
    const char* File; // below the program folder
    TDamage Damage;
    TWhen When;
    // What the player reads: "*" stands for any text, {size} for the damaged
    // file's size and {record} for the record it ends inside.
    const char* Message;
};

const TCase Cases[] = {
    {"LayoutCutShort", "Gui/MainMenu.qvgui", TDamage::CutShort, TWhen::StartUp, "Gui/MainMenu.qvgui: Stream read error"},
    {"LayoutMissing", "Gui/MainMenu.qvgui", TDamage::Missing, TWhen::StartUp,
     "Gui/MainMenu.qvgui: Cannot open file: it does not exist."},
    {"LayoutGarbage", "Gui/MainMenu.qvgui", TDamage::Garbage, TWhen::StartUp,
     "Gui/MainMenu.qvgui: Not a valid Quorvale gui file"},
    {"SkinListCutShort", "data/patterns/guiskin.txt", TDamage::CutShort, TWhen::StartUp,
     "data/patterns/guiskin.txt: List index out of bounds (*)"},
    {"SkinListMissing", "data/patterns/guiskin.txt", TDamage::Missing, TWhen::StartUp,
     "data/patterns/guiskin.txt: Cannot open file: it does not exist."},
    {"RoomPatternsCutShort", "data/levels/Library_1Objects.txt", TDamage::CutShort, TWhen::StartUp,
     "data/levels/Library_1Objects.txt: List index out of bounds (*)"},
    {"RoomPatternsMissing", "data/levels/Library_1Objects.txt", TDamage::Missing, TWhen::StartUp,
     "data/levels/Library_1Objects.txt: Cannot open file: it does not exist."},
    {"LevelFileCutShort", "data/levels/Library_1.lvl", TDamage::CutShort, TWhen::StartUp,
     "data/levels/Library_1.lvl: file of {size} bytes ends inside record {record}; a record has 376"},
    {"LevelFileMissing", "data/levels/Library_1.lvl", TDamage::Missing, TWhen::StartUp,
     "data/levels/Library_1.lvl: Cannot open file: it does not exist."},
    {"LevelFileGarbage", "data/levels/Library_1.lvl", TDamage::Garbage, TWhen::StartUp,
     "data/levels/Library_1.lvl: file of {size} bytes ends inside record {record}; a record has 376"},
    {"WordListCutShort", "QuorvaleWords.abt", TDamage::CutShort, TWhen::StartUp,
     "QuorvaleWords.abt: file of {size} bytes, the word list has 535500"},
    {"PathCutShort", "paths/dialogopen.qvpth", TDamage::CutShort, TWhen::StartUp,
     "paths/dialogopen.qvpth: Path file is truncated."},
    {"PathGarbage", "paths/dialogopen.qvpth", TDamage::Garbage, TWhen::StartUp,
     "paths/dialogopen.qvpth: Not a valid Quorvale path."},
    {"MediaDescriptionMissing", "quorvale.xml", TDamage::Missing, TWhen::StartUp,
     "Failed to resolve symbol *\nThe media description quorvale.xml is missing."},
    {"MediaDescriptionCutShort", "quorvale.xml", TDamage::CutShort, TWhen::StartUp,
     "Failed to resolve symbol *\nThe media description quorvale.xml is damaged: * at offset *."},
    {"ParticleFileCutShort", "Particles/Fire.xml", TDamage::CutShort, TWhen::StartUp,
     "Particles/Fire.xml: * at offset *"},
    {"ParticleFileMissing", "Particles/Fire.xml", TDamage::Missing, TWhen::StartUp,
     "Particles/Fire.xml: Cannot open file: it does not exist."},
    // Read by a balloon of the story as it opens, in the sprite's own tick.
    {"StoryItemPathCutShort", "paths/dialogfaceopen.qvpth", TDamage::CutShort, TWhen::LevelStory,
     "paths/dialogfaceopen.qvpth: Path file is truncated."},
    {"StoryCutShort", "Dialogs/intro.dlg", TDamage::CutShort, TWhen::LevelStory,
     "Dialogs/intro.dlg: Story dialog cut short in *."},
    {"StoryMissing", "Dialogs/intro.dlg", TDamage::Missing, TWhen::LevelStory,
     "Dialogs/intro.dlg: Cannot open file: it does not exist."},
    {"TipCutShort", "Dialogs/escape.dlg", TDamage::CutShort, TWhen::Tip,
     "Dialogs/escape.dlg: Story dialog cut short in *."},
    {"PuzzleCutShort", "puzzles/L001.m1l", TDamage::CutShort, TWhen::WordGame,
     "puzzles/L001.m1l: file of {size} bytes, a puzzle has 5872"},
    {"PuzzleMissing", "puzzles/L001.m1l", TDamage::Missing, TWhen::WordGame,
     "puzzles/L001.m1l: Cannot open file: it does not exist."},
};

void PrintTo(const TCase& c, std::ostream* out) { *out << c.Name; }

fs::path BuiltGame() { return QV_TEST_GAME_DIR; }

std::string Text(const fs::path& file)
{
    const auto bytes = qv::ReadFile(file);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

int Occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// Text against a pattern in which "*" stands for any run of characters.
bool Matches(std::string_view text, std::string_view pattern)
{
    const size_t star = pattern.find('*');
    if (star == std::string_view::npos) return text == pattern;
    if (text.substr(0, star) != pattern.substr(0, star)) return false;
    for (size_t from = star; from <= text.size(); ++from)
        if (Matches(text.substr(from), pattern.substr(star + 1))) return true;
    return false;
}

std::string Replaced(std::string text, const std::string& what, const std::string& by)
{
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + by.size()))
        text.replace(at, what.size(), by);
    return text;
}

// The file as the damage leaves it; none when it is gone. A list of lines
// loses its last two, so it ends inside its last group; any other file
// keeps a little more than half, which ends inside a record.
std::optional<Bytes> Damaged(const Bytes& file, const std::string& name, TDamage damage)
{
    switch (damage) {
    case TDamage::Missing: return std::nullopt;
    case TDamage::Garbage: {
        std::mt19937 random(7);
        Bytes b(3000);
        for (uint8_t& x : b) x = static_cast<uint8_t>(random());
        return b;
    }
    case TDamage::CutShort:
        if (name.ends_with(".txt")) {
            std::vector<std::string> lines = qv::SplitLines(std::string(file.begin(), file.end()));
            lines.resize(lines.size() - 2);
            std::string text;
            for (const std::string& line : lines) text += line + "\r\n";
            return Bytes(text.begin(), text.end());
        }
        return Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(file.size() / 2 + 7));
    }
    return std::nullopt;
}

// The boxes shown while it is kept (the harness logs each one).
struct TBoxes {
    TBoxes()
    {
        qv::SetLogSink([this](const std::string& line) {
            if (const size_t at = line.find("Dialog: "); at != std::string::npos) Shown.push_back(line.substr(at));
        });
    }
    ~TBoxes() { Stop(); }
    void Stop() { qv::SetLogSink(nullptr); }
    std::vector<std::string> Shown;
};

// Frame passes until the game has ended (it is gone then); false when it
// goes on.
bool PassUntilTheEnd(TGameHarness& h, int passes)
{
    for (int i = 0; i < passes && h.Started(); ++i) h.Pass(1.0 / 60.0 + 1e-6);
    return !h.Started();
}

// Plays up to where the damaged file is first read.
void PlayTo(TGameHarness& h, TWhen when)
{
    TGame& g = h.Game();
    switch (when) {
    case TWhen::StartUp: return;
    case TWhen::LevelStory:
        // The report of level 1 opens with the story of the school.
        playtest::ReadyMenu(h);
        ASSERT_TRUE(playtest::PressButton(h, n::PlayHandler));
        return;
    case TWhen::Tip:
        playtest::ReadyMenu(h);
        g.Player->TutorialStep = 0;
        g.TipTimer = 15.0;
        return;
    case TWhen::WordGame:
        // Level 3 done: its form's button starts the word game.
        g.Fade->SetSteady();
        g.SetTransition(gsNone);
        g.Player->CurrentLevel = 3;
        g.Map->Show();
        g.PopupForms->ShowForm(n::PeriodCompletedForm);
        playtest::SettleForms(h);
        ASSERT_TRUE(playtest::PressButton(h, n::PeriodCompletedOkHandler));
        return;
    }
}

class ProgramFiles : public ::testing::TestWithParam<TCase> {};

} // namespace

TEST_P(ProgramFiles, ADamagedFileEndsTheGameNamingItOnceAndLeavesTheSaveAlone)
{
    const TCase& c = GetParam();
    const Bytes healthy = *qv::ReadFile(BuiltGame() / c.File);
    const std::optional<Bytes> damaged = Damaged(healthy, c.File, c.Damage);
    qvtest::TempDir program;
    qvtest::LinkFolderWith(BuiltGame(), program.Path(), c.File, damaged);
    std::string message = c.Message;
    if (damaged) {
        message = Replaced(message, "{size}", std::to_string(damaged->size()));
        message = Replaced(message, "{record}", std::to_string(damaged->size() / 376 + 1));
    }

    TBoxes boxes;
    const Bytes save = gametest::NewSave("Bob");
    gametest::THarnessOptions o = gametest::Windowed("Bob");
    o.ProgramFolder = program.Path();
    o.UserFiles = {{"save/Bob.sav", std::string(save.begin(), save.end())}};
    TGameHarness h(o);
    if (c.When == TWhen::StartUp) {
        EXPECT_FALSE(h.Started()) << "built over a damaged " << c.File;
    } else {
        ASSERT_TRUE(h.Started()) << h.Form().StartupError;
        PlayTo(h, c.When);
        EXPECT_TRUE(PassUntilTheEnd(h, 600)) << "play went on";
        EXPECT_FALSE(GameTimer().Enabled());
        EXPECT_FALSE(GameDevice().Initialized());
    }
    boxes.Stop();

    const std::string said = h.Form().StartupError;
    EXPECT_TRUE(Matches(said, message)) << said << "\nwanted: " << message;
    EXPECT_EQ(Occurrences(said, fs::path(c.File).filename().string()), 1) << said;
    EXPECT_EQ(h.Form().ExitStatus(), 1);
    EXPECT_EQ(boxes.Shown, std::vector<std::string>{"Dialog: Quorvale: " + said}) << "one box";
    const std::string errors = Text(h.UserFolder() / "error.txt");
    EXPECT_EQ(Occurrences(errors, said), 1) << errors;
    EXPECT_EQ(errors.find("Bob.sav"), std::string::npos) << "the save is not blamed:\n" << errors;
    EXPECT_EQ(qv::ReadFile(h.UserFolder() / "save" / "Bob.sav"), save) << "the save is the player's, untouched";
    EXPECT_FALSE(fs::exists(h.UserFolder() / "save" / "Bob.sav.damaged"));
}

INSTANTIATE_TEST_SUITE_P(EveryKind, ProgramFiles, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<TCase>& info) { return std::string(info.param.Name); });

TEST(ProgramFiles, AMediaDescriptionThatLinksIntoAnArchiveEndsTheStartNamingIt)
{
    const std::string xml = "<media><resource source='media.pak|images.xml'/></media>";
    qvtest::TempDir program;
    qvtest::LinkFolderWith(BuiltGame(), program.Path(), "quorvale.xml", Bytes(xml.begin(), xml.end()));
    TBoxes boxes;
    gametest::THarnessOptions o = gametest::Windowed("Bob");
    o.ProgramFolder = program.Path();
    TGameHarness h(o);
    boxes.Stop();
    EXPECT_FALSE(h.Started());
    EXPECT_EQ(h.Form().ExitStatus(), 1);
    EXPECT_EQ(h.Form().StartupError, "quorvale.xml: The specified archive format is not supported");
    EXPECT_EQ(boxes.Shown, std::vector<std::string>{"Dialog: Quorvale: " + h.Form().StartupError});
    EXPECT_FALSE(GameTimer().Enabled()) << "no frame loop over an empty window";
}
