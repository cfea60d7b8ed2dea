#pragma once
// Small steps the story, exam and calendar screens share.
#include <cstdint>

class TGfxDevice;
class TQVPath;
class TSpriteEngine;

namespace qv {

// Loads a path of the program folder, not looped. One that cannot be read
// throws EDataFileError naming it: the game ends rather than leaving a story
// item or a letter without its movement.
void LoadScreenPath(TQVPath& path, const char* relative);

// A whole-screen picture at (0, 0) in its natural size, white at Alpha, with
// the pattern drawing effect.
void DrawScreenPicture(TGfxDevice& device, const char* image, int32_t alpha);

// A screen's own sprite engine on the game's device: its canvas and images,
// hit shapes tested, mouse events on.
void SetUpScreenEngine(TSpriteEngine& engine, TGfxDevice* device);

} // namespace qv
