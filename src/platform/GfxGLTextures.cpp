/*
 * Turns decoded pixels into OpenGL textures whose library handles are deleted along with the
 * owning object. LoadTexture and CreateTexture both end in FromPixels, which does the upload and
 * needs ContextCreated to have run. Each texture shares a flag with the factory that made it;
 * ContextLost clears that flag, so a texture that outlives the context skips its delete call.
 */
#include "platform/GfxGLTextures.h"

#include "platform/Log.h"

#include <epoxy/gl.h>

namespace {

class TGLTexture : public TGfxTexture {
public:
    explicit TGLTexture(std::shared_ptr<bool> alive) : Alive(std::move(alive)) {}
    ~TGLTexture() override
    {
        if (Handle != 0 && Alive && *Alive) {
            const GLuint id = Handle;
            glDeleteTextures(1, &id);
        }
    }

private:
    std::shared_ptr<bool> Alive;
};

constexpr int32_t MaxTextureSide = 16384;

} // namespace

void qv::ApplyColorKey(qv::TPixels& pixels, uint32_t colorKey)
{
    // Only the whole word 0 switches keying off: 0xFF000000 still keys out black.
    if (colorKey == 0) return;
    const uint8_t r = static_cast<uint8_t>(colorKey >> 16);
    const uint8_t g = static_cast<uint8_t>(colorKey >> 8);
    const uint8_t b = static_cast<uint8_t>(colorKey);
    for (size_t i = 0; i + 3 < pixels.Rgba.size(); i += 4) {
        uint8_t* p = &pixels.Rgba[i];
        if (p[0] == r && p[1] == g && p[2] == b) p[0] = p[1] = p[2] = p[3] = 0;
    }
}

TGfxGLTextureFactory::TGfxGLTextureFactory() : Alive(std::make_shared<bool>(false)) {}

TGfxGLTextureFactory::~TGfxGLTextureFactory() { ContextLost(); }

void TGfxGLTextureFactory::ContextCreated()
{
    // A new flag, not the old one set back to true: textures from a lost context keep their
    // cleared flag and cannot delete a handle number that the new context has given to another
    // texture.
    Alive = std::make_shared<bool>(true);
}

void TGfxGLTextureFactory::ContextLost()
{
    if (Alive) *Alive = false;
}

std::shared_ptr<TGfxTexture> TGfxGLTextureFactory::FromPixels(const qv::TPixels& pixels)
{
    if (!HasContext()) return nullptr;
    // The library reads width * height * 4 bytes from the buffer, so a shorter one would be read
    // past its end.
    if (pixels.Width <= 0 || pixels.Height <= 0 || pixels.Width > MaxTextureSide || pixels.Height > MaxTextureSide ||
        pixels.Rgba.size() < static_cast<size_t>(pixels.Width) * static_cast<size_t>(pixels.Height) * 4)
        return nullptr;
    // Errors queue up until they are read. Emptying the queue here makes the check after the
    // upload tell of this texture alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    GLuint id = 0;
    glGenTextures(1, &id);
    if (id == 0) return nullptr;
    // Owns the handle before the upload, so the failure return below deletes it too.
    auto tex = std::make_shared<TGLTexture>(Alive);
    tex->Handle = id;
    tex->Width = pixels.Width;
    tex->Height = pixels.Height;
    glBindTexture(GL_TEXTURE_2D, id);
    // Unpack settings are shared by the whole context. These describe rows of width * 4 bytes with
    // no gap between them.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels.Width, pixels.Height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.Rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (glGetError() != GL_NO_ERROR) return nullptr;
    return tex;
}

std::shared_ptr<TGfxTexture> TGfxGLTextureFactory::LoadTexture(const std::filesystem::path& file, uint32_t colorKey)
{
    auto pixels = qv::LoadPng(file);
    if (!pixels) {
        qv::LogError("Cannot load texture " + file.string());
        return nullptr;
    }
    qv::ApplyColorKey(*pixels, colorKey);
    return FromPixels(*pixels);
}

std::shared_ptr<TGfxTexture> TGfxGLTextureFactory::CreateTexture(int32_t width, int32_t height, bool)
{
    // Checked before the pixels are allocated: a negative side would turn into a huge size there.
    if (width <= 0 || height <= 0 || width > MaxTextureSide || height > MaxTextureSide) return nullptr;
    // The pixel buffer starts as zeros, which uploads as transparent black.
    return FromPixels(qv::TPixels(width, height));
}
