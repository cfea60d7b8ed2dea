#pragma once
#include "platform/GfxTypes.h"
#include "engine/MediaGroups.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The bitmap font descriptions of the media description files, by uid.

struct TCharInfo {
    int32_t AsciiCode = 0;
    int32_t Width = 0; // advance in pixels
};

struct TFontDesc {
    std::string Uid;        // lower case
    bool IsBitmap = false;  // recorded only: every font is built as a bitmap font
    std::string GlyphImage; // uid of the glyph sheet, lower case
    TPoint2 PatternSize;    // one glyph cell, a one-pixel border included
    int32_t GlyphCount = 0;
    int32_t FirstLetter = 0;
    int32_t Interleave = 0;
    float Space = 0.0f;     // advance factor of characters without a listed width
    std::vector<TCharInfo> CharInfo;

    void ClearCharInfo() { CharInfo.clear(); }
    int AddCharInfo(int32_t asciiCode, int32_t width);
};

class TFontGroup : public TMediaGroup<TFontDesc> {
public:
    void ParseGroup(const qv::XmlElement& element);
    // Appends a description for a "font" element and reads its font
    // description file; ignores anything else.
    void ParseFont(const qv::XmlElement& element);
    // The "fontdesc" root of a font description file into Desc; any other
    // root is ignored.
    static void ParseFontDesc(TFontDesc& desc, const qv::XmlElement& root);
};

class TFontGroups : public TMediaGroups<TFontGroup> {
public:
    // Reads "font-group" elements from the file behind Link and its includes.
    void LoadDescriptions(std::string_view link);
    const TFontDesc* FindFontDesc(std::string_view uid, std::string_view option) const;
};

extern TFontGroups FontDescriptions;
