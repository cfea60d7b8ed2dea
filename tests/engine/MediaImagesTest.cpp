/*
 * Loads image descriptions from XML files in a temporary program folder and checks the groups, the
 * fields and the lookups. Resource elements pull in further files at the place where they stand,
 * and groups of the same name merge across files, so the order of the uids shows the order of
 * reading. Unreadable files and repeated links are logged and skipped, whereas an archive link
 * raises an error that ends the whole load. The files must be written before LoadDescriptions, and
 * the log capture must exist by then to see its lines.
 */
#include "engine/MediaImages.h"
#include "MediaTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using mediatest::LogCapture;
using mediatest::TempProgramFolder;

// Lists the uids in stored order with duplicates kept, so one comparison shows reading order,
// repeated reads and missing entries together.
std::vector<std::string> Uids(const TImageGroup& g)
{
    std::vector<std::string> r;
    for (const auto& d : g.Descriptions) r.push_back(d->Uid);
    return r;
}

TEST(MediaImages, ReadsEveryFieldAndKeepsDefaultsOfAbsentChildren)
{
    TempProgramFolder folder;
    // Element names are written in mixed case on purpose of matching: they are found in any case,
    // while the attribute UID in capitals is not. Several images each carry one irregular textures
    // list, and their order here fixes the indices used below.
    folder.Write("quorvale.xml", R"(<MEDIA>
      <Image-Group name="Main">
        <Image uid="Full" type="Surface">
          <format type="A8R8G8B8" miplevels="3" depthstencil="yes"/>
          <pattern width="32" height="24" count="$10" padx="2" pady="4"/>
          <colorkey value="#FF00FF"/>
          <textures count="2"><t num="1" source="GFX/B.PNG"/><t num="0" source="gfx/a.png"/></textures>
          <size width="128" height="64"/>
          <unknown width="9"/>
        </Image>
        <image uid="Bare"/>
        <image uid="NoCount"><pattern width="8" height="8"/><format type="argb"/></image>
        <image UID="capitals" type="draft"/>
        <image uid="Textures">
          <textures count="2">
            <a num="0" source="zero"/><b num="1" source="one"/><c num="2" source="two"/>
            <d num="-1" source="minus"/><e num="x" source="nan"/><f num="1" source="ONE AGAIN"/>
          </textures>
        </image>
        <image uid="OneTexture"><textures><a num="1" source="one"/><b num="0" source="zero"/></textures></image>
        <image uid="NoTextures"><textures count="0"><a num="0" source="zero"/></textures></image>
        <image uid="Padded"><textures count="3"><a num="1" source="one"/></textures></image>
        <other uid="ignored"/>
      </Image-Group>
    </MEDIA>)");
    TImageGroups groups;
    groups.LoadDescriptions("/quorvale.xml");
    ASSERT_EQ(groups.Groups.size(), 1u);
    const TImageGroup& g = *groups.Groups[0];
    EXPECT_EQ(g.Name, "main");
    // The image with the capital UID keeps its place with an empty uid, and the element named
    // other adds nothing. Dropping the nameless entry would shift the indices that follow.
    EXPECT_EQ(Uids(g), (std::vector<std::string>{"full", "bare", "nocount", "", "textures", "onetexture",
                                                 "notextures", "padded"}));

    const TImageDesc& full = *g.Descriptions[0];
    EXPECT_EQ(full.ImageType, 1);
    // The format name is looked up to give this number. The name "argb" further down is not a
    // known one and leaves 0, the same as no format at all.
    EXPECT_EQ(full.Format, 21);
    EXPECT_EQ(full.MipLevels, 3);
    EXPECT_TRUE(full.DepthStencil);
    EXPECT_EQ(full.PatternSize, (TPoint2{32, 24}));
    // The leading $ marks a hexadecimal number, so $10 is 16.
    EXPECT_EQ(full.PatternCount, 16);
    EXPECT_EQ(full.PaddingSize, (TPoint2{2, 4}));
    // The six digits of #FF00FF carry no alpha, and the reader fills the top byte with FF. An
    // image without a colour key has 0 instead, so the two cases stay distinct.
    EXPECT_EQ(full.ColorKey, 0xFFFF00FFu);
    // The num attribute chooses the slot, not the position in the file: b.png comes first with num
    // 1 and still ends up second. Sources are also turned to lower case.
    EXPECT_EQ(full.Textures, (std::vector<std::string>{"gfx/a.png", "gfx/b.png"}));
    EXPECT_EQ(full.Size, (TPoint2{128, 64}));

    const TImageDesc& bare = *g.Descriptions[1];
    EXPECT_EQ(bare.ImageType, 0);
    EXPECT_EQ(bare.Format, 0);
    // An absent miplevels gives -1 rather than 0, and an absent pattern count gives 1, so defaults
    // cannot be checked as all zeros.
    EXPECT_EQ(bare.MipLevels, -1);
    EXPECT_FALSE(bare.DepthStencil);
    EXPECT_EQ(bare.PatternSize, (TPoint2{0, 0}));
    EXPECT_EQ(bare.PatternCount, 1);
    EXPECT_EQ(bare.PaddingSize, (TPoint2{0, 0}));
    EXPECT_EQ(bare.ColorKey, 0u);
    EXPECT_TRUE(bare.Textures.empty());
    EXPECT_EQ(bare.Size, (TPoint2{0, 0}));

    const TImageDesc& noCount = *g.Descriptions[2];
    // A pattern element without a count must keep the default of 1 and not reset it to 0. The same
    // goes for the -1 of a format element without miplevels.
    EXPECT_EQ(noCount.PatternCount, 1);
    EXPECT_EQ(noCount.PatternSize, (TPoint2{8, 8}));
    EXPECT_EQ(noCount.Format, 0);
    EXPECT_EQ(noCount.MipLevels, -1);

    EXPECT_EQ(g.Descriptions[3]->ImageType, 2); // its uid attribute is spelled in capitals: not read
    // With two slots, num 2 and num -1 fall outside and are ignored. The num "x" must not be taken
    // as 0, or "nan" would replace "zero". The second num 1 overwrites the first.
    EXPECT_EQ(g.Descriptions[4]->Textures, (std::vector<std::string>{"zero", "one again"}));
    // Without a count attribute there is one slot, so num 1 is out of range and num 0 is kept.
    EXPECT_EQ(g.Descriptions[5]->Textures, (std::vector<std::string>{"zero"}));
    EXPECT_TRUE(g.Descriptions[6]->Textures.empty());
    // Slots that no element fills stay as empty strings, so the list always has the length given
    // by count.
    EXPECT_EQ(g.Descriptions[7]->Textures, (std::vector<std::string>{"", "one", ""}));
}

