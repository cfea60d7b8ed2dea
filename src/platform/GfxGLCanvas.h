#pragma once
#include "platform/GfxCanvas.h"

#include <string>
#include <vector>

// The canvas of the OpenGL device. Quads are gathered into one vertex array
// and drawn at Flush in painter's order, one draw call for each run of
// consecutive quads that share texture and effect.
class TGfxGLCanvas : public TGfxCanvas {
public:
    TGfxGLCanvas();
    ~TGfxGLCanvas() override;

    void TexQuad(const TGfxImage& image, int32_t pattern, const TIntRect* src, bool mirror, bool flip,
                 const TPointQuad& points, const TColorQuad& colors, uint32_t drawFx) override;
    void TexQuads(const TGfxImage& image, const TPatternQuad* quads, size_t count, uint32_t drawFx) override;
    void FillQuad(const TPointQuad& points, const TColorQuad& colors, uint32_t drawFx) override;
    void Line(TPointF from, TPointF to, uint32_t color) override;
    void PutPixel(TPointF at, uint32_t color) override;
    void Flush() override;

    // The device calls these with its context current.
    bool CreateResources(std::string& error);
    void ReleaseResources();
    // Starts a frame on a target of the given size (logical pixels, y down).
    void BeginFrame(int32_t width, int32_t height);

    // Draw calls issued since the last BeginFrame (for tests and benchmarks).
    int32_t DrawCalls() const { return DrawCallCount; }

    // One vertex as the shaders read it: the colour is the ARGB word as it
    // stands, read by the library as BGRA bytes.
    struct Vertex {
        float X, Y, U, V;
        uint32_t Color;
    };

    // While set, each flush also appends the vertices it hands to the
    // library, four a quad, and the texture of each quad (0: filled), so
    // that benchmarks can draw the same quads another way.
    struct TCapture {
        std::vector<Vertex> Vertices;
        std::vector<uint32_t> Textures;
    };
    TCapture* Capture = nullptr;

private:
    struct Run {
        uint32_t Texture;
        uint32_t Fx; // blend op, modulate and alpha test bits that apply
        uint32_t First; // first vertex
        uint32_t Count; // vertices
    };

    Vertex* Reserve(uint32_t texture, uint32_t fx, uint32_t vertices);
    void ApplyState(const Run& run);

    std::vector<Vertex> Vertices; // fixed size; the first VertexCount are in use
    uint32_t VertexCount = 0;
    std::vector<Run> Runs;
    bool Ready = false;
    int32_t TargetWidth = 800;
    int32_t TargetHeight = 600;
    int32_t DrawCallCount = 0;

    uint32_t Program = 0;
    uint32_t Vao = 0;
    uint32_t Vbo = 0;
    uint32_t Ibo = 0;
    int32_t LocScreen = -1;
    int32_t LocMode = -1;
    int32_t LocAlphaTest = -1;
    int32_t LocTexture = -1;

    // What the library is set to now, so runs change only what differs.
    bool StateKnown = false;
    uint32_t CurTexture = 0;
    uint32_t CurBlend = 0xFFFFFFFFu;
    int32_t CurMode = -1;
    int32_t CurAlphaTest = -1;
};

namespace qv {

// Shader program over the vertex layout above, for the canvas and benchmarks.
// Returns 0 and an error text when it does not build.
uint32_t GfxBuildQuadProgram(std::string& error);
} // namespace qv

