#pragma once
// Rules of the GUI handlers that tests read without the whole game.
#include <cstdint>

namespace qv {

// What the level-completed form of level L leads to: 1 the word game, 2 the
// potion game, 0 the next level at once.
int32_t MinigameAfterLevel(int32_t level);

} // namespace qv