TEST(MediaImages, GroupsMergeByNameAcrossIncludesInReadingOrder)
{
    TempProgramFolder folder;
    // The include stands between two parts of the group main, so its images have to land between a
    // and d. Groups with an empty or absent name are skipped with their images, and the empty
    // resource link must do no harm to the load.
    folder.Write("quorvale.xml", R"(<media>
      <image-group name="Main" option="Low"><image uid="a"/></image-group>
      <resource source="/Data/Inc.xml"/>
      <image-group name="main" option="High"><image uid="d"/></image-group>
      <image-group name=""><image uid="skipped"/></image-group>
      <image-group><image uid="skipped too"/></image-group>
      <resource source=""/>
    </media>)");
    folder.Write("data/inc.xml", R"(<media>
      <image-group name="Other"><image uid="c"/></image-group>
      <IMAGE-GROUP name="MAIN"><image uid="b"/><image uid="a"/></IMAGE-GROUP>
    </media>)");
    TImageGroups groups;
    groups.LoadDescriptions("quorvale.xml");
    ASSERT_EQ(groups.Groups.size(), 2u);
    EXPECT_EQ(groups.Groups[0]->Name, "main");
    // The last element of the group sets the option: low from the first is replaced by high.
    EXPECT_EQ(groups.Groups[0]->Option, "high");
    // Merging appends and does not look for duplicates, so the a from the included file stays
    // beside the first one.
    EXPECT_EQ(Uids(*groups.Groups[0]), (std::vector<std::string>{"a", "b", "a", "d"}));
    EXPECT_EQ(groups.Groups[1]->Name, "other");
    EXPECT_EQ(groups.IndexOfGroup("OTHER"), 1);
    EXPECT_EQ(groups.IndexOfGroup("none"), -1);
    EXPECT_EQ(groups.GroupByName("Main"), groups.Groups[0].get());
    // The earlier definition of a uid wins.
    EXPECT_EQ(groups.FindImageDesc("A", ""), groups.Groups[0]->Descriptions[0].get());
    // The search goes on into later groups when the first has no match.
    EXPECT_EQ(groups.FindImageDesc("C", ""), groups.Groups[1]->Descriptions[0].get());
    EXPECT_EQ(groups.FindImageDesc("skipped", ""), nullptr);

    // An absent option clears what an earlier element of the group set.
    TempProgramFolder second;
    // The second element names the same group in another case and carries no option, so it must
    // empty the x set by the first.
    second.Write("m.xml", R"(<media><image-group name="g" option="x"/><image-group name="G"/></media>)");
    TImageGroups cleared;
    cleared.LoadDescriptions("m.xml");
    ASSERT_EQ(cleared.Groups.size(), 1u);
    EXPECT_EQ(cleared.Groups[0]->Option, "");

    groups.Clear();
    EXPECT_TRUE(groups.Groups.empty());
}

