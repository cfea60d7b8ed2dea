/*
 * Makes textures that carry nothing but a size, Handle staying 0; a file is decoded in full just
 * to learn its width and height, then its surface is freed.
 */
#include "platform/GfxImages.h"

#include <SDL2/SDL_image.h>

std::shared_ptr<TGfxTexture> THeadlessTextureFactory::LoadTexture(const std::filesystem::path& file, uint32_t)
{
    SDL_Surface* s = IMG_Load(file.c_str());
    if (!s) return nullptr;
    auto tex = std::make_shared<TGfxTexture>();
    tex->Width = s->w;
    tex->Height = s->h;
    SDL_FreeSurface(s);
    return tex;
}

std::shared_ptr<TGfxTexture> THeadlessTextureFactory::CreateTexture(int32_t width, int32_t height, bool)
{
    auto tex = std::make_shared<TGfxTexture>();
    tex->Width = width;
    tex->Height = height;
    return tex;
}
