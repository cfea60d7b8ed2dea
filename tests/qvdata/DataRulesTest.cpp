// Each rule the builder enforces, broken once in an otherwise good copy of
// content/: the build stops with a message naming the file and the rule.
#include "DataSound.h"
#include "DataTestSupport.h"
#include "QvData.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace fs = std::filesystem;
using qvdata::json;

namespace {

// One row is one way to break content/ and what the refused build must report. The rows fill the
// fields by position, so a row that sets Built has to write out Sounds first, as
// MainMenuLayoutMissing does with false.
struct TRuleCase {
    // Becomes the test's name through the generator at the end of the table's instantiation.
    // GoogleTest wants such names unique and made of letters, digits and underscores only.
    const char* Title;
    const char* File;                     // below content/
    // Edits the parsed JSON in place through the reference; the test then writes the whole
    // document back over the file. A nullptr in the table makes an empty std::function, which
    // tests as false.
    std::function<void(json&)> Break;     // none: the file or folder is removed
    // A fragment, searched for inside the rule text and not compared with the whole. "must hold
    // exactly 6 cells" thus matches whichever sheet name the message puts before it.
    const char* Rule;                     // what the message must say
    // Chooses the one build step the case runs: BuildSounds when true, BuildGameFolder when false.
    // A sound rule left at false would never reach the step that is expected to refuse it.
    bool Sounds = false;                  // the rule is checked by the sound step
    // For faults that are reported against the output. Removing layouts/MainMenu.json, for
    // example, is reported as Gui/MainMenu.qvgui below the output folder. Null means the error
    // must name the source file itself.
    const char* Built = nullptr;          // checked on the built folder: the file named, below it
    // GoogleTest finds this through argument-dependent lookup and prints the title in its
    // messages; otherwise it would fall back to dumping the struct's bytes.
    friend void PrintTo(const TRuleCase& c, std::ostream* os) { *os << c.Title; }
};

// Returns a reference into the document, so assigning to it changes the path. The array must hold
// at least one key, because back() on an empty one is undefined.
json& LastKey(json& path) { return path["keys"].back(); }

// Finds the first cell of that name and returns it by reference, so a case can alter it where it
// stands. Setting the name of "button_hover" to "button_normal" this way leaves two cells with the
// same name, which is the fault that row wants.
json& Cell(json& skin, const std::string& name)
{
    // The loop variable must be a reference: a copy would leave the document unbroken, and the
    // returned reference would dangle.
    for (json& c : skin["cells"])
        if (c["name"] == name) return c;
    // Break runs outside the test's try block, so this ends the case as a failure that names the
    // absent cell. Returning quietly would leave the content whole and the failure harder to read.
    throw std::runtime_error("no cell " + name);
}

// A component of the sample layout's form, by name.
json& FormChild(json& layout, const std::string& name)
{
    // Only the direct children of the first component are searched. A component nested deeper, or
    // one in a second top-level component, is not found and ends in the throw below.
    for (json& c : layout["components"][0]["children"])
        if (c["name"] == name) return c;
    throw std::runtime_error("no component " + name);
}

// Removes the first entry of that name from a JSON array. The cases use it to take away something
// the build insists on, such as a skin cell, an effect or a track.
void EraseNamed(json& list, const std::string& name)
{
    // Plain iterators are used here because erase needs the position of the entry and not just its
    // value.
    for (auto it = list.begin(); it != list.end(); ++it)
        if ((*it)["name"] == name) {
            // Erasing invalidates the iterator, so the function must return at once and not go on
            // with the loop.
            list.erase(it);
            return;
        }
    // An entry that is already gone from the content counts as an error, so the case cannot pass
    // for the wrong reason.
    throw std::runtime_error("no entry " + name);
}

// Each row works on its own fresh copy, so the order of rows does not matter. Several rows pick
// entries by index and expect text that belongs to that entry: shell.json's second logo sheet is
// the one that must hold 6 cells, and its first the one that must hold 5. Reordering lists in
// content/ can therefore call for changes here.
const TRuleCase RuleCases[] = {
    {"MalformedJson", "palette.json", [](json& j) { j = "not an object"; }, "must be an object of named colours"},
    {"BadColour", "palette.json", [](json& j) { j["gold"] = "gold"; }, "is not #rrggbb"},
    {"DuplicateSkinCell", "skin.json", [](json& j) { Cell(j, "button_hover")["name"] = "button_normal"; },
     "\"button_normal\" is defined twice"},
    {"SkinWithoutCheckMark", "skin.json", [](json& j) { EraseNamed(j["cells"], "fscreen-checkmark"); },
     "no cell \"fscreen-checkmark\""},
    {"SkinWithoutScrollBarArrow", "skin.json", [](json& j) { EraseNamed(j["cells"], "scrollbar_downbutton_normal"); },
     "no cell \"scrollbar_downbutton_normal\""},
    {"UnknownPainter", "skin.json", [](json& j) { Cell(j, "button_down")["painter"] = "sponge"; },
     "painter \"sponge\" is unknown"},
    {"EmojiMissingFromFont", "objects.json", [](json& j) { j["sheets"][0]["cells"][0]["emoji"] = "E000"; },
     "the emoji font has no picture for U+E000"},
    {"DuplicateObject", "objects.json", [](json& j) { j["sheets"][0]["cells"][1]["name"] = "book"; },
     "object \"book\" is defined twice"},
    {"SheetWithoutPadding", "objects.json", [](json& j) { j["sheets"][0]["gap"] = 0; },
     "every cell needs transparent pixels around it"},
    {"SkinWithOverlappingCells", "skin.json", [](json& j) { j["gap"] = -2; },
     "every cell needs transparent pixels around it"},
    {"SheetNameLeavingItsFolder", "objects.json", [](json& j) { j["sheets"][0]["name"] = "../escape"; },
     "names a file: use letters, digits, _ and - only"},
    {"CellNameOfTwoLines", "skin.json", [](json& j) { Cell(j, "button_down")["name"] = "button\ndown"; },
     "a cell's name must be one line"},
    {"MemberOfTheWrongType", "skin.json", [](json& j) { Cell(j, "button_down")["painter"] = 7; },
     "a member has the wrong type"},
    {"FontTooSmall", "fonts.json", [](json& j) { j["fonts"][0]["pixels"] = 7; }, "must be well above 8 pixels"},
    {"EffectThatNeverEmits", "particles/Fire.json", [](json& j) { j["system"]["lifetime"] = 0; },
     "a system without one never emits"},
    {"EffectWithoutThreads", "particles/Water.json", [](json& j) { j["emission"].erase("threads"); },
     "\"threads\" is missing"},
    {"EffectWithoutScale", "particles/intro.json", [](json& j) { j.erase("scale"); },
     "\"scale\" is missing: without it every particle is drawn at size 0"},
    {"EffectWithUnknownImage", "particles/OpenDialog.json", [](json& j) { j["texture"]["image"] = "moonbeams"; },
     "image \"moonbeams\" is not in the media description"},
    {"EffectWithUnknownBlend", "particles/FireMatch.json", [](json& j) { j["texture"]["drawfx"] = "add"; },
     "drawfx \"add\" is not one of the blend names"},
    {"EffectWithoutAMiddle", "particles/Fire.json", [](json& j) { j["particle"]["middle"] = 0; },
     "\"middle\" must lie strictly between 0 and 1"},
    {"EffectMiddleAtTheEnd", "particles/Water.json", [](json& j) { j["particle"]["middle"] = 1; },
     "\"middle\" must lie strictly between 0 and 1"},
    {"EffectCellBeyondItsPicture", "particles/intro.json", [](json& j) { j["texture"]["pattern"] = 8; },
     "\"pattern\" and \"frameend\" must lie among them"},
    {"EffectAnimatingBeyondItsPicture", "particles/FireLevels.json", [](json& j) { j["anim"]["frameend"] = 9; },
     "\"pattern\" and \"frameend\" must lie among them"},
    {"SheetNamedLikeTheSkin", "objects.json", [](json& j) { j["sheets"][0]["name"] = "GuiSkin"; },
     "image \"GuiSkin\" is defined twice in the media description"},
    {"ParticlePictureNamedLikeASkinPicture", "particle_images.json", [](json& j) { j["image"] = "EditField"; },
     "image \"EditField\" is defined twice in the media description"},
    {"EffectWithMisspeltMember", "particles/fairie-spark.json", [](json& j) { j["forces"]["gravty"] = j["forces"]["gravity"]; },
     "\"forces\": \"gravty\" is not a member it takes"},
    {"EffectFileMissing", "particles/CalderonSmoke.json", nullptr,
     "the particle effect \"CalderonSmoke\", which the game loads, is missing"},
    {"PathGoingBack", "paths/dialogopen.json", [](json& j) { j["keys"][2]["time"] = 0.1; }, "key times must not go back"},
    {"PathNotStartingAtZero", "paths/dialogopen.json", [](json& j) { j["keys"][0]["time"] = 0.05; },
     "the first key must be at time 0"},
    {"EffectFolderMissing", "particles", nullptr, "the folder of the particle effects the game loads is missing"},
    {"PathFolderMissing", "paths", nullptr, "the folder of the motion paths the game loads is missing"},
    {"DialogPathMissing", "paths/dialogopen.json", nullptr, "the opening path of the pop-up forms is missing"},
    {"LayoutWithUnknownCell", "layouts/skinsample.json",
     [](json& j) { j["components"][0]["pattern"] = "window_marble"; }, "image \"guiskin\" has no cell \"window_marble\""},
    {"LayoutButtonWithoutItsCells", "layouts/skinsample.json",
     [](json& j) { FormChild(j, "btnSkinCancel")["cells"] = "maybe"; }, "has no cell \"maybe_normal\""},
    {"LayoutWithUnknownImage", "layouts/skinsample.json",
     [](json& j) { FormChild(j, "picSkinEdit")["image"] = "stonefield"; },
     "image \"stonefield\" is not in the media description"},
    {"LayoutWithUnknownFont", "layouts/skinsample.json",
     [](json& j) { FormChild(j, "lblSkinTitle")["font"] = "serif30.qvfnt"; },
     "font \"serif30.qvfnt\" is not in the media description"},
    {"LayoutWithDuplicateName", "layouts/skinsample.json",
     [](json& j) { FormChild(j, "lblSkinCheck")["name"] = "lblSkinTitle"; },
     "component \"lblSkinTitle\" is defined twice"},
    {"LayoutWithUnknownClass", "layouts/skinsample.json",
     [](json& j) { FormChild(j, "chkSkinSample")["class"] = "TQVSlider"; },
     "class \"TQVSlider\" is not a component class"},
    {"LogoSheetWithTooFewCells", "shell.json", [](json& j) { j["logo"]["sheets"][0]["cells"] = 4; },
     "logo sheet \"logo1\" must hold exactly 5 cells: the intro draws cells 0 to 4"},
    {"LogoSheetWithTooManyCells", "shell.json", [](json& j) { j["logo"]["sheets"][1]["cells"] = 7; },
     "must hold exactly 6 cells"},
    {"LogoSheetTheIntroDoesNotDraw", "shell.json", [](json& j) { j["logo"]["sheets"][1]["name"] = "logo3"; },
     "logo sheet \"logo3\" is not one the intro draws"},
    {"LogoTooWideToStayCentred", "shell.json", [](json& j) { j["logo"]["width"] = 300; },
     "stays centred round (400, 300)"},
    {"LogoTooHighToStayCentred", "shell.json", [](json& j) { j["logo"]["height"] = 285; },
     "stays centred round (400, 300)"},
    {"LogoTitleTooLong", "shell.json", [](json& j) { j["logo"]["title"] = "Quorvale School of Magic"; },
     "is too long for the logo"},
    {"LogoWithoutPadding", "shell.json", [](json& j) { j["logo"]["gap"] = 0; },
     "every cell needs transparent pixels around it"},
    {"UnknownLogoPainter", "shell.json", [](json& j) { j["logo"]["sheets"][0]["painter"] = "sponge"; },
     "logo painter \"sponge\" is not write or shimmer"},
    {"UnknownScenePainter", "shell.json", [](json& j) { j["pictures"][1]["painter"] = "sponge"; },
     "scene painter \"sponge\" is not splash, ending or diploma"},
    {"SceneWithMisspeltMember", "shell.json", [](json& j) { j["pictures"][0]["moto"] = "Magic"; },
     "the splash: \"moto\" is not a member it takes"},
    {"DiplomaLineTooLong", "shell.json",
     [](json& j) { j["pictures"][2]["lines"][0] = std::string(90, 'm'); }, "is too long for the diploma"},
    {"ScenePictureNamedLikeALogoSheet", "shell.json", [](json& j) { j["pictures"][0]["name"] = "Logo2"; },
     "image \"Logo2\" is defined twice in the media description"},
    {"FairyWayOutEndingOnScreen", "paths/fairieintrooff.json",
     [](json& j) { LastKey(j)["x"] = 790; LastKey(j)["y"] = 10; },
     "the fairy's way out must end off the screen (outside 0..800 x 0..600): its last key is at (790, 10)"},
    {"FairyWayOutStartingElsewhere", "paths/fairieintrooff.json", [](json& j) { j["keys"][0]["x"] = 380; },
     "the fairy's way out must start where \"fairieintron\" ends, at (400, 230), not at (380, 230)"},
    {"MainMenuLayoutMissing", "layouts/MainMenu.json", nullptr,
     "\"Gui\\MainMenu.qvgui\" (the layout of the main menu) is missing from the built folder", false,
     "Gui/MainMenu.qvgui"},
    {"IntroPathMissing", "paths/dustfall4.json", nullptr,
     "\"paths\\dustfall4.qvpth\" (a motion path of the intro) is missing from the built folder", false,
     "paths/dustfall4.qvpth"},
    {"FairyWayOutMissing", "paths/fairieintrooff.json", nullptr, "\"paths\\fairieintrooff.qvpth\"", false,
     "paths/fairieintrooff.qvpth"},
    {"ShellPictureMissing", "shell.json", [](json& j) { j["pictures"][1]["name"] = "ending2"; },
     "image \"ending1\" (an image the shell draws) is not in the media description", false, "quorvale.xml"},
    {"EffectSoundMissing", "sounds/effects.json", [](json& j) { EraseNamed(j["effects"], "typing.ogg"); },
     "sound \"typing.ogg\", which the game loads, is missing", true},
    {"LoopNotMarked", "sounds/effects.json",
     [](json& j) {
         // Only the flag goes; the name still ends in _loop.ogg, so name and flag disagree. If no
         // entry had this name, nothing would change and the case would fail because the build
         // went through.
         for (json& e : j["effects"])
             if (e["name"] == "fire_loop.ogg") e.erase("loop");
     },
     "exactly the names ending in _loop.ogg are loops", true},
    {"TrackMissing", "sounds/music.json", [](json& j) { EraseNamed(j["tracks"], "Qz_Gameplay_10.ogg"); },
     "sound \"Qz_Gameplay_10.ogg\", which the game loads, is missing", true},
    {"TrackNamedInOtherCase", "sounds/music.json", [](json& j) { j["tracks"][0]["name"] = "qz menu extended version.ogg"; },
     "sound \"Qz Menu Extended Version.ogg\", which the game loads, is missing", true},
    {"EffectsDifferingOnlyInCase", "sounds/effects.json",
     [](json& j) { j["effects"].push_back(j["effects"][0]); j["effects"].back()["name"] = "Pop_Up_Message.ogg"; },
     "sound \"Pop_Up_Message.ogg\" is defined twice", true},
    {"EffectNameLeavingItsFolder", "sounds/effects.json",
     [](json& j) { j["effects"].push_back(j["effects"][0]); j["effects"].back()["name"] = "../splash.ogg"; },
     "names a file: no folders or control characters", true},
    {"TrackNamedLikeAnEffect", "sounds/music.json", [](json& j) { j["tracks"].push_back(j["tracks"][0]); j["tracks"].back()["name"] = "Splash.ogg"; },
     "sound \"Splash.ogg\" is also an effect of", true},
    {"EffectsWithoutARate", "sounds/effects.json", [](json& j) { j["rate"] = 0; },
     "\"rate\" must be 8000 to 48000 samples a second", true},
    {"DuplicateTrack", "sounds/music.json", [](json& j) { j["tracks"][4]["name"] = "Qz_Gameplay_1.ogg"; },
     "sound \"Qz_Gameplay_1.ogg\" is defined twice", true},
};

class RuleTest : public ::testing::TestWithParam<TRuleCase> {};

// Copies content/, breaks one thing in the copy, builds it and checks the error three ways: the
// file it carries, the rule it carries and the text it prints.
TEST_P(RuleTest, BrokenSourceStopsTheBuildNamingFileAndRule)
{
    const TRuleCase& c = GetParam();
    // The copy and the output both lie below this directory, so the edits never touch the real
    // content/ and one case cannot affect another.
    qvtest::TempDir dir;
    const fs::path content = dir.Path() / "content";
    // Without the recursive option only the files directly in content/ would be copied, and cases
    // on particles/, paths/, layouts/ and sounds/ would find nothing to break.
    fs::copy(qvdatatest::ContentDir(), content, fs::copy_options::recursive);
    // Used both to make the break and, unless Built is set, as the path the error must carry.
    const fs::path file = content / c.File;
    if (c.Break) {
        // Loading happens before the try block, so a source that is already unreadable fails the
        // case outright and is not mistaken for the expected error.
        json j = qvdata::LoadJson(file);
        c.Break(j);
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the build reads the file. Opening it this way also empties the old contents.
        std::ofstream(file) << j.dump(1);
    } else {
        // Unlike remove, remove_all also takes a folder with files in it, which the rows for
        // "particles" and "paths" need.
        fs::remove_all(file);
    }
    try {
        // Both branches write to the same "out" folder, but a case runs only one of them.
        if (c.Sounds)
            qvdata::BuildSounds(content / "sounds" / "effects.json", content / "sounds" / "music.json", dir.Path() / "out");
        else
            qvdata::BuildGameFolder(content, dir.Path() / "out", qvdata::TBuildOptions{false});
        // FAIL records the failure and returns from the test. It is reached only if the build
        // threw nothing.
        FAIL() << "the build went through";
    } catch (const qvdata::EDataError& e) {
        // For IntroPathMissing the source removed is paths/dustfall4.json, yet the path expected
        // here is out/paths/dustfall4.qvpth. For ShellPictureMissing it is out/quorvale.xml,
        // although shell.json was edited.
        const fs::path named = c.Built ? dir.Path() / "out" / c.Built : file;
        // Paths are compared by their parts, without asking the file system, so the builder must
        // report the file under the folder it was given. An absolute or otherwise respelt path
        // would not match.
        EXPECT_EQ(e.File, named);
        // The full message is added to the output, so a mismatch shows what the builder said
        // instead.
        EXPECT_NE(e.Rule.find(c.Rule), std::string::npos) << e.what();
        // Checked apart from the File member, because what() is the text a person reads and it
        // must hold the whole path too.
        EXPECT_NE(std::string(e.what()).find(named.string()), std::string::npos) << e.what();
    }
}

// Turns every row into a test of its own, so one broken rule does not hide the results of the
// others.
INSTANTIATE_TEST_SUITE_P(Content, RuleTest, ::testing::ValuesIn(RuleCases),
                         [](const auto& info) { return std::string(info.param.Title); });

// The length rules of single recipes, without building the rest.
TEST(SoundRules, EffectsStayShortAndLoopsKeepTheirBounds)
{
    const qvdata::TSource src{"effects.json"};
    struct TCase {
        // A brace list whose elements are all pairs starting with a string becomes a JSON object;
        // other lists become arrays. Hence the extra braces round a layer, which make "layers" an
        // array of one object. The empty list is written as json::array() to keep it an array.
        json Recipe;
        const char* Rule;
    } cases[] = {
        {{{"name", "long.ogg"}, {"length", 6.0}, {"layers", {{{"wave", "sine"}}}}}, "must be short"},
        {{{"name", "x_loop.ogg"}, {"loop", true}, {"length", 0.5}, {"layers", {{{"wave", "sine"}}}}},
         "must last 1 to 20 seconds"},
        {{{"name", "empty.ogg"}, {"length", 0.5}, {"layers", json::array()}}, "needs at least one layer"},
        {{{"name", "hum.ogg"}, {"length", 0.5}, {"layers", {{{"wave", "kazoo"}}}}}, "wave \"kazoo\""},
        {{{"name", "hiss.ogg"}, {"length", 0.5}, {"layers", {{{"wave", "noise"}, {"lowpas", 300}}}}},
         "\"lowpas\" is not a member it takes"},
        // A layer starting after its loop's end used to wrap round for ever.
        {{{"name", "late_loop.ogg"}, {"loop", true}, {"length", 2.0}, {"layers", {{{"wave", "sine"}, {"start", 3.0}}}}},
         "\"start\" must lie within the sound"},
        {{{"name", "early.ogg"}, {"length", 0.5}, {"layers", {{{"wave", "sine"}, {"start", -0.2}}}}},
         "\"start\" must lie within the sound"},
        {{{"name", "blip.ogg"}, {"length", 0.5}, {"layers", {{{"wave", "sine"}, {"dur", -0.1}}}}},
         "\"dur\" must be above 0"},
        {{{"name", "rain.ogg"}, {"length", 0.5}, {"layers", {{{"wave", "noise"}, {"scatter", 1e9}}}}},
         "\"scatter\" must be 0 to 200"},
        {{{"name", "swell.ogg"}, {"length", 0.5}, {"layers", {{{"wave", "sine"}, {"decay", -0.3}}}}},
         "\"decay\" must not be negative"},
    };
    // The try block sits inside the loop, so each recipe is judged separately.
    for (const TCase& c : cases) {
        try {
            // The result is dropped, since only the refusal matters. In late_loop.ogg, for
            // example, the layer starts at 3.0 seconds in a sound of 2.0, so an error about
            // "start" has to come before any samples are returned.
            qvdata::SynthesiseEffect(src, c.Recipe, 8000);
            // ADD_FAILURE, unlike FAIL, does not return, so the remaining recipes are still tried.
            ADD_FAILURE() << c.Rule << ": went through";
        } catch (const qvdata::EDataError& e) {
            EXPECT_NE(e.Rule.find(c.Rule), std::string::npos) << e.what();
        }
    }
    // A good recipe gives exactly its length.
    const qvdata::TWave w = qvdata::SynthesiseEffect(
        src, {{"name", "ok.ogg"}, {"length", 0.5}, {"layers", {{{"wave", "sine"}, {"freq", 440}}}}}, 8000);
    // 0.5 seconds at 8000 samples a second is 4000. The comparison is exact, so even one sample of
    // rounding or padding would fail it.
    EXPECT_EQ(w.Samples.size(), 4000u);
}

} // namespace
