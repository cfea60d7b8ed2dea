#pragma once
#include "engine/GfxSpriteEx.h"
#include "engine/GfxSpritePatternFile.h"

#include <string>
#include <vector>

class TGfxImage;

// An animated sprite that draws named or numbered rectangles of its sheet,
// read from the sheet's pattern list. Never culled by the view test.
class TSpriteExPattern : public TAnimatedSprite {
public:
    explicit TSpriteExPattern(TSprite* parent);

    std::vector<TPattern> Patterns;
    int32_t PatternCount = 0;

    // Reads "\data\patterns\" + SheetName + ".txt" below the program folder.
    // A missing file, a bad number or a record cut short throws
    // qv::EDataFileError naming the file with the reader's message (an
    // EConvertError's or EPatternListError's); records read before stay.
    void LoadPatterns(const std::string& sheetName);
    void SetPatternCount(int32_t n) { PatternCount = n; }
    // The first pattern of that exact name (case-sensitive), else an empty one.
    TPattern FindPattern(const std::string& name) const;
    // Patterns[I]; an empty pattern outside the list.
    TPattern GetPattern(int32_t i) const;
    TPattern GetCurrentPattern() const { return GetPattern(PatternIndex); }

    // The draws place the pattern at the screen position given (the sprite's
    // position, offsets and the view are not applied), with the image named
    // ImageName, its pattern 0, MirrorX, MirrorY and DrawFx. A pattern index
    // outside the list draws nothing.
    void DrawPatternByName(int32_t x, int32_t y, const std::string& name, int32_t alpha);
    void DrawPatternByNameBGRA(int32_t x, int32_t y, const std::string& name, int32_t blue, int32_t green,
                               int32_t red, int32_t alpha);
    void DrawPatternIndex(int32_t x, int32_t y, int32_t index, int32_t alpha);
    void DrawCurrentPattern(int32_t x, int32_t y, int32_t alpha);
    void DrawCurrentPatternPivot(int32_t x, int32_t y, double pivotX, double pivotY, int32_t alpha);
    void DrawPatternStretched(int32_t x, int32_t y, int32_t width, int32_t height, int32_t index, int32_t alpha);
    // Both store the pivot they turn about in CenterX, CenterY: the centre,
    // or the middle of the bottom edge.
    void DrawPatternStretchedRotated(int32_t x, int32_t y, int32_t width, int32_t height, double angle,
                                     double scale, int32_t index, int32_t alpha);
    void DrawPatternStretchedRotatedBase(int32_t x, int32_t y, int32_t width, int32_t height, double angle,
                                         double scale, int32_t index, int32_t alpha);
    void DrawPatternCropped(int32_t x, int32_t y, int32_t cropLeft, int32_t cropRight, int32_t cropTop,
                            int32_t cropBottom, const std::string& name, int32_t alpha);

private:
    const TPattern* Find(const std::string& name) const;
    const TPattern* At(int32_t i) const;
    TGfxImage* SheetImage() const;
    void DrawPart(const TPattern& p, int32_t x, int32_t y, double midX, double midY, const TColorQuad& colors);
    void DrawStretched(const TPattern& p, int32_t x, int32_t y, int32_t width, int32_t height, double angle,
                       double scaleX, double scaleY, int32_t alpha);
};

// A pattern sprite its owner draws itself: pass 1 draws nothing (the sprite
// still counts as drawn); DrawDefault draws it by its draw mode on demand.
class TSpriteExPatternWithOutDoDraw : public TSpriteExPattern {
public:
    using TSpriteExPattern::TSpriteExPattern;

    void DoDraw() override {}
    void DrawDefault() { TSpriteExPattern::DoDraw(); }
};
