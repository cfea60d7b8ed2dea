#include "engine/MediaSources.h"
#include "MediaTestSupport.h"
#include "platform/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The fixture set: "/quorvale.xml" with a sheet of 2 x 2 cells, a glyph
// sheet, an image whose texture is missing, a surface, and an included
// font file whose fonts share one font description file.
class MediaSources : public ::testing::Test {
protected:
    MediaSources() : Scope(qvtest::TestDataDir() / "media"), Media("/quorvale.xml", nullptr, &Canvas) {}

    mediatest::ProgramFolderScope Scope;
    mediatest::LogCapture Log;
    TRecordingCanvas Canvas;
    qv::TDescribedMedia Media;
    TGfxImages& Images = Media.Images;
    TGfxFonts& Fonts = Media.Fonts;
    std::vector<std::string>& Failed = Media.Failed;
};

TEST_F(MediaSources, ImagesResolveByNameInAnyCase)
{
    TGfxImage* sheet = Images.Image("SHEET");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(Images.Image("sheet"), sheet);
    EXPECT_EQ(sheet->PatternSize, (TPoint2{20, 16}));
    EXPECT_EQ(sheet->PaddingSize, (TPoint2{4, 2}));
    EXPECT_EQ(sheet->PatternCount, 4);
    ASSERT_EQ(sheet->Textures.size(), 1u);
    EXPECT_EQ(sheet->Textures[0]->Width, 40);
    EXPECT_EQ(sheet->Textures[0]->Height, 32);
    int32_t texture = -1;
    TIntRect rect;
    ASSERT_TRUE(sheet->PatternRect(3, texture, rect));
    EXPECT_EQ(rect, (TIntRect{22, 17, 38, 31}));

    TGfxImage* target = Images.Image("Target");
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->Textures[0]->Width, 64);
    EXPECT_TRUE(Failed.empty());
}

TEST_F(MediaSources, UnresolvedNamesRaiseTheEventWithTheName)
{
    EXPECT_EQ(Images.Image("NoSuchImage"), nullptr);
    EXPECT_EQ(Images.Image("Broken"), nullptr); // its texture file is missing
    EXPECT_EQ(Fonts.Font("NoSuchFont"), nullptr);
    EXPECT_EQ(Fonts.Font("OnSurface"), nullptr); // glyph sheet is a surface
    EXPECT_EQ(Fonts.Font("NoSheet"), nullptr);   // glyph sheet has no description
    EXPECT_EQ(Failed, (std::vector<std::string>{"NoSuchImage", "Broken", "NoSuchFont", "OnSurface", "NoSheet"}));
}

TEST_F(MediaSources, FontAdvancesFollowTheSpaceFactorAndInterleave)
{
    TGfxNativeFont* font = Fonts.Font("SMALL");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(Fonts.Font("small"), font);
    ASSERT_NE(font->Glyphs, nullptr);
    EXPECT_EQ(font->Glyphs->PatternSize, (TPoint2{18, 20}));
    EXPECT_EQ(font->Glyphs->PatternCount, 4);
    // Space 0.5 of a cell 18 wide: (18 - 2) x 0.5 = 8 for every character
    // without a listed width, less the interleave of 1 when it has a cell.
    EXPECT_EQ(font->AdvanceOf('A'), 7);
    EXPECT_EQ(font->AdvanceOf('B'), 11); // listed 12
    EXPECT_EQ(font->AdvanceOf('D'), 7);
    EXPECT_EQ(font->AdvanceOf('E'), 8); // outside the sheet
    EXPECT_EQ(font->AdvanceOf(' '), 8);
    EXPECT_FLOAT_EQ(font->TextWidth("AZB"), 26.0f);

    std::vector<std::pair<int32_t, float>> drawn;
    font->Layout("AZB", 0, 0, [&](int32_t glyph, float x, float, float, float) { drawn.emplace_back(glyph, x); });
    EXPECT_EQ(drawn, (std::vector<std::pair<int32_t, float>>{{0, 0.0f}, {1, 15.0f}}));
    EXPECT_TRUE(Failed.empty());
}

