/*
 * Seeds the generator with the low 32 bits of the wall clock's milliseconds.
 */
#include "platform/Random.h"

#include <chrono>

namespace qv {

void TRandom::Randomize()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    Seed = static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

} // namespace qv
