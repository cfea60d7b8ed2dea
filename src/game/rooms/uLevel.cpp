#include "game/rooms/uLevel.h"

#include "engine/GfxSpriteEngine.h"

TLevel::TLevel() = default;
TLevel::~TLevel() = default;
TLevelFramework::~TLevelFramework() = default;

int32_t TLevelFramework::TotalRemaining() const
{
    int32_t n = 0;
    for (const auto& room : Rooms)
        if (room) n += room->Remaining();
    return n;
}
