#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

// The gameplay track after Current: track k of 1..9 (in any case) gives
// k + 1; anything else, track 10 included, gives track 1.
std::string NextGameplayTrack(std::string_view current);
// The ambience loop of a room by its index; none for rooms without one.
const char* AmbienceLoop(int32_t roomIndex);

} // namespace qv
