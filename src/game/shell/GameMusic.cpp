/*
 * Looks up music by name or number: the next gameplay track, compared without regard to case, and
 * the ambience loop of a room.
 */
#include "game/shell/GameMusic.h"

#include "game/shell/ShellNames.h"
#include "platform/Strings.h"

namespace qv {

std::string NextGameplayTrack(std::string_view current)
{
    const std::string lower = LowerCase(current);
    // Stops one short of the end, so the last track matches nothing and wraps to the first.
    for (size_t k = 0; k + 1 < names::GameplayTracks.size(); ++k)
        if (lower == LowerCase(names::GameplayTracks[k])) return names::GameplayTracks[k + 1];
    return names::GameplayTracks[0];
}

const char* AmbienceLoop(int32_t roomIndex)
{
    switch (roomIndex) {
    case 2: return "kitchen_sounds_loop.ogg";
    case 8: return "dark_forest_loop.ogg";
    case 9:
    case 10: return "library_sounds_loop.ogg";
    case 14:
    case 15: return "lab_sounds_loop.ogg";
    case 24: return "piano_room_loop.ogg";
    default: return nullptr;
    }
}

} // namespace qv
