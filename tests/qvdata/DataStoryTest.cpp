// The story, exam and calendar data: the script reader, the rules the build
// enforces on their sources, and the built scenes, paths and sheets read back
// with the game's own readers.
#include "DataPreview.h"
#include "DataStory.h"
#include "DataStoryArt.h"
#include "DataTestSupport.h"
#include "QvData.h"

#include "TestSupport.h"
#include "engine/GfxSpritePatternFile.h"
#include "engine/QVPaths.h"
#include "game/screens/DialogFile.h"
#include "game/screens/ScreenNames.h"
#include "game/screens/UDialogsText.h"
#include "game/shell/GameText.h"
#include "game/shell/ShellNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>

namespace fs = std::filesystem;
using qvdata::json;

namespace {

// ---- the script reader ----

TEST(StoryScript, ReadsSpeakersSidesContinuationsAndNotes)
{
    // The sample packs the reader's quirks into two balloons: CRLF and LF endings, a note, a blank
    // line, an indented continuation with trailing blanks, and UTF-8 letters.
    const qvdata::TSource src{"scene.txt"};
    const auto lines = qvdata::ReadScript(src, "# a note\r\n"
                                               "Brisel: Hello, USER!\r\n"
                                               "  How are you?  \r\n"
                                               "\r\n"
                                               "Corvanne (right): Caf\xC3\xA9 \xE2\x80\x98noir\xE2\x80\x99\xE2\x80\xA6\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].Speaker, "Brisel");
    EXPECT_EQ(lines[0].Side, "");
    EXPECT_EQ(lines[0].Text, "Hello, USER! How are you?");
    EXPECT_EQ(lines[0].LineNo, 2);
    EXPECT_EQ(lines[1].Speaker, "Corvanne");
    EXPECT_EQ(lines[1].Side, "right");
    EXPECT_EQ(lines[1].LineNo, 5);
    // Code page 1252: e acute, the curly quotes and the ellipsis.
    EXPECT_EQ(lines[1].Text, "Caf\xE9 \x91noir\x92\x85");
}

TEST(StoryScript, RefusesWhatCannotBecomeABalloon)
{
    // Rule needs to be only a part of the message thrown, so the wording around it may change
    // without touching this table.
    const struct {
        const char* Text;
        const char* Rule;
    } cases[] = {
        {"  a continuation first\n", "line 1 goes on a balloon, but none comes before it"},
        {"Brisel says hello\n", "line 1 must read \"Speaker: words\""},
        {"Brisel:   \n", "line 1 has no words"},
        {"Brisel (up): hello\n", "the side is (left) or (right)"},
        {"# only notes\n", "the script has no balloons"},
        {"Ilv: this way \xE2\x86\x92\n", "the character U+2192 is not one the game's text can hold"},
        {"Ilv: a bell\x07\n", "the character U+0007 is not one the game's text can hold"},
        {"Ilv: broken \xC3\n", "line 1 is not UTF-8"},
    };
    for (const auto& c : cases) {
        try {
            qvdata::ReadScript(qvdata::TSource{"scene.txt"}, c.Text);
            // ADD_FAILURE records the miss and lets the loop go on, so one script that is wrongly
            // accepted does not hide the results of the cases after it.
            ADD_FAILURE() << c.Rule << ": went through";
        } catch (const qvdata::EDataError& e) {
            EXPECT_NE(e.Rule.find(c.Rule), std::string::npos) << e.what();
        }
    }
}

// The fit of a balloon, with every character 10 pixels wide (11 at spacing
// 0, 10 at -1): a word of ten letters and its blank take 110 pixels.
TEST(StoryScript, BalloonsFitFiveLinesForAnyNameAndLeaveThePromptClear)
{
    const qvdata::TSpacedWidth width = [](std::string_view s, int spacing) {
        return static_cast<float>(s.size() * static_cast<size_t>(11 + spacing));
    };
    // Joins n ten-letter words with single blanks, after extra when there is one: words(2, "USER")
    // gives "USER abcdefghij abcdefghij".
    auto words = [](int n, const char* extra = "") {
        std::string s = extra;
        for (int i = 0; i < n; ++i) s += std::string(s.empty() ? "" : " ") + "abcdefghij";
        return s;
    };
    // A line holds 360 pixels. Three words with two blanks are 32 characters, 352 pixels at
    // spacing 0, while a fourth makes 43 characters and overflows even at -1 with 430. Twelve
    // words therefore fill four lines, the thirteenth and fourteenth land on the fifth, and
    // sixteen need a sixth.
    const struct {
        std::string Text;
        const char* Rule; // none: it fits
    } cases[] = {
        {words(12), nullptr},                 // four full lines of three words
        {words(13), nullptr},                 // a fifth line of one word, left of the prompt
        {words(14), "runs into \"Click to Continue\""},
        {words(16), "does not fit five lines"},
        // "USER" stands for up to nine letters: 4 + 99 pixels more.
        {words(11, "USER"), nullptr},
        {words(12, "USER USER"), "runs into"},
        {std::string(40, 'x'), "does not fit"}, // a word wider than a line
    };
    for (const auto& c : cases) {
        // The 7 is an arbitrary source line. It lets the check below prove that the error names
        // the line of the balloon and not its place in the list.
        const std::vector<qvdata::TScriptLine> lines{{7, "Ilv", "", c.Text}};
        try {
            qvdata::CheckBalloons(qvdata::TSource{"scene.txt"}, lines, width);
            EXPECT_EQ(c.Rule, nullptr) << c.Text << ": went through";
        } catch (const qvdata::EDataError& e) {
            // This has to be an ASSERT: it leaves the test when a text that should fit is refused,
            // before the null Rule could reach find().
            ASSERT_NE(c.Rule, nullptr) << c.Text << ": " << e.what();
            EXPECT_NE(e.Rule.find(c.Rule), std::string::npos) << e.what();
            EXPECT_NE(e.Rule.find("line 7"), std::string::npos) << e.what();
        }
    }
}

// ---- rules on the sources, each broken once in a copy of content/ ----

struct TStoryRule {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores, and must be unique within its table.
    const char* Title;
    const char* File;                      // below content/: edited or, without Break, removed
    std::function<void(const fs::path&)> Break; // edits the file in place
    // A part of the expected message. ExpectRule also requires the error to name File itself, so a
    // case passes only when both the culprit and the reason are right.
    const char* Rule;
    // GoogleTest finds this by its name when it prints a parameter. Without it a failing case
    // would be shown as raw bytes.
    friend void PrintTo(const TStoryRule& c, std::ostream* os) { *os << c.Title; }
};

// The document is loaded in full before the same file is opened for writing, which empties it. The
// temporary stream closes at the end of its statement, so the build that follows reads the
// finished text.
void EditJson(const fs::path& file, const std::function<void(json&)>& edit)
{
    json j = qvdata::LoadJson(file);
    edit(j);
    std::ofstream(file) << j.dump(1);
}

// The text begins on a line of its own only if the file already ends with a newline. Otherwise it
// would run on from the last balloon instead of starting a new one.
void Append(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::app) << text; }

// Returns a reference into the list, so an assignment through it changes the document that
// EditJson writes back. An entry without a name is passed over.
json& Named(json& list, const std::string& name)
{
    for (json& c : list)
        if (c.value("name", "") == name) return c;
    // ExpectRule does not handle this type, so a case that looks for a renamed entry fails with
    // that name and is not taken for a broken rule.
    throw std::runtime_error("no entry " + name);
}

std::string Lines(int count, const char* speaker)
{
    std::string s;
    for (int i = 0; i < count; ++i) s += std::string(speaker) + ": Line " + std::to_string(i) + ".\n";
    return s;
}

// Rules of the scripts and the cast, checked against the built font, faces and paths.
const TStoryRule ScriptRules[] = {
    {"BalloonTooLong", "dialogs/level3.txt",
     [](const fs::path& f) {
         // To fit in five lines, forty words would have to stand eight to a line of 360 pixels.
         std::string words;
         for (int i = 0; i < 40; ++i) words += "wonderful ";
         Append(f, "Ilv: " + words + "\n");
     },
     "does not fit five lines of 360 pixels in Memory16"},
    {"WordWiderThanALine", "dialogs/hint.txt", [](const fs::path& f) { Append(f, "Ilv: " + std::string(60, 'W') + "\n"); },
     "does not fit five lines"},
    {"ThirtyOneBalloons", "dialogs/matches.txt", [](const fs::path& f) { Append(f, Lines(29, "Brisel")); },
     "31 balloons, and a dialog holds at most 30"},
    {"FiveFaces", "dialogs/escape.txt",
     [](const fs::path& f) { Append(f, "Ilv: One.\nBrisel: Two.\nWyndham: Three.\nCorvanne: Four.\n"); },
     "shows 5 faces, and a dialog holds at most 4"},
    {"UnknownSpeaker", "dialogs/level1.txt", [](const fs::path& f) { Append(f, "Merlin: Hello.\n"); },
     "\"Merlin\" is not a speaker of cast.json"},
    {"NoRoomForThePopIn", "dialogs/cast.json", [](const fs::path& f) { EditJson(f, [](json& j) { j["hold"] = 0; }); },
     "so every balloon has popped in before it may close"},
    {"SpeakerWithoutAFace", "dialogs/cast.json",
     [](const fs::path& f) { EditJson(f, [](json& j) { j["speakers"]["Ilv"]["face"] = "pixie"; }); },
     "the sheet \"Faces\" has no face \"pixie\""},
    {"StoryMissing", "dialogs/level7.txt", nullptr, "\"level7.dlg\", which the exam screen plays after level 7"},
    {"TipMissing", "dialogs/hint.txt", nullptr, "\"hint.dlg\", which the rooms show as a tip"},
    {"EndingMissing", "dialogs/ending.txt", nullptr, "\"ending.dlg\", which the ending plays"},
    {"PopInPathMissing", "paths/dialogfaceopen.json", nullptr, "which times every face and balloon, is missing"},
};

// Rules of the pictures, paths, layout and sounds, checked by a whole build.
const TStoryRule ScreenRules[] = {
    {"LetterPathMissing", "paths/cartaozoomout5.json", nullptr,
     "\"paths\\cartaozoomout5.qvpth\", which an exam letter flies back along"},
    {"SealMissing", "exam.json", [](const fs::path& f) { EditJson(f, [](json& j) { Named(j["cells"], "selo")["name"] = "seal"; }); },
     "the pattern \"selo\" of \"exam_objects\", which the exam letters draw"},
    {"GradeMissing", "exam.json", [](const fs::path& f) { EditJson(f, [](json& j) { Named(j["cells"], "c")["name"] = "C"; }); },
     "the pattern \"c\" of \"exam_objects\""},
    {"EnvelopeShort", "exam.json",
     [](const fs::path& f) { EditJson(f, [](json& j) { Named(j["cells"], "envelope-open")["frames"] = 8; }); },
     "frames, all of one size, must follow \"envelope-open1\""},
    {"BackgroundMissing", "calendar.json", [](const fs::path& f) { EditJson(f, [](json& j) { j["background"]["name"] = "Map"; }); },
     "the image \"Calendar-Background\", which the calendar draws"},
    {"PatternListMisnamed", "calendar.json", [](const fs::path& f) { EditJson(f, [](json& j) { j["patterns"] = "Calendar"; }); },
     "the pattern list \"CalendarObjects\" of the sheet \"Calendar-Objects\""},
    {"HatPathMisnamed", "calendar.json", [](const fs::path& f) { EditJson(f, [](json& j) { j["hat_path"] = "hat"; }); },
     "the path \"paths\\hatpath.qvpth\""},
    {"TrailTooShort", "calendar.json",
     [](const fs::path& f) { EditJson(f, [](json& j) { j["trail"] = json::array({{100, 100}, {120, 100}, {140, 100}, {160, 100}}); }); },
     "too short for its 44 dots"},
    {"ControlMissing", "layouts/examscreen.json",
     [](const fs::path& f) {
         // The controls are the children of the layout's first component. Only the one entry is
         // erased, so the rest of the layout stays valid and the missing control is what the build
         // trips over.
         EditJson(f, [](json& j) {
             json& kids = j["components"][0]["children"];
             kids.erase(std::find_if(kids.begin(), kids.end(), [](const json& c) { return c["name"] == "labelLoading"; }));
         });
     },
     "the control \"labelLoading\", which the exam screen and its handlers use, is missing"},
    {"HandlerNotRaised", "layouts/examscreen.json",
     [](const fs::path& f) {
         // The button keeps its name, so the check for missing controls still passes. Only its
         // handler changes, which leaves btExamRightClick with no button to raise it.
         EditJson(f, [](json& j) { Named(j["components"][0]["children"], "btExamRight")["onclick"] = "btExamLeftClick"; });
     },
     "no button raises \"btExamRightClick\""},
    {"YearButtonWithoutYears", "layouts/examscreen.json",
     [](const fs::path& f) {
         // Points the button at a cell of another sheet rather than at nothing, so the rule about
         // the year pictures is reached with a picture that is simply the wrong one.
         EditJson(f, [](json& j) {
             json& year = Named(j["components"][0]["children"], "examYear");
             year["image"] = "Calendar-Objects";
             year["cell"] = "hat";
         });
     },
     "must hold the year pictures in cells 11 to 14"},
    {"ExamMusicMissing", "sounds/music.json",
     [](const fs::path& f) { EditJson(f, [](json& j) { Named(j["tracks"], "Qz_Loading_Screen.ogg")["name"] = "loading.ogg"; }); },
     "the sound \"Qz_Loading_Screen.ogg\""},
};

// Breaks the source first, then runs the build and demands an EDataError. Any other exception
// passes through and fails the test, so a crash on bad input cannot count as a rule being
// enforced.
void ExpectRule(const TStoryRule& c, const fs::path& file, const std::function<void()>& build)
{
    // A null Break in the table makes an empty std::function, which tests as false. Those cases
    // are about a file that is gone.
    if (c.Break)
        c.Break(file);
    else
        fs::remove(file);
    try {
        build();
        FAIL() << "the build went through";
    } catch (const qvdata::EDataError& e) {
        EXPECT_EQ(e.File, file) << e.what();
        EXPECT_NE(e.Rule.find(c.Rule), std::string::npos) << e.what();
    }
}

// The story step alone, over the few built files it reads: the font, the
// faces' pattern list and the two paths that time the items.
class ScriptRuleTest : public ::testing::TestWithParam<TStoryRule> {};

TEST_P(ScriptRuleTest, BrokenSourceStopsTheBuildNamingFileAndRule)
{
    const TStoryRule& c = GetParam();
    // Each case works on a copy of its own, because it edits or deletes sources that the other
    // cases and tests also read.
    qvtest::TempDir dir;
    const fs::path content = dir.Path() / "content", out = dir.Path() / "out";
    // Both folders must exist before the copies. A recursive copy creates only the last folder of
    // its target, and a single file copied to "paths" keeps its own name only if that is already a
    // folder.
    fs::create_directories(content / "paths");
    fs::copy(qvdatatest::ContentDir() / "dialogs", content / "dialogs", fs::copy_options::recursive);
    fs::copy(qvdatatest::ContentDir() / "paths" / "dialogfaceopen.json", content / "paths");
    // These are taken from the built game, not built again, which keeps these cases much shorter
    // than a whole build. A story step that starts to read another built file needs it added here.
    for (const char* built : {"quorvale.xml", "fonts", "data/patterns/Faces.txt", "paths/dialogfaceopen.qvpth",
                              "paths/dialogfaceclose.qvpth"}) {
        fs::create_directories((out / built).parent_path());
        // The recursive option matters for "fonts", which is a folder, and changes nothing for the
        // single files.
        fs::copy(qvdatatest::GameDir() / built, out / built, fs::copy_options::recursive);
    }
    qvdata::TLayoutNames names;
    std::vector<TPattern> faces;
    int32_t count = 0;
    qv::ReadPatternList(*qv::ReadLines(out / "data/patterns/Faces.txt"), faces, count);
    // The story step gets the cells of the faces through the layout names, so they are filled in
    // by hand here. The key is in lower case, although messages call the sheet "Faces".
    names.Sheets["faces"] = {0, 0, faces};
    // The source of a built path is its .json; the story step reads the built file.
    const bool path = std::string(c.File).rfind("paths/", 0) == 0;
    // Tells whether the name starts with "paths/": rfind with position 0 can match only at the
    // very start.
    const fs::path file = content / c.File;
    // For paths/dialogfaceopen.json this removes out/paths/dialogfaceopen.qvpth, and ExpectRule
    // then removes the .json as well. The error must still name the .json, the file a person would
    // have to restore.
    if (path) fs::remove(out / "paths" / (fs::path(c.File).stem().string() + ".qvpth"));
    ExpectRule(c, file, [&] { qvdata::BuildStory(content / "dialogs", out, names); });
}

INSTANTIATE_TEST_SUITE_P(Content, ScriptRuleTest, ::testing::ValuesIn(ScriptRules),
                         [](const auto& info) { return std::string(info.param.Title); });

class ScreenRuleTest : public ::testing::TestWithParam<TStoryRule> {};

TEST_P(ScreenRuleTest, BrokenSourceStopsTheBuildNamingFileAndRule)
{
    const TStoryRule& c = GetParam();
    qvtest::TempDir dir;
    const fs::path content = dir.Path() / "content";
    // The whole tree is copied because these rules tie sources together, such as a layout to the
    // cells of a sheet, and are met only in a build of everything.
    fs::copy(qvdatatest::ContentDir(), content, fs::copy_options::recursive);
    ExpectRule(c, content / c.File,
               [&] { qvdata::BuildGameFolder(content, dir.Path() / "out", qvdata::TBuildOptions{false}); });
}

INSTANTIATE_TEST_SUITE_P(Content, ScreenRuleTest, ::testing::ValuesIn(ScreenRules),
                         [](const auto& info) { return std::string(info.param.Title); });

// ---- the built scenes, paths and sheets ----

std::vector<TPattern> PatternList(const std::string& name)
{
    // A list that cannot be found comes back empty. The callers notice through their own asserts,
    // on the face index and on the paper's pattern, before they use an entry.
    std::vector<TPattern> patterns;
    int32_t count = 0;
    const auto file = qv::ResolvePath(qvdatatest::GameDir(), qv::PatternListName(name));
    const auto lines = file ? qv::ReadLines(*file) : std::nullopt;
    if (lines) qv::ReadPatternList(*lines, patterns, count);
    return patterns;
}

TQVPath BuiltPath(const char* relative)
{
    TQVPath p;
    p.LoadFromFile(*qv::ResolvePath(qvdatatest::GameDir(), relative));
    return p;
}

// A path's last key marks its end, so this is how long the movement takes when it starts at time
// 0. The path must have at least one key.
float LastKeyTime(const TQVPath& p) { return p.Keys[static_cast<size_t>(p.KeyCount - 1)].Time; }

// Every scene the game plays, as the game reads it: items that pop in fully
// before they may close, one balloon at a time, faces that do not share a
// side at once, all on the screen, and the player greeted in every story.
TEST(BuiltStory, EveryScenePlaysInTurnOnTheScreen)
{
    std::vector<std::string> scenes(qv::names::LevelStories.begin(), qv::names::LevelStories.end());
    scenes.push_back(qv::names::EndingDialog);
    for (const char* tip : qv::names::TipDialogs) scenes.push_back(tip);
    // The same opening path times faces and balloons, so one value serves both checks below.
    const float popIn = LastKeyTime(BuiltPath(qv::names::ItemOpenPath));
    const std::vector<TPattern> faces = PatternList(qv::names::FacesSheet);
    for (const std::string& name : scenes) {
        SCOPED_TRACE(name);
        const auto file = qv::ResolvePath(qvdatatest::GameDir(), std::string(qv::names::DialogFolder) + name);
        ASSERT_TRUE(file);
        const TDialogFile scene = qv::LoadDialogFile(*file);
        ASSERT_FALSE(scene.Balloons.empty());
        bool greets = false;
        for (size_t i = 0; i < scene.Balloons.size(); ++i) {
            const TDialogs& b = scene.Balloons[i];
            // An item must stay for the whole pop-in and two sixtieths of a second more, so that
            // it is seen at full size before it may close.
            EXPECT_GE(b.CloseTime - b.OpenTime, popIn + 2.0f / 60) << "balloon " << i;
            if (i > 0) {
                // Comparing neighbours is enough. Each balloon closes after it opens, so if none
                // starts before the previous one closes, no two in the scene can overlap. Starting
                // at the very moment of the close is allowed.
                EXPECT_GE(b.OpenTime, scene.Balloons[i - 1].CloseTime) << "balloon " << i << " shows with the one before";
            }
            EXPECT_GE(b.X, 0);
            EXPECT_LE(b.X + qv::names::BalloonWidth, 800);
            EXPECT_GE(b.Y, 0);
            EXPECT_LE(b.Y + 140, 600);
            // Compares the balloon's middle with the middle of the 800-pixel screen. Facing is 0
            // in the left half, the same convention the faces follow below.
            EXPECT_EQ(b.Facing == 0, b.X < 400 - qv::names::BalloonWidth / 2) << "a balloon grows from its face's side";
            greets = greets || b.Text.find("USER") != std::string::npos;
        }
        // Only the intro and the level stories must greet the player; the ending and the tips may
        // do without the name.
        if (name == "intro.dlg" || name.rfind("level", 0) == 0) {
            EXPECT_TRUE(greets) << "the story never names the player";
        }
        for (size_t i = 0; i < scene.Faces.size(); ++i) {
            const TDialogFace& f = scene.Faces[i];
            // These two bounds are asserts because the index is used right after them to look up
            // the face's size.
            ASSERT_GE(f.FaceIndex, 0);
            ASSERT_LT(f.FaceIndex, static_cast<int32_t>(faces.size()));
            const TPattern& p = faces[static_cast<size_t>(f.FaceIndex)];
            EXPECT_NE(p.Name, "witch1") << "the menu's portrait is no speaker";
            // X is the left edge, so a face at the right needs its own width to be judged: one 200
            // pixels wide must have X at 600.
            EXPECT_TRUE(f.X == 0 || f.X + p.Width == 800) << "a face stands at a side of the screen";
            EXPECT_EQ(f.Y + p.Height, 600);
            EXPECT_EQ(f.Facing == 0, f.X == 0) << "faces at the left are mirrored to look in";
            EXPECT_GE(f.CloseTime - f.OpenTime, popIn + 2.0f / 60);
            // Every earlier face is compared, not just the last, because faces on opposite sides
            // may be up together and can alternate in the list.
            for (size_t k = 0; k < i; ++k) {
                if (scene.Faces[k].X == f.X) {
                    EXPECT_GE(f.OpenTime, scene.Faces[k].CloseTime) << "two faces share a side";
                }
            }
        }
    }
}

// The box a picture's pixels fill (alpha at least Threshold), Right and
// Bottom past the last pixel; Right is 0 when none does.
struct TBox {
    // The starting values are an inside-out box, so the first pixel or box merged in replaces all
    // four. A single pixel at (3, 5) gives 3, 5, 4, 6.
    int Left = 1 << 20, Top = 1 << 20, Right = 0, Bottom = 0;
};

TBox Filled(const qvdata::TPixels& px, int threshold)
{
    TBox b;
    for (int y = 0; y < px.Height(); ++y)
        for (int x = 0; x < px.Width(); ++x)
            if (px.AlphaAt(x, y) >= threshold)
                b = {std::min(b.Left, x), std::min(b.Top, y), std::max(b.Right, x + 1), std::max(b.Bottom, y + 1)};
    return b;
}

// Every balloon of the story, drawn as the game lays it out on the built
// balloon (mirrored at the left), with a long name and the wrap of either
// letter spacing: the words and the prompt stand inside the balloon's body,
// clear of its rim, and the widest of them leave the same margin on every
// side, whichever way the balloon faces.
TEST(BuiltStory, BalloonsHoldTheirWordsWithAnEvenMargin)
{
    qvdata::TMedia media(qvdatatest::GameDir());
    TGfxNativeFont* font = media.Fonts.Font(qv::names::StoryFont);
    ASSERT_NE(font, nullptr);
    const qvdata::TPixels balloon = qvdata::TPixels::LoadPng(qvdatatest::GameDir() / "images" / "baloon.png");
    ASSERT_EQ(balloon.Width(), qvdata::BalloonPictureWidth);
    std::vector<std::string> scenes(qv::names::LevelStories.begin(), qv::names::LevelStories.end());
    scenes.push_back(qv::names::EndingDialog);
    for (const char* tip : qv::names::TipDialogs) scenes.push_back(tip);
    for (const bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored ? "mirrored" : "as painted");
        // The body: the picture as drawn, where it is solid along the first
        // line (the tail hangs lower) and down the middle.
        qvdata::TPixels drawn(balloon.Width(), balloon.Height());
        {
            // The inner block ends the painter's life before the pixels of the drawn picture are
            // read.
            qvdata::TPainter c(drawn);
            if (mirrored) {
                // The shift must come before the flip. Together they send column x to width - x;
                // the other way round the whole picture would land left of the surface.
                cairo_translate(c, balloon.Width(), 0);
                cairo_scale(c, -1, 1);
            }
            cairo_set_source_surface(c, balloon.Surface(), 0, 0);
            cairo_paint(c);
        }
        TBox body;
        // The sides must be found first, since the scan for top and bottom runs down the column
        // midway between them. An alpha of 250 leaves out the soft edge pixels.
        for (int x = 0; x < drawn.Width(); ++x)
            if (drawn.AlphaAt(x, 12) >= 250) body.Left = std::min(body.Left, x), body.Right = std::max(body.Right, x + 1);
        for (int y = 0; y < drawn.Height(); ++y)
            if (drawn.AlphaAt((body.Left + body.Right) / 2, y) >= 250) body.Top = std::min(body.Top, y), body.Bottom = y + 1;
        // Starts afresh for each facing, so an uneven margin on one cannot be evened out by the
        // other.
        TBox widest;
        for (const std::string& name : scenes) {
            const auto file = qv::ResolvePath(qvdatatest::GameDir(), std::string(qv::names::DialogFolder) + name);
            ASSERT_TRUE(file) << name;
            for (const TDialogs& b : qv::LoadDialogFile(*file).Balloons)
                for (const int spacing : {0, -1}) {
                    // The spacing changes where lines break, so each text is wrapped both ways.
                    // Only the wrap differs: the words are drawn at -1 in both cases.
                    font->Spacing = spacing;
                    const qv::TBalloonLines lines = qv::WrapBalloonText(
                        qv::PutPlayerName(b.Text, "WWWWWWWW"), [&](std::string_view t) { return font->TextWidth(t); });
                    // The text goes on a picture of its own, without the balloon, so the box
                    // measured from it is that of the words and the prompt alone.
                    qvdata::TPixels ink(drawn.Width(), drawn.Height());
                    qvdata::TCairoCanvas canvas(ink);
                    font->Canvas = &canvas;
                    font->Spacing = -1;
                    // The drawn lines are numbered from 1. Entry 0 is not drawn and serves only
                    // the failure message below.
                    for (int i = 1; i <= qv::BalloonLineCount; ++i) {
                        const auto [x, y] = qvdata::BalloonLineAt(mirrored, i);
                        font->TextOut(lines.Lines[static_cast<size_t>(i)], x, y, 0xFFFFFFFFu, 0xFFFFFFFFu);
                    }
                    const auto [x, y] = qvdata::BalloonPromptAt(mirrored);
                    font->TextOut(LoadResString(65281), x, y, 0xFFFFFFFFu, 0xFFFFFFFFu);
                    // The font outlives this canvas, which ends with the loop's pass, so the
                    // pointer is cleared before it could dangle.
                    font->Canvas = nullptr;
                    // The low threshold counts faint letter edges as ink, while the body above
                    // counts only nearly solid pixels. Both choices make the margin come out
                    // smaller rather than larger.
                    const TBox words = Filled(ink, 40);
                    EXPECT_TRUE(words.Left >= body.Left + 4 && words.Top >= body.Top + 4 && words.Right <= body.Right - 4 &&
                                words.Bottom <= body.Bottom - 4)
                        << name << ": \"" << lines.Lines[0] << "\" runs onto the rim";
                    widest = {std::min(widest.Left, words.Left), std::min(widest.Top, words.Top),
                              std::max(widest.Right, words.Right), std::max(widest.Bottom, words.Bottom)};
                }
        }
        const int margins[] = {widest.Left - body.Left, widest.Top - body.Top, body.Right - widest.Right,
                               body.Bottom - widest.Bottom};
        // Margins of 12, 11, 13 and 12 pass with a spread of 2, while 12, 10, 13 and 12 fail with
        // 3.
        const auto [least, most] = std::minmax_element(std::begin(margins), std::end(margins));
        EXPECT_LE(*most - *least, 2) << "margins left " << margins[0] << ", top " << margins[1] << ", right " << margins[2]
                                     << ", bottom " << margins[3];
    }
}