TEST(MediaImages, OptionFilterSkipsGroupsOfOtherOptions)
{
    TempProgramFolder folder;
    folder.Write("quorvale.xml", R"(<media>
      <image-group name="first" option="low"><image uid="pic" type="surface"/></image-group>
      <image-group name="second"><image uid="pic" type="draft"/></image-group>
      <image-group name="third" option="high"><image uid="pic"/><image uid="only-high"/></image-group>
    </media>)");
    TImageGroups groups;
    groups.LoadDescriptions("/quorvale.xml");
    ASSERT_EQ(groups.Groups.size(), 3u);
    // These addresses are the expected results. Comparing pointers tells the three images named
    // pic apart, which their uid could not.
    const TImageDesc* first = groups.Groups[0]->Descriptions[0].get();
    const TImageDesc* second = groups.Groups[1]->Descriptions[0].get();
    const TImageDesc* onlyHigh = groups.Groups[2]->Descriptions[1].get();
    // A group is passed over when it has an option that differs from the one asked for; a group
    // without an option is always searched. For pic with high, the first group is low and skipped,
    // the second has no option and matches, and the third is never reached. An empty request
    // searches every group, so it finds the first.
    struct Case {
        const char* Uid;
        const char* Option;
        const TImageDesc* Want;
    } cases[] = {
        {"pic", "high", second}, {"pic", "", first},          {"PIC", "LOW", first},
        {"pic", "other", second}, {"only-high", "low", nullptr}, {"only-high", "High", onlyHigh},
        {"only-high", "", onlyHigh}, {"missing", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Uid) + " / " + c.Option);
        EXPECT_EQ(groups.FindImageDesc(c.Uid, c.Option), c.Want);
    }
}

TEST(MediaImages, BadFilesAddNothingAndAreLogged)
{
    // The program folder is a folder below the temporary one, with a real
    // file beside it that a ".." link would reach.
    qvtest::TempDir dir;
    dir.Write("outside.xml", R"(<media><image-group name="out"><image uid="x"/></image-group></media>)");
    // The program folder has to be game, one level down, so that ../outside.xml names a real,
    // well-formed file. Its absence from the result then comes from the link being refused and not
    // from a missing file.
    mediatest::ProgramFolderScope scope(dir.Path() / "game");
    const auto write = [&](std::string_view name, std::string_view text) { dir.Write("game/" + std::string(name), text); };
    // Images before and after the four bad links show that each one is skipped and reading goes
    // on.
    write("quorvale.xml", R"(<media>
      <image-group name="main"><image uid="before"/></image-group>
      <resource source="broken.xml"/>
      <resource source="missing.xml"/>
      <resource source="../outside.xml"/>
      <resource source="wrongroot.xml"/>
      <image-group name="main"><image uid="after"/></image-group>
    </media>)");
    // The image element is never closed. The file fails as a whole, so not even its group name may
    // appear.
    write("broken.xml", R"(<media><image-group name="broken"><image uid="x"></image-group></media>)");
    // This file is well-formed XML, but its root is not media, so its group is not read.
    write("wrongroot.xml", R"(<images><image-group name="wrong"><image uid="x"/></image-group></images>)");
    LogCapture log;
    TImageGroups groups;
    groups.LoadDescriptions("/quorvale.xml");
    ASSERT_EQ(groups.Groups.size(), 1u);
    EXPECT_EQ(Uids(*groups.Groups[0]), (std::vector<std::string>{"before", "after"}));
    EXPECT_TRUE(log.Has("broken.xml"));
    EXPECT_TRUE(log.Has("missing.xml"));
    EXPECT_TRUE(log.Has("../outside.xml"));
    EXPECT_TRUE(log.Has("wrongroot.xml"));

    // A missing starting file is no error for the caller either: nothing is raised and the groups
    // stay empty.
    TImageGroups none;
    none.LoadDescriptions("/nothing-here.xml");
    EXPECT_TRUE(none.Groups.empty());
}