// Damaged descriptions: negative counts and padding beyond the cell would
// build images that draw nothing or a negative size; they do not resolve, so
// the game stops with their names.
TEST(MediaSourcesDamaged, DamagedDescriptionsRaiseTheResolveFailedEvent)
{
    mediatest::TempProgramFolder folder;
    const auto sheet = qv::ReadFile(qvtest::TestDataDir() / "media" / "gfx" / "Sheet.png"); // 40 x 32
    ASSERT_TRUE(sheet);
    folder.Write("sheet.png", std::string(sheet->begin(), sheet->end()));
    folder.Write("fonts/tiny.xml", R"(<fontdesc><pattern width="1" height="12" count="4"/></fontdesc>)");
    folder.Write("quorvale.xml", R"(<media><image-group name="g">
      <image uid="Fine"><pattern width="20" height="16" padx="20" pady="16"/>
        <textures><t num="0" source="sheet.png"/></textures></image>
      <image uid="NegativeTextures"><textures count="-1"><t num="0" source="sheet.png"/></textures></image>
      <image uid="NegativePatterns"><pattern width="20" height="16" count="-3"/>
        <textures><t num="0" source="sheet.png"/></textures></image>
      <image uid="WidePadding"><pattern width="20" height="16" padx="21"/>
        <textures><t num="0" source="sheet.png"/></textures></image>
      <image uid="TallPaddingOverTexture"><pattern pady="33"/><textures><t num="0" source="sheet.png"/></textures></image>
      <image uid="NegativePadding"><pattern width="20" height="16" padx="2" pady="-2"/>
        <textures><t num="0" source="sheet.png"/></textures></image>
      <image uid="Glyphs"><textures><t num="0" source="sheet.png"/></textures></image>
    </image-group><font-group name="f">
      <font uid="Thin" image="glyphs" desc="fonts/tiny.xml"/>
    </font-group></media>)");
    mediatest::LogCapture log;
    qv::TDescribedMedia media("/quorvale.xml");
    TGfxImages& images = media.Images;
    TGfxFonts& fonts = media.Fonts;
    const std::vector<std::string>& failed = media.Failed;
    const TImageGroups& imageDescs = media.ImageDescs;
    const TFontGroups& fontDescs = media.FontDescs;

    TGfxImage* fine = images.Image("Fine"); // padding as large as the cell: nothing visible, but no less
    ASSERT_NE(fine, nullptr);
    EXPECT_EQ(fine->VisibleSize(), (TPoint2{0, 0}));
    for (const char* name : {"NegativeTextures", "NegativePatterns", "WidePadding", "TallPaddingOverTexture", "NegativePadding"})
        EXPECT_EQ(images.Image(name), nullptr) << name;
    EXPECT_EQ(fonts.Font("Thin"), nullptr); // a glyph cell 1 wide cannot hold its border
    EXPECT_EQ(failed, (std::vector<std::string>{"NegativeTextures", "NegativePatterns", "WidePadding",
                                                "TallPaddingOverTexture", "NegativePadding", "Thin"}));
    EXPECT_TRUE(log.Has("negative texture count -1"));
    EXPECT_TRUE(log.Has("negative pattern count -3"));
    EXPECT_TRUE(log.Has("padding larger than its cell"));
    EXPECT_TRUE(log.Has("negative padding 2 x -2"));

    // What a failed name was to be built from, for the message that ends the game.
    EXPECT_EQ(qv::MediaFilesOf("tallpaddingovertexture", imageDescs, fontDescs),
              (std::vector<std::filesystem::path>{folder.Dir.Path() / "sheet.png"}));
    EXPECT_EQ(qv::MediaFilesOf("Thin", imageDescs, fontDescs),
              (std::vector<std::filesystem::path>{folder.Dir.Path() / "sheet.png"}))
        << "a font's: its glyph sheet's";
    EXPECT_TRUE(qv::MediaFilesOf("NegativePadding", imageDescs, fontDescs).empty()) << "left out of the descriptions";
    EXPECT_TRUE(qv::MediaFilesOf("Nobody", imageDescs, fontDescs).empty());
}

} // namespace