// The hat stops on the big dot of every level: the walk table's points are
// the even dots of each year, reached one second apart.
TEST(BuiltCalendar, TheHatWalksFromBigDotToBigDot)
{
    const TQVPath gold = BuiltPath(qv::names::GoldPath), hat = BuiltPath(qv::names::HatPath);
    // Four years of eleven dots each. The dot numbers worked out below rest on this count.
    ASSERT_EQ(gold.KeyCount, 44);
    ASSERT_GE(hat.KeyCount, qv::names::HatPathPoints);
    // Key k must stand at time k, so a point's index in the walk table is also the time at which
    // the hat reaches it.
    for (int32_t k = 0; k < hat.KeyCount; ++k) EXPECT_FLOAT_EQ(hat.Keys[static_cast<size_t>(k)].Time, static_cast<float>(k));
    // A year has six big dots with five small ones between them. The years start at dots 0, 11, 22
    // and 33, so the parity of the big ones flips from year to year, and dots 10 and 11 are both
    // big.
    auto big = [](int i) {
        return (i <= 10 && i % 2 == 0) || (i >= 11 && i <= 21 && i % 2 == 1) || (i >= 22 && i <= 32 && i % 2 == 0) ||
               (i >= 33 && i % 2 == 1);
    };
    // Hat points 1-6, 11-16, 17-22 and 27-32 are the levels of the four years.
    const int yearPoints[4] = {1, 11, 17, 27};
    for (int year = 0; year < 4; ++year)
        for (int level = 0; level < 6; ++level) {
            // The table counts points from 1 and Keys from 0, hence the - 1. For the third level
            // of the second year this is key 11 - 1 + 2 = 12, which must lie on dot 11 + 4 = 15.
            const TQVPathKey& h = hat.Keys[static_cast<size_t>(yearPoints[year] - 1 + level)];
            const int dot = year * 11 + level * 2;
            ASSERT_TRUE(big(dot));
            const TQVPathKey& g = gold.Keys[static_cast<size_t>(dot)];
            EXPECT_NEAR(h.X, g.X, 1.0f) << "year " << year + 1 << " level " << level + 1;
            EXPECT_NEAR(h.Y, g.Y, 1.0f) << "year " << year + 1 << " level " << level + 1;
        }
    for (int32_t i = 1; i < gold.KeyCount; ++i) {
        const TQVPathKey &a = gold.Keys[static_cast<size_t>(i - 1)], &b = gold.Keys[static_cast<size_t>(i)];
        EXPECT_GE(std::hypot(a.X - b.X, a.Y - b.Y), 14.0f) << "dots " << i - 1 << " and " << i << " touch";
    }
}

