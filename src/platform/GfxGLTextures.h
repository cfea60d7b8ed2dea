#pragma once
#include "platform/GfxImages.h"
#include "platform/GfxPixels.h"

#include <memory>

namespace qv {

// Turns texels whose RGB equals the key's RGB into transparent black; a key
// of 0 means none. The key's alpha byte is not compared.
void ApplyColorKey(qv::TPixels& pixels, uint32_t colorKey);
} // namespace qv


// Makes OpenGL textures in the device's context: PNG files through SDL2_image,
// with the colour key applied, and empty (transparent) textures. Surfaces are
// plain textures as well: nothing draws into them.
class TGfxGLTextureFactory : public TGfxTextureFactory {
public:
    TGfxGLTextureFactory();
    ~TGfxGLTextureFactory() override;

    std::shared_ptr<TGfxTexture> LoadTexture(const std::filesystem::path& file, uint32_t colorKey) override;
    std::shared_ptr<TGfxTexture> CreateTexture(int32_t width, int32_t height, bool renderTarget) override;
    // A texture of the given pixels; none without a context.
    std::shared_ptr<TGfxTexture> FromPixels(const qv::TPixels& pixels);

    // The device switches the factory on while its context lives. Textures
    // still held when the context goes do not touch the library any more.
    void ContextCreated();
    void ContextLost();
    bool HasContext() const { return Alive && *Alive; }

private:
    std::shared_ptr<bool> Alive;
};
