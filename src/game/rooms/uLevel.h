#pragma once
#include "game/rooms/RoomPatternFile.h"
#include "engine/GfxSpritePattern.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TGame;
class TGameMouse;
class TGfxDevice;
class TLevel;
class TLevelFramework;
class TLevelObjects;
class TMapButton;
class TPlayer;
class TSpriteEngine;
class TXParticleSystem;
struct TRoomProgress;

// A named list of rectangles of a room's object sheet.
struct TPatternList {
    std::string Name;
    std::vector<TPatternRect> Patterns;
};

// The room pattern lists. Names compare exactly.
class TPatternFrameWork {
public:
    std::vector<TPatternList> Lists;
    int32_t Count = 0;

    // Reads a room pattern file into the list of that name. A list loaded
    // again replaces the one before it, which lookups would no longer find.
    void LoadPatternFile(const std::string& listName, const std::filesystem::path& fileName);
    // A copy of the list of that name, or an empty list.
    TPatternList FindList(const std::string& listName) const;
    // Copies the last rectangle of that name into Rect; leaves it unchanged
    // when there is none.
    void GetPattern(const std::string& listName, const std::string& patternName, TPatternRect& rect) const;
    bool HasPattern(const std::string& listName, const std::string& patternName) const;

private:
    const TPatternList* Find(const std::string& listName) const;
};

// The astronomy room's window frame, drawn over the sky.
class TFrame1 : public TSprite {
public:
    TFrame1(TSprite* engine, TLevel* level);

    TLevel* Level;

    void DoDraw() override;
};

// The forest gnome that now and then leans out from behind a tree.
class TGnomo : public TSpriteExPatternWithOutDoDraw {
public:
    TGnomo(TSprite* engine, TGame* game);

    TGame* Game;
    double Angle = 0.0; // degrees
    double Scale = 1.0;
    int32_t Variant = 1;
    uint8_t Phase = 0; // 0 leaning out, 1 holding, 2 leaning back
    double Hold = 30.0; // ticks

    void DoDraw() override;
    void DoDraw3() override {}
    void DoMove(float moveCount) override;
};

// One room of the current level.
class TLevel {
public:
    // Reads the room's level and pattern files and makes its sprites.
    // Throws EFileError or ERecordError for files that cannot be read.
    TLevel(TGfxDevice* device, int32_t slot, const std::string& roomId, TGame* game, TLevelFramework* framework);
    ~TLevel();
    TLevel(const TLevel&) = delete;
    TLevel& operator=(const TLevel&) = delete;

    TGfxDevice* Device;
    TGame* Game;
    TLevelFramework* Framework;
    std::string RoomId;
    std::unique_ptr<TSpriteEngine> SpriteEngine;
    TGameMouse* GameMouse = nullptr;
    int32_t Slot;
    std::unique_ptr<TXParticleSystem> Fire1;
    std::unique_ptr<TXParticleSystem> Fire2;
    // The room's button in the map's engine.
    TMapButton* MapButton = nullptr;
    TSpriteExPatternWithOutDoDraw* AnimatedObjects = nullptr;
    TSpriteExPatternWithOutDoDraw* AstronomyLayers = nullptr;
    double SkyOffset = 0.0;
    double GnomeTimer = 0.0;

    void LoadLevel(const std::string& roomId, int32_t slot);
    // Objects of the room's list still to find; corrects the counts it reads.
    int32_t Remaining() const;
    void Update();
    void DrawBackground();
    void DrawOver();
    void DrawTop();
    TLevelObjects* FindHintObject() const;
    void FreeSprites();

    // The player's record of this room.
    TRoomProgress* Progress() const;
    // The hidden objects of the room, in child order.
    std::vector<TLevelObjects*> Objects() const;
    TPlayer* Player() const;

private:
    // The engine, the objects, the fires and the sheets.
    void Build();
    void DrawSheetPattern(TSpriteExPatternWithOutDoDraw* sheet, const char* name, int32_t x, int32_t y);
    friend class TFrame1;
};

// The rooms of the current level and which one the player is in.
class TLevelFramework {
public:
    explicit TLevelFramework(TPlayer* player);
    ~TLevelFramework();

    TPlayer* Player;
    TPatternFrameWork Patterns;
    int32_t Current = 1; // room slot 1..4
    std::array<std::unique_ptr<TLevel>, 4> Rooms;

    void SetCurrent(int32_t slot) { Current = slot; }
    // The room of a slot 1..4; none for a slot the level does not use.
    TLevel* Room(int32_t slot) const
    {
        return slot >= 1 && slot <= 4 ? Rooms[static_cast<size_t>(slot - 1)].get() : nullptr;
    }
    // Objects left in every room of the level; 0: the level is complete.
    int32_t TotalRemaining() const;
    int32_t RoomCount() const;
    // Releases every room as a rebuild does.
    void FreeRooms();
};
