/*
 * Draws named or numbered rectangles of one sheet image at positions given by the caller.
 * LoadPatterns fills the list of rectangles; Find and At look one up, and DrawPart or
 * DrawStretched sends it to the drawing routines with the sprite's mirroring and effect. The sheet
 * is fetched by ImageName at every draw, so the list and the image must be set to match. An index
 * outside the list draws nothing, while an unknown name goes on as an empty pattern.
 */
#include "engine/GfxSpritePattern.h"

#include "platform/Files.h"
#include "platform/GfxImages.h"
#include "engine/GfxSpriteDraw.h"
#include "engine/GfxSpriteEngine.h"

TSpriteExPattern::TSpriteExPattern(TSprite* parent) : TAnimatedSprite(parent)
{
    DrawFx = fxPatternDefault;
    // The drawing methods take their own x and y, so a view test on X, Y, Width and Height would
    // not tell where the output lands.
    FNeverCulled = true;
}

void TSpriteExPattern::LoadPatterns(const std::string& sheetName)
{
    const std::filesystem::path path = qv::DataPath(qv::PatternListName(sheetName));
    const std::vector<std::string> lines = qv::ReadDataLines(path);
    // Fills Patterns and PatternCount together. ImageName is not set here, so loading a list does
    // not by itself change the image drawn from.
    qv::ReadingDataFile(path, [&] { qv::ReadPatternList(lines, Patterns, PatternCount); });
}

const TPattern* TSpriteExPattern::Find(const std::string& name) const
{
    // The match is exact, case included, and the first of several equal names wins. The pointer
    // leads into Patterns and must not be kept across a reload.
    for (const TPattern& p : Patterns)
        if (p.Name == name) return &p;
    return nullptr;
}

const TPattern* TSpriteExPattern::At(int32_t i) const
{
    // Both limits count, as PatternCount is held apart from the list: with a count of 5 and 3
    // entries, index 4 yields null.
    if (i < 0 || i >= PatternCount || i >= static_cast<int32_t>(Patterns.size())) return nullptr;
    return &Patterns[static_cast<size_t>(i)];
}

TPattern TSpriteExPattern::FindPattern(const std::string& name) const
{
    const TPattern* p = Find(name);
    return p ? *p : TPattern{};
}

TPattern TSpriteExPattern::GetPattern(int32_t i) const
{
    const TPattern* p = At(i);
    return p ? *p : TPattern{};
}

TGfxImage* TSpriteExPattern::SheetImage() const
{
    // A non-null result also proves Engine and its Canvas are set, which lets callers use
    // Engine->Canvas without a test of their own.
    if (!Engine || !Engine->Canvas || !Engine->Images) return nullptr;
    return Engine->Images->Image(ImageName);
}

void TSpriteExPattern::DrawPart(const TPattern& p, int32_t x, int32_t y, double midX, double midY,
                                const TColorQuad& colors)
{
    TGfxImage* image = SheetImage();
    if (!image) return;
    // Pattern 0 is passed throughout; the part is chosen by the rectangle in p, measured within
    // that pattern.
    DrawPatternPartRotated(Engine->Canvas, image, 0, x, y, p.Left, p.Top, p.Width, p.Height, midX, midY, Angle,
                           ScaleX, ScaleY, MirrorX, MirrorY, colors, DrawFx);
}

void TSpriteExPattern::DrawPatternByName(int32_t x, int32_t y, const std::string& name, int32_t alpha)
{
    // A name not in the list draws the empty pattern: a zero-sized quad.
    DrawPart(FindPattern(name), x, y, CenterX, CenterY, ColorQuadWhite(alpha));
}

void TSpriteExPattern::DrawPatternByNameBGRA(int32_t x, int32_t y, const std::string& name, int32_t blue,
                                             int32_t green, int32_t red, int32_t alpha)
{
    DrawPart(FindPattern(name), x, y, CenterX, CenterY, ColorQuadFromBytes(blue, green, red, alpha));
}

