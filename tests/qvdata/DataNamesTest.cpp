// The check that a built folder holds every name the game looks up, on a
// small folder cut from the real build with its files renamed in other cases.
#include "DataNames.h"
#include "DataTestSupport.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using qvdata::TNeededNames;

namespace {

class NamesCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Stored in other cases than the game writes them: the resolver matches
        // each component without regard to case.
        const std::pair<const char*, const char*> files[] = {
            {"quorvale.xml", "quorvale.xml"},
            {"images/psplash.png", "Images/PSplash.PNG"},
            {"fonts/memory16.png", "FONTS/Memory16.png"},
            {"fonts/memory16.xml", "FONTS/memory16.XML"},
            {"data/patterns/logo1.txt", "Data/Patterns/Logo1.txt"},
            {"Gui/MainMenu.qvgui", "gui/mainmenu.qvgui"},
            {"musicsfx/typing.ogg", "MusicSfx/Typing.ogg"},
        };
        for (const auto& [from, to] : files) {
            fs::create_directories((Folder() / to).parent_path());
            fs::copy_file(qvdatatest::GameDir() / from, Folder() / to);
        }
    }
    fs::path Folder() const { return Dir.Path() / "game"; }

    const std::vector<TNeededNames> Needs{
        {"the splash", TNeededNames::Image, {"PSPLASH"}, "", ""},
        {"the diploma's writing", TNeededNames::Font, {"memory16"}, "", ""},
        {"the logo's cells", TNeededNames::File, {"LOGO1"}, "\\data\\patterns\\", ".txt"},
        {"the menu", TNeededNames::File, {"Gui\\MainMenu.qvgui"}, "", ""},
        {"a key's sound", TNeededNames::Sound, {"typing.ogg"}, "musicsfx\\", ""},
    };
    qvtest::TempDir Dir;
};

TEST_F(NamesCheckTest, FindsEveryNameWithoutRegardToCase)
{
    EXPECT_NO_THROW(qvdata::CheckBuiltNames(Folder(), Needs, true));
}

// Each case breaks the folder or asks for one name more; the check names the
// missing one, what it is for and where it looked.
TEST_F(NamesCheckTest, AMissingNameStopsTheBuildSayingWhatItIsFor)
{
    struct TCase {
        const char* Title;
        const char* Remove;        // a file of the folder, or none
        TNeededNames Extra;        // a list added to the needs
        const char* Rule;
        const char* Named;         // where it was looked for, below the folder
    };
    const TCase cases[] = {
        {"UnknownImage", nullptr, {"the moon", TNeededNames::Image, {"moonbeam"}, "", ""},
         "image \"moonbeam\" (the moon) is not in the media description", "quorvale.xml"},
        {"TextureGone", "Images/PSplash.PNG", {}, "image \"PSPLASH\" (the splash): a texture file it names is missing",
         "quorvale.xml"},
        {"UnknownFont", nullptr, {"the titles", TNeededNames::Font, {"Memory99"}, "", ""},
         "font \"Memory99\" (the titles) is not in the media description", "quorvale.xml"},
        {"GlyphsGone", "FONTS/Memory16.png", {}, "font \"memory16\" (the diploma's writing): its glyph image", "quorvale.xml"},
        {"FontDescriptionGone", "FONTS/memory16.XML", {}, "font \"memory16\"", "quorvale.xml"},
        {"PatternListGone", "Data/Patterns/Logo1.txt", {},
         "\"\\data\\patterns\\LOGO1.txt\" (the logo's cells) is missing from the built folder", "Data/Patterns/LOGO1.txt"},
        {"UnknownFile", nullptr, {"a path", TNeededNames::File, {"paths\\nowhere.qvpth"}, "", ""},
         "\"paths\\nowhere.qvpth\" (a path) is missing from the built folder", "paths/nowhere.qvpth"},
        {"SoundGone", "MusicSfx/Typing.ogg", {}, "\"musicsfx\\typing.ogg\" (a key's sound) is missing",
         "MusicSfx/typing.ogg"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Title);
        fs::remove_all(Folder());
        SetUp();
        std::vector<TNeededNames> needs = Needs;
        if (!c.Extra.Names.empty()) needs.push_back(c.Extra);
        if (c.Remove) fs::remove(Folder() / c.Remove);
        try {
            qvdata::CheckBuiltNames(Folder(), needs, true);
            ADD_FAILURE() << "the check went through";
        } catch (const qvdata::EDataError& e) {
            EXPECT_NE(e.Rule.find(c.Rule), std::string::npos) << e.what();
            EXPECT_EQ(e.File, Folder() / c.Named);
        }
    }
}

// A build without sounds (the contact sheet) cannot hold them: their lists are
// left out, and only theirs.
TEST_F(NamesCheckTest, SoundsAreCheckedOnlyWhenTheyWereBuilt)
{
    std::vector<TNeededNames> needs = Needs;
    needs.push_back({"music", TNeededNames::Sound, {"Qz_Never.ogg"}, "musicsfx\\", ""});
    EXPECT_NO_THROW(qvdata::CheckBuiltNames(Folder(), needs, false));
    EXPECT_THROW(qvdata::CheckBuiltNames(Folder(), needs, true), qvdata::EDataError);
    needs.push_back({"a path", TNeededNames::File, {"paths\\nowhere.qvpth"}, "", ""});
    EXPECT_THROW(qvdata::CheckBuiltNames(Folder(), needs, false), qvdata::EDataError);
}

} // namespace
