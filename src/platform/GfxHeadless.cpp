/*
 * Makes textures that carry only a width and height, Handle staying 0, so no graphics context is
 * needed.
 */
#include "platform/GfxImages.h"
#include "platform/GfxPixels.h"

std::shared_ptr<TGfxTexture> THeadlessTextureFactory::LoadTexture(const std::filesystem::path& file, uint32_t)
{
    // The pixels are dropped on return, so the colour key has nothing to act on.
    const auto pixels = qv::LoadPng(file);
    if (!pixels) return nullptr;
    auto tex = std::make_shared<TGfxTexture>();
    tex->Width = pixels->Width;
    tex->Height = pixels->Height;
    return tex;
}

std::shared_ptr<TGfxTexture> THeadlessTextureFactory::CreateTexture(int32_t width, int32_t height, bool)
{
    // Render targets and plain textures come out alike.
    auto tex = std::make_shared<TGfxTexture>();
    tex->Width = width;
    tex->Height = height;
    return tex;
}