void TSpriteExPattern::DrawPatternIndex(int32_t x, int32_t y, int32_t index, int32_t alpha)
{
    // Tinted with the sprite's own Blue, Green and Red, unlike drawing by name, which uses white;
    // only alpha comes from the caller.
    if (const TPattern* p = At(index)) DrawPart(*p, x, y, CenterX, CenterY, ColorQuadFromBytes(Blue, Green, Red, alpha));
}

void TSpriteExPattern::DrawCurrentPattern(int32_t x, int32_t y, int32_t alpha)
{
    if (const TPattern* p = At(PatternIndex))
        DrawPart(*p, x, y, CenterX, CenterY, ColorQuadFromBytes(Blue, Green, Red, alpha));
}

void TSpriteExPattern::DrawCurrentPatternPivot(int32_t x, int32_t y, double pivotX, double pivotY, int32_t alpha)
{
    if (const TPattern* p = At(PatternIndex)) DrawPart(*p, x, y, pivotX, pivotY, ColorQuadWhite(alpha));
}

void TSpriteExPattern::DrawStretched(const TPattern& p, int32_t x, int32_t y, int32_t width, int32_t height,
                                     double angle, double scaleX, double scaleY, int32_t alpha)
{
    TGfxImage* image = SheetImage();
    if (!image) return;
    // The angle and scales are the arguments, not the sprite's fields, but the pivot is still read
    // from CenterX and CenterY, so callers that need another pivot must store it there first.
    DrawPatternPartRotatedMid(Engine->Canvas, image, 0, x, y, width, height, p.Left, p.Top, p.Width, p.Height,
                              CenterX, CenterY, angle, scaleX, scaleY, MirrorX, MirrorY,
                              ColorQuadFromBytes(Blue, Green, Red, alpha), DrawFx);
}

void TSpriteExPattern::DrawPatternStretched(int32_t x, int32_t y, int32_t width, int32_t height, int32_t index,
                                            int32_t alpha)
{
    if (const TPattern* p = At(index)) DrawStretched(*p, x, y, width, height, Angle, ScaleX, ScaleY, alpha);
}

void TSpriteExPattern::DrawPatternStretchedRotated(int32_t x, int32_t y, int32_t width, int32_t height, double angle,
                                                   double scale, int32_t index, int32_t alpha)
{
    // The pivot is the middle of the target size, and dividing by 2.0 keeps halves: width 65 gives
    // 32.5. The fields keep these values afterwards, even if the index is invalid, and later draws
    // that use the sprite's pivot see them.
    CenterX = float(width / 2.0);
    CenterY = float(height / 2.0);
    if (const TPattern* p = At(index)) DrawStretched(*p, x, y, width, height, angle, scale, scale, alpha);
}

void TSpriteExPattern::DrawPatternStretchedRotatedBase(int32_t x, int32_t y, int32_t width, int32_t height,
                                                       double angle, double scale, int32_t index, int32_t alpha)
{
    CenterX = float(width / 2.0);
    // Turns about the middle of the bottom edge: a 64 by 48 target has its pivot at (32, 48).
    CenterY = float(height);
    if (const TPattern* p = At(index)) DrawStretched(*p, x, y, width, height, angle, scale, scale, alpha);
}

void TSpriteExPattern::DrawPatternCropped(int32_t x, int32_t y, int32_t cropLeft, int32_t cropRight, int32_t cropTop,
                                          int32_t cropBottom, const std::string& name, int32_t alpha)
{
    TGfxImage* image = SheetImage();
    if (!image) return;
    const TPattern p = FindPattern(name);
    // The cuts are reordered here from left, right, top, bottom to left, top, right, bottom. The
    // angle is fixed at 0, so the sprite's Angle has no effect.
    DrawPatternCutRotated(Engine->Canvas, image, 0, x, y, p.Left, p.Top, p.Width, p.Height, cropLeft, cropTop,
                          cropRight, cropBottom, CenterX, CenterY, 0.0, ScaleX, ScaleY, MirrorX, MirrorY,
                          ColorQuadWhite(alpha), DrawFx);
}
