/*
 * Loads font descriptions from small XML files written into a temporary program folder and checks
 * the resulting groups and records. A font element gives the basic fields, and the description
 * file it links to fills in the cell, text and character fields. Broken links leave zeros behind,
 * while a link into an archive raises an error and ends the load. The folder and its files must
 * exist before LoadDescriptions runs.
 */
#include "engine/MediaFonts.h"
#include "MediaTestSupport.h"

#include <gtest/gtest.h>

namespace {

using mediatest::LogCapture;
using mediatest::TempProgramFolder;

TEST(MediaFonts, ReadsFontsAndTheirDescriptionFiles)
{
    TempProgramFolder folder;
    // The link /Fonts/Title.XML has to reach fonts/title.xml: the leading slash is relative to the
    // program folder and case is folded. The space "abc" is not a number and must read as 0.
    folder.Write("quorvale.xml", R"(<media>
      <image-group name="images"><image uid="ignored by the font reader"/></image-group>
      <font-group name="Fonts" option="Big">
        <font uid="Title" type="Bitmap" image="TitleGlyphs" space="0.5" desc="/Fonts/Title.XML"/>
        <font uid="NoDesc" type="truetype" image="g" space="abc"/>
        <font uid="Missing" image="g" space="1.25" desc="fonts/none.xml"/>
        <font uid="WrongRoot" desc="fonts/wrong.xml"/>
        <image uid="not a font"/>
      </font-group>
    </media>)");
    // Only item children of charinfo count, so the width 99 is dropped. The code $43 is
    // hexadecimal, 67 in decimal, and the width "bad" becomes 0 without losing its entry.
    folder.Write("fonts/title.xml", R"(<FontDesc>
      <pattern width="18" height="20" count="96"/>
      <text first_letter="32" interleave="2"/>
      <charinfo>
        <item ascii_code="65" width="12"/>
        <other ascii_code="66" width="99"/>
        <item ascii_code="$43" width="bad"/>
      </charinfo>
    </FontDesc>)");
    folder.Write("fonts/wrong.xml", R"(<media><pattern width="5" height="5" count="5"/></media>)");
    LogCapture log;
    TFontGroups groups;
    groups.LoadDescriptions("/quorvale.xml");
    ASSERT_EQ(groups.Groups.size(), 1u);
    const TFontGroup& g = *groups.Groups[0];
    EXPECT_EQ(g.Name, "fonts");
    EXPECT_EQ(g.Option, "big");
    // The group has five children, but the image element is no font. The two fonts with unusable
    // description files keep their records.
    ASSERT_EQ(g.Descriptions.size(), 4u);

    const TFontDesc& title = *g.Descriptions[0];
    EXPECT_EQ(title.Uid, "title");
    EXPECT_TRUE(title.IsBitmap);
    EXPECT_EQ(title.GlyphImage, "titleglyphs");
    EXPECT_FLOAT_EQ(title.Space, 0.5f);
    EXPECT_EQ(title.PatternSize, (TPoint2{18, 20}));
    EXPECT_EQ(title.GlyphCount, 96);
    EXPECT_EQ(title.FirstLetter, 32);
    EXPECT_EQ(title.Interleave, 2);
    ASSERT_EQ(title.CharInfo.size(), 2u);
    EXPECT_EQ(title.CharInfo[0].AsciiCode, 65);
    EXPECT_EQ(title.CharInfo[0].Width, 12);
    EXPECT_EQ(title.CharInfo[1].AsciiCode, 0x43);
    EXPECT_EQ(title.CharInfo[1].Width, 0);

    const TFontDesc& noDesc = *g.Descriptions[1];
    EXPECT_FALSE(noDesc.IsBitmap);
    EXPECT_EQ(noDesc.Space, 0.0f);
    EXPECT_EQ(noDesc.GlyphCount, 0);

    // A description file that cannot be read, or has another root, leaves
    // the cell, text and character fields at zero.
    for (size_t i : {2u, 3u}) {
        const TFontDesc& d = *g.Descriptions[i];
        SCOPED_TRACE(d.Uid);
        EXPECT_EQ(d.PatternSize, (TPoint2{0, 0}));
        EXPECT_EQ(d.GlyphCount, 0);
        EXPECT_EQ(d.FirstLetter, 0);
        EXPECT_EQ(d.Interleave, 0);
        EXPECT_TRUE(d.CharInfo.empty());
    }
    EXPECT_FLOAT_EQ(g.Descriptions[2]->Space, 1.25f);
    EXPECT_TRUE(log.Has("none.xml"));

    // An empty option searches every group, while any other must fit the group's option "big". Uid
    // and option are compared without regard to case.
    EXPECT_EQ(groups.FindFontDesc("TITLE", ""), &title);
    EXPECT_EQ(groups.FindFontDesc("title", "small"), nullptr);
    EXPECT_EQ(groups.FindFontDesc("title", "BIG"), &title);
    EXPECT_EQ(groups.FindFontDesc("not a font", ""), nullptr);
}

TEST(MediaFonts, CharInfoListAndArchiveDescriptions)
{
    TFontDesc d;
    // AddCharInfo returns the index of the new entry, so the first call gives 0.
    EXPECT_EQ(d.AddCharInfo(65, 10), 0);
    EXPECT_EQ(d.AddCharInfo(66, 11), 1);
    ASSERT_EQ(d.CharInfo.size(), 2u);
    EXPECT_EQ(d.CharInfo[1].Width, 11);
    d.ClearCharInfo();
    EXPECT_TRUE(d.CharInfo.empty());

    TempProgramFolder folder;
    // The font after the archive link is there to show where reading stops: b must not appear in
    // the group.
    folder.Write("quorvale.xml", R"(<media><font-group name="f">
      <font uid="a"/><font uid="packed" desc="fonts.pak|a.xml"/><font uid="b"/>
    </font-group></media>)");
    TFontGroups groups;
    try {
        groups.LoadDescriptions("quorvale.xml");
        ADD_FAILURE() << "an archive link must raise";
    } catch (const EMediaError& e) {
        // The message starts with the file that holds the link, not with the archive's name.
        EXPECT_STREQ(e.what(), "quorvale.xml: The specified archive format is not supported");
    }
    ASSERT_EQ(groups.Groups.size(), 1u);
    EXPECT_EQ(groups.Groups[0]->Descriptions.size(), 2u); // "a" and the record being read
}

} // namespace
