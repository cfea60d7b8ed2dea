#pragma once
#include "game/rooms/RoomPatternFile.h"
#include "engine/GfxSpriteEx.h"

#include <string>

class TLevel;

// A hidden object of a room.
class TLevelObjects : public TSpriteEx {
public:
    TLevelObjects(TSprite* engine, TLevel* level) : TSpriteEx(engine), Level(level) {}

    TPatternRect Pattern; // its rectangle of the room's sheet; W and H are its size
    TLevel* Level;
    std::string DisplayName; // PrettyName of its raw name
};
