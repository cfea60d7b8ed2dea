#pragma once
// Small steps the story, exam and calendar screens share.
#include <cstdint>

class TGfxDevice;
class TQVPath;

namespace qv {

// Loads a path of the program folder, not looped. A path that cannot be read
// is logged and left without keys, so whoever runs along it finishes at once
// instead of failing every tick.
void LoadScreenPath(TQVPath& path, const char* relative);

// A whole-screen picture at (0, 0) in its natural size, white at Alpha, with
// the pattern drawing effect.
void DrawScreenPicture(TGfxDevice& device, const char* image, int32_t alpha);

} // namespace qv
