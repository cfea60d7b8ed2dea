#include "QVControls.h"

// Placeholder until the sprite engine lands: keeps the image name only.
TQVControlSprite::TQVControlSprite(TQVComponentEngine*) {}
TQVControlSprite::~TQVControlSprite() = default;
void TQVControlSprite::SetImage(const std::string& name, bool) { NoImage = name; }
const std::string& TQVControlSprite::ImageName() const { return NoImage; }
void TQVControlSprite::DrawStretchedRotated(int32_t, int32_t, int32_t, int32_t, double, double, int32_t, int32_t) {}
void TQVControlSprite::DrawByName(int32_t, int32_t, const std::string&, int32_t) {}
void TQVControlSprite::DrawDefault(float, float) {}
TGfxCanvas* TQVComponentEngine::Canvas() const { return nullptr; }
TGfxNativeFont* TQVComponentEngine::Font(std::string_view) const { return nullptr; }
