#pragma once
#include "platform/GfxDevice.h"

#include <memory>
#include <vector>

// The plainest OpenGL way to draw a set of textured quads: build the
// vertices, upload them and draw them in one call. Benchmarks set the canvas
// against it.
struct TBareQuad {
    TPointQuad Points;
    TColorQuad Colors;
    float U0 = 0, V0 = 0, U1 = 1, V1 = 1;
};

class TGfxBareQuadLoop {
public:
    // Sets up its own program and buffers in the device's context.
    explicit TGfxBareQuadLoop(TGfxDevice& device);
    ~TGfxBareQuadLoop();
    TGfxBareQuadLoop(const TGfxBareQuadLoop&) = delete;
    TGfxBareQuadLoop& operator=(const TGfxBareQuadLoop&) = delete;

    bool Ready() const;
    // Alpha blended and tinted by the corner colours, into the scene begun on
    // the device.
    void Draw(const TGfxTexture& texture, const std::vector<TBareQuad>& quads);

private:
    struct Impl;
    std::unique_ptr<Impl> P;
};
