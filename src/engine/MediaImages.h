#pragma once
#include "platform/GfxTypes.h"
#include "engine/MediaGroups.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The image descriptions of the media description files, by uid.

struct TImageDesc {
    std::string Uid;          // lower case
    uint8_t ImageType = 0;    // 0 patterns from texture files, 1 surface, 2 dynamic texture
    int32_t Format = 0;       // pixel format code; 0: as stored in each file
    int32_t MipLevels = -1;   // -1: the graphics library's default
    TPoint2 PatternSize;      // one cell
    int32_t PatternCount = 1;
    TPoint2 PaddingSize;      // cut from each cell, half on each side
    uint32_t ColorKey = 0;    // 0: none
    bool DepthStencil = false;
    TPoint2 Size;             // of a surface or dynamic texture
    std::vector<std::string> Textures; // media links, lower case
};

class TImageGroup : public TMediaGroup<TImageDesc> {
public:
    // Takes the group's name and option and an image from every "image" child.
    void ParseGroup(const qv::XmlElement& element);
    // Appends a description for an "image" element; ignores anything else.
    // A damaged description (a negative texture or pattern count, negative
    // padding or padding larger than a set cell) is logged and left out.
    void ParseImage(const qv::XmlElement& element);
};

class TImageGroups : public TMediaGroups<TImageGroup> {
public:
    // Reads "image-group" elements from the file behind Link and its
    // includes. A missing or unreadable file adds nothing.
    void LoadDescriptions(std::string_view link);
    const TImageDesc* FindImageDesc(std::string_view uid, std::string_view option) const;
};

extern TImageGroups ImageDescriptions;