// A letter's paper leaves its own envelope and comes to rest wholly on the
// screen, and flies back into the same envelope.
TEST(BuiltExam, LettersFlyBetweenTheirEnvelopeAndTheScreen)
{
    const std::vector<TPattern> sheet = PatternList(qv::names::ExamSheet);
    const auto paper = std::find_if(sheet.begin(), sheet.end(), [](const TPattern& p) { return p.Name == qv::names::Paper; });
    ASSERT_NE(paper, sheet.end());
    // The top left corners of the envelopes, three to a row. The areas allowed below are 60 wide
    // in columns 80 apart, so a letter cannot pass in the wrong column. Those of the two rows
    // overlap between Y 130 and 160.
    const int places[6][2] = {{265, 10}, {345, 10}, {425, 10}, {265, 130}, {345, 130}, {425, 130}};
    for (int n = 0; n < 6; ++n) {
        SCOPED_TRACE(n + 1);
        const TQVPath in = BuiltPath(qv::names::LetterZoomIn[static_cast<size_t>(n)]);
        const TQVPath out = BuiltPath(qv::names::LetterZoomOut[static_cast<size_t>(n)]);
        const TQVPathKey& start = in.Keys[0];
        const TQVPathKey& rest = in.Keys[static_cast<size_t>(in.KeyCount - 1)];
        const TQVPathKey& home = out.Keys[static_cast<size_t>(out.KeyCount - 1)];
        // The flight in starts at the envelope and the flight out ends there, so both ends must
        // meet the same limits, shrunk to less than a quarter of full size.
        for (const TQVPathKey* k : {&start, &home}) {
            EXPECT_GE(k->X, places[n][0]);
            EXPECT_LE(k->X, places[n][0] + 60);
            EXPECT_GE(k->Y, places[n][1]);
            EXPECT_LE(k->Y, places[n][1] + 150);
            EXPECT_LT(k->Scale, 0.25f);
        }
        EXPECT_FLOAT_EQ(rest.Scale, 1.0f);
        EXPECT_FLOAT_EQ(rest.Angle, 0.0f);
        // A key places the paper's centre, so half its size reaches out on each side. That holds
        // because the scale is 1 and the angle 0 here; a tilted sheet would reach further.
        EXPECT_GE(rest.X - paper->Width / 2.0f, 0.0f);
        EXPECT_LE(rest.X + paper->Width / 2.0f, 800.0f);
        EXPECT_GE(rest.Y - paper->Height / 2.0f, 0.0f);
        EXPECT_LE(rest.Y + paper->Height / 2.0f, 600.0f);
        // Compared exactly, because the flight back must begin at the very point where the letter
        // rests, or the paper would jump.
        EXPECT_EQ(out.Keys[0].X, rest.X);
        EXPECT_EQ(out.Keys[0].Y, rest.Y);
    }
    // The year button's cells are the four year pictures.
    for (int year = 1; year <= 4; ++year)
        EXPECT_EQ(sheet.at(static_cast<size_t>(qv::names::ExamYearCellBase + year)).Name, "year" + std::to_string(year));
}

} // namespace