TEST(MediaImages, EachFileIsReadOncePerLoadThroughCyclesAndRepeatedIncludes)
{
    TempProgramFolder folder;
    folder.Write("quorvale.xml", R"(<media>
      <image-group name="g"><image uid="top"/></image-group>
      <resource source="a.xml"/>
      <resource source="a.xml"/>
      <image-group name="g"><image uid="end"/></image-group>
    </media>)");
    folder.Write("a.xml", R"(<media>
      <image-group name="g"><image uid="a"/></image-group>
      <resource source="/B.XML"/>
      <resource source="a.xml"/>
    </media>)");
    // The backslash and the capitals must still be recognised as the starting file. If the
    // spellings counted as different files, quorvale.xml would be read again.
    folder.Write("b.xml", R"(<media>
      <image-group name="g"><image uid="b"/></image-group>
      <resource source="\QUORVALE.xml"/>
    </media>)");
    LogCapture log;
    TImageGroups groups;
    groups.LoadDescriptions("/quorvale.xml");
    ASSERT_EQ(groups.Groups.size(), 1u);
    // The order follows the links depth first: a.xml and its own include b.xml are finished before
    // reading returns to the image end.
    EXPECT_EQ(Uids(*groups.Groups[0]), (std::vector<std::string>{"top", "a", "b", "end"}));
    // The link back to quorvale.xml, a.xml naming itself and the second a.xml.
    EXPECT_EQ(log.Lines.size(), 3u);
    EXPECT_TRUE(log.Has("quorvale.xml"));
    EXPECT_TRUE(log.Has("a.xml"));
}

TEST(MediaImages, IncludesThatFanOutReadEachFileOnce)
{
    // Each level links six times to the next: read per link, the last file
    // would be read 216 times.
    TempProgramFolder folder;
    for (int level = 0; level < 3; ++level) {
        // A file holds one image of its own followed by six links to the next level, giving 6 x 6
        // x 6 = 216 paths to the last file.
        std::string text = "<media><image-group name=\"g\"><image uid=\"l" + std::to_string(level) + "\"/></image-group>";
        for (int i = 0; i < 6; ++i) text += "<resource source=\"l" + std::to_string(level + 1) + ".xml\"/>";
        folder.Write(std::string("l") + std::to_string(level) + ".xml", text + "</media>");
    }
    folder.Write("l3.xml", R"(<media><image-group name="g"><image uid="l3"/></image-group></media>)");
    LogCapture log;
    TImageGroups groups;
    groups.LoadDescriptions("l0.xml");
    ASSERT_EQ(groups.Groups.size(), 1u);
    // Since merging keeps duplicates, a file read twice would show its uid twice. Four single
    // entries prove one read per file.
    EXPECT_EQ(Uids(*groups.Groups[0]), (std::vector<std::string>{"l0", "l1", "l2", "l3"}));
}

TEST(MediaImages, ArchiveLinkStopsTheReadingWithTheArchiveError)
{
    TempProgramFolder folder;
    folder.Write("quorvale.xml", R"(<media>
      <image-group name="g"><image uid="before"/></image-group>
      <resource source="inc.xml"/>
      <image-group name="g"><image uid="after"/></image-group>
    </media>)");
    // The bar in the source marks a file inside an archive. Each of the two files has an image
    // after its link, to show that neither is read any further.
    folder.Write("inc.xml", R"(<media>
      <image-group name="g"><image uid="inner"/></image-group>
      <resource source="pack.dat|images.xml"/>
      <image-group name="g"><image uid="inner after"/></image-group>
    </media>)");
    TImageGroups groups;
    try {
        groups.LoadDescriptions("/quorvale.xml");
        // FAIL leaves the test at once, so the checks on the partly filled groups run only after
        // the error was caught.
        FAIL() << "an archive link must raise";
    } catch (const EMediaError& e) {
        // Named by the file that holds the link, once.
        EXPECT_STREQ(e.what(), "inc.xml: The specified archive format is not supported");
    }
    ASSERT_EQ(groups.Groups.size(), 1u);
    // What was read before the error stays in the groups: the load is not undone, so a caller that
    // catches the error finds a partial result.
    EXPECT_EQ(Uids(*groups.Groups[0]), (std::vector<std::string>{"before", "inner"}));
}

} // namespace
