#pragma once
#include <array>
#include <cstdint>
#include <memory>

class TLevelObjects;
class TPlayer;
class TSpriteEngine;

// One room of the current level.
class TLevel {
public:
    TLevel();
    ~TLevel();

    std::unique_ptr<TSpriteEngine> SpriteEngine;

    // Objects of the room's list still to be found.
    int32_t Remaining() const { return 0; }
    // The hidden object a released hint fairy flies to; none when none qualifies.
    TLevelObjects* FindHintObject() const { return nullptr; }
    void Update() {}
    void DrawBackground() {}
    void DrawOver() {}
    void DrawTop() {}
};

// The rooms of the current level and which one the player is in.
class TLevelFramework {
public:
    explicit TLevelFramework(TPlayer* player) : Player(player) {}
    ~TLevelFramework();

    TPlayer* Player;
    int32_t Current = 1; // room slot 1..4
    std::array<std::unique_ptr<TLevel>, 4> Rooms;

    void SetCurrent(int32_t slot) { Current = slot; }
    // The room of a slot 1..4; none for a slot the level does not use.
    TLevel* Room(int32_t slot) const
    {
        return slot >= 1 && slot <= 4 ? Rooms[static_cast<size_t>(slot - 1)].get() : nullptr;
    }
    // Objects left in every room of the level.
    int32_t TotalRemaining() const;
};
