/*
 * Gathers textured and filled quads as vertices in memory and sends them to OpenGL in batches. The
 * drawing methods take room from Reserve, which extends the last run while texture and effect bits
 * stay the same and otherwise starts a new one, so quads keep the order they were asked for. Flush
 * uploads the vertices once and issues one indexed draw per run, with ApplyState switching only
 * what differs between runs. CreateResources must have succeeded, with a GL context current,
 * before a flush can draw; until then gathered quads are dropped.
 */
#include "platform/GfxGLCanvas.h"

#include "platform/GfxImages.h"

#include <epoxy/gl.h>

#include <cmath>
#include <cstddef>
#include <utility>

namespace {

// Vertices gathered before the canvas flushes by itself; indices stay 16-bit.
constexpr uint32_t MaxVertices = 65536;
// 65536 / 4 gives 16384 quads, whose highest vertex index, 65535, is the largest a 16-bit index
// can hold.
constexpr uint32_t MaxQuads = MaxVertices / 4;

constexpr int32_t ModeColor = 0;    // filled: the corner colours
constexpr int32_t ModeTexture = 1;  // the texture alone
constexpr int32_t ModeModulate = 2; // texture times the corner colours

// Positions arrive in target pixels with y pointing down, and the shader maps them to clip space.
// On a target 800 wide, x = 0 becomes -1, 400 becomes 0 and 800 becomes 1; y is negated so that 0
// lies at +1.
const char* const VertexSource = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main()
{
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos.x * 2.0 / uScreen.x - 1.0, 1.0 - aPos.y * 2.0 / uScreen.y, 0.0, 1.0);
}
)";

// The alpha test discards below half of one 8-bit step, so alpha 0 goes and alpha 1/255 stays. For
// textured quads it looks at the texture's own alpha, before the corner colours are multiplied in.
const char* const FragmentSource = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uMode;
uniform int uAlphaTest;
out vec4 oColor;
void main()
{
    vec4 c = vColor;
    if (uMode != 0) {
        vec4 t = texture(uTexture, vUv);
        if (uAlphaTest != 0 && t.a < 0.5 / 255.0) discard;
        c = uMode == 2 ? t * vColor : t;
    } else if (uAlphaTest != 0 && c.a < 0.5 / 255.0) {
        discard;
    }
    oColor = c;
}
)";

// Returns 0 on failure, with the driver's log in the error text; the failed shader object is
// already deleted then.
GLuint CompileShader(GLenum kind, const char* source, std::string& error)
{
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
        error = std::string("Shader does not compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

struct BlendRow {
    GLenum Equation;
    GLenum Src;
    GLenum Dst;
};

// Blend operations 0x100 + n.
constexpr BlendRow BlendRows[] = {
    {GL_FUNC_ADD, GL_SRC_ALPHA, GL_ONE},                           // add
    {GL_FUNC_ADD, GL_ONE, GL_ONE},                                 // add without alpha
    {GL_FUNC_ADD, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},           // alpha blend
    {GL_FUNC_ADD, GL_ZERO, GL_ONE_MINUS_SRC_ALPHA},                // shadow
    {GL_FUNC_ADD, GL_ZERO, GL_SRC_COLOR},                          // multiply
    {GL_FUNC_ADD, GL_ZERO, GL_ONE_MINUS_SRC_COLOR},                // inverse multiply
    {GL_FUNC_ADD, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR},           // blend without alpha
    {GL_FUNC_REVERSE_SUBTRACT, GL_SRC_ALPHA, GL_ONE},              // dst - src * alpha
    {GL_FUNC_SUBTRACT, GL_SRC_ALPHA, GL_ONE},                      // src * alpha - dst
    {GL_MAX, GL_ONE, GL_ONE},                                      // maximum
    {GL_MIN, GL_ONE, GL_ONE},                                      // minimum
};
constexpr uint32_t BlendOps = sizeof BlendRows / sizeof BlendRows[0];

// The bits of a DrawFx code that change how a quad is drawn; an operation
// beyond the table (0x0F among them) draws without blending.
uint32_t EffectKey(uint32_t drawFx, bool textured)
{
    const uint32_t op = drawFx & 0xFFu;
    // Folding all operations beyond the table into 0x0F lets such quads share a run. The modulate
    // bit is dropped for filled quads for the same reason: it has no effect there and would only
    // split runs.
    uint32_t key = (op < BlendOps ? op : 0x0Fu) | (drawFx & fxAlphaTest);
    if (textured) key |= drawFx & fxModulate;
    return key;
}

} // namespace

// Returns a linked program that the caller must delete, or 0 with the reason in the error text.
uint32_t qv::GfxBuildQuadProgram(std::string& error)
{
    GLuint vs = CompileShader(GL_VERTEX_SHADER, VertexSource, error);
    if (!vs) return 0;
    GLuint fs = CompileShader(GL_FRAGMENT_SHADER, FragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // GL only marks an attached shader for deletion and frees it with the program, so both can be
    // let go here, whether or not linking worked.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log - 1, nullptr, log);
        error = std::string("Shader program does not link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// The vertex store gets its full size once and VertexCount marks the used part, so gathering quads
// never reallocates it.
TGfxGLCanvas::TGfxGLCanvas() : Vertices(MaxVertices) { Runs.reserve(1024); }

// No GL objects are deleted here; ReleaseResources does that and needs the context current.
TGfxGLCanvas::~TGfxGLCanvas() = default;

bool TGfxGLCanvas::CreateResources(std::string& error)
{
    // Releasing first lets this be called again without leaking the earlier objects.
    ReleaseResources();
    Program = qv::GfxBuildQuadProgram(error);
    if (!Program) return false;
    LocScreen = glGetUniformLocation(Program, "uScreen");
    LocMode = glGetUniformLocation(Program, "uMode");
    LocAlphaTest = glGetUniformLocation(Program, "uAlphaTest");
    LocTexture = glGetUniformLocation(Program, "uTexture");

    GLuint vao = 0, buffers[2] = {};
    glGenVertexArrays(1, &vao);
    glGenBuffers(2, buffers);
    Vao = vao;
    Vbo = buffers[0];
    Ibo = buffers[1];
    // The vertex array object records the attribute layout, the vertex buffer each attribute reads
    // from and the index buffer binding. It therefore has to be bound before those calls and
    // unbound only after the index buffer is in place; a flush then needs to bind just this object
    // to draw.
    glBindVertexArray(Vao);
    glBindBuffer(GL_ARRAY_BUFFER, Vbo);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, X)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, U)));
    glEnableVertexAttribArray(2);
    // The ARGB word lies in memory as B, G, R, A.
    glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, Color)));

    std::vector<uint16_t> indices(static_cast<size_t>(MaxQuads) * 6);
    for (uint32_t q = 0; q < MaxQuads; ++q) {
        // Each quad becomes two triangles sharing the diagonal from corner 0 to corner 2. Quad 2
        // starts at vertex 8 and gets the indices 8, 9, 10, 8, 10, 11. The pattern never changes,
        // so the buffer is filled once.
        const auto b = static_cast<uint16_t>(q * 4);
        uint16_t* i = &indices[static_cast<size_t>(q) * 6];
        i[0] = b;
        i[1] = static_cast<uint16_t>(b + 1);
        i[2] = static_cast<uint16_t>(b + 2);
        i[3] = b;
        i[4] = static_cast<uint16_t>(b + 2);
        i[5] = static_cast<uint16_t>(b + 3);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, Ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    Ready = glGetError() == GL_NO_ERROR;
    if (!Ready) {
        error = "Cannot set up the canvas buffers";
        ReleaseResources();
        return false;
    }
    StateKnown = false;
    return true;
}

// Can be called repeatedly, since the names are zeroed and GL ignores a zero name in the buffer
// pair. Quads not yet flushed are discarded.
void TGfxGLCanvas::ReleaseResources()
{
    if (Program) glDeleteProgram(Program);
    if (Vao) {
        const GLuint vao = Vao;
        glDeleteVertexArrays(1, &vao);
    }
    const GLuint buffers[2] = {Vbo, Ibo};
    if (Vbo || Ibo) glDeleteBuffers(2, buffers);
    Program = Vao = Vbo = Ibo = 0;
    Ready = false;
    VertexCount = 0;
    Runs.clear();
}

void TGfxGLCanvas::BeginFrame(int32_t width, int32_t height)
{
    TargetWidth = width;
    TargetHeight = height;
    DrawCallCount = 0;
    StateKnown = false;
}

// Returns room for the given number of vertices, which the caller must fill completely, as they
// are already counted. The pointer is good only until the next flush, after which the same places
// are handed out again.
TGfxGLCanvas::Vertex* TGfxGLCanvas::Reserve(uint32_t texture, uint32_t fx, uint32_t vertices)
{
    // Flushing comes before the run check because it empties Runs: with 65536 vertices gathered, a
    // request for 4 flushes and then opens a new run at vertex 0.
    if (VertexCount + vertices > MaxVertices) Flush();
    // Only the last run is compared. Joining an earlier run with the same state would draw this
    // quad beneath those asked for in between.
    if (Runs.empty() || Runs.back().Texture != texture || Runs.back().Fx != fx)
        Runs.push_back({texture, fx, VertexCount, 0});
    Runs.back().Count += vertices;
    Vertex* v = &Vertices[VertexCount];
    VertexCount += vertices;
    return v;
}

namespace {

struct TexCoords {
    uint32_t Handle = 0;
    float U0 = 0, V0 = 0, U1 = 0, V1 = 0;
};

// The texture and texture coordinates of a pattern, or of Src within it;
// false when there is nothing to draw.
bool PatternCoords(const TGfxImage& image, int32_t pattern, const TIntRect* src, TexCoords& out)
{
    int32_t texIndex = 0;
    TIntRect r;
    if (!image.PatternRect(pattern, texIndex, r)) return false;
    const TGfxTexture* tex = image.Textures[static_cast<size_t>(texIndex)].get();
    // A missing texture or one without a handle draws nothing, and the size check keeps the
    // divisions below away from zero.
    if (!tex || tex->Handle == 0 || tex->Width <= 0 || tex->Height <= 0) return false;
    // Source rectangles come from data files: add them in double so no value overflows.
    double left = r.Left, top = r.Top, right = r.Right, bottom = r.Bottom;
    // Src is relative to the pattern's top-left corner and is not clipped to the pattern. With the
    // pattern at Left 64 and Src from 8 to 24, the texels run from 72 to 88, which on a texture
    // 256 wide is U 0.28125 to 0.34375.
    if (src) {
        left = static_cast<double>(r.Left) + src->Left;
        top = static_cast<double>(r.Top) + src->Top;
        right = static_cast<double>(r.Left) + src->Right;
        bottom = static_cast<double>(r.Top) + src->Bottom;
    }
    out.Handle = tex->Handle;
    out.U0 = static_cast<float>(left / tex->Width);
    out.U1 = static_cast<float>(right / tex->Width);
    out.V0 = static_cast<float>(top / tex->Height);
    out.V1 = static_cast<float>(bottom / tex->Height);
    return true;
}

} // namespace

void TGfxGLCanvas::TexQuad(const TGfxImage& image, int32_t pattern, const TIntRect* src, bool mirror, bool flip,
                           const TPointQuad& points, const TColorQuad& colors, uint32_t drawFx)
{
    TexCoords c;
    if (!PatternCoords(image, pattern, src, c)) return;
    // Mirroring and flipping swap texture coordinates only; the points and their colours stay at
    // their corners.
    if (mirror) std::swap(c.U0, c.U1);
    if (flip) std::swap(c.V0, c.V1);
    Vertex* v = Reserve(c.Handle, EffectKey(drawFx, true), 4);
    // Points and colours run around the quad, starting at the corner that shows the pattern's
    // top-left when neither swap applies. The index buffer relies on this circular order.
    v[0] = {points[0].X, points[0].Y, c.U0, c.V0, colors[0]};
    v[1] = {points[1].X, points[1].Y, c.U1, c.V0, colors[1]};
    v[2] = {points[2].X, points[2].Y, c.U1, c.V1, colors[2]};
    v[3] = {points[3].X, points[3].Y, c.U0, c.V1, colors[3]};
}

void TGfxGLCanvas::TexQuads(const TGfxImage& image, const TPatternQuad* quads, size_t count, uint32_t drawFx)
{
    // The last patterns looked up, by their low bits: a run of particles
    // moves through a few frames, and a lookup costs more than the quad.
    struct Slot {
        bool Known = false;
        bool Drawn = false;
        int32_t Pattern = 0;
        TexCoords Coords;
    };
    constexpr uint32_t Slots = 16;
    Slot table[Slots];
    const uint32_t fx = EffectKey(drawFx, true);
    uint32_t runTexture = 0; // the texture of the run this call added to last; 0: none
    for (size_t i = 0; i < count; ++i) {
        const TPatternQuad& q = quads[i];
        // The cast keeps the slot in range for negative patterns: -1 lands in slot 15. Patterns 3
        // and 19 share slot 3, so the stored pattern is compared as well and the later one
        // replaces the earlier.
        Slot& slot = table[static_cast<uint32_t>(q.Pattern) % Slots];
        if (!slot.Known || slot.Pattern != q.Pattern) {
            slot.Known = true;
            slot.Pattern = q.Pattern;
            // A failed lookup is remembered too, so a pattern that cannot be drawn is not looked
            // up again while it holds its slot.
            slot.Drawn = PatternCoords(image, q.Pattern, nullptr, slot.Coords);
        }
        if (!slot.Drawn) continue;
        const TexCoords& c = slot.Coords;
        Vertex* v;
        // PatternCoords never yields handle 0, so the first drawn quad always goes through
        // Reserve, which settles the run. The effect bits are fixed for the whole call, so
        // afterwards a matching texture is enough to know that the last run fits.
        if (c.Handle == runTexture && VertexCount + 4 <= MaxVertices) {
            // More of the same run with room left: what Reserve would do, without its checks.
            Runs.back().Count += 4;
            v = &Vertices[VertexCount];
            VertexCount += 4;
        } else {
            v = Reserve(c.Handle, fx, 4);
            runTexture = c.Handle;
        }
        v[0] = {q.Points[0].X, q.Points[0].Y, c.U0, c.V0, q.Color};
        v[1] = {q.Points[1].X, q.Points[1].Y, c.U1, c.V0, q.Color};
        v[2] = {q.Points[2].X, q.Points[2].Y, c.U1, c.V1, q.Color};
        v[3] = {q.Points[3].X, q.Points[3].Y, c.U0, c.V1, q.Color};
    }
}

void TGfxGLCanvas::FillQuad(const TPointQuad& points, const TColorQuad& colors, uint32_t drawFx)
{
    // Texture 0 marks a run as filled, and ApplyState picks the colour mode from it.
    Vertex* v = Reserve(0, EffectKey(drawFx, false), 4);
    for (int i = 0; i < 4; ++i) v[i] = {points[i].X, points[i].Y, 0.0f, 0.0f, colors[i]};
}

void TGfxGLCanvas::Line(TPointF from, TPointF to, uint32_t color)
{
    // A quad one pixel wide through the pixel centres, its ends moved back by
    // half a pixel so that no edge runs through a centre: the pixels from
    // From up to, not including, To, the same on every driver.
    const float dx = to.X - from.X, dy = to.Y - from.Y;
    const float len = std::sqrt(dx * dx + dy * dy);
    // Written as a negation so that a NaN length is rejected along with zero, before the
    // divisions.
    if (!(len > 0.0f)) return;
    const float ux = dx / len * 0.5f, uy = dy / len * 0.5f;
    const float nx = -uy, ny = ux;
    // From (2, 5) to (6, 5) the half step is (0.5, 0), so the centre line runs from (2, 5.5) to
    // (6, 5.5). Half a pixel to each side makes a quad over x 2 to 6 and y 5 to 6, which covers
    // pixels 2, 3, 4 and 5.
    const float ax = from.X + 0.5f - ux, ay = from.Y + 0.5f - uy, bx = to.X + 0.5f - ux, by = to.Y + 0.5f - uy;
    Vertex* v = Reserve(0, EffectKey(fxBlend, false), 4);
    v[0] = {ax - nx, ay - ny, 0.0f, 0.0f, color};
    v[1] = {bx - nx, by - ny, 0.0f, 0.0f, color};
    v[2] = {bx + nx, by + ny, 0.0f, 0.0f, color};
    v[3] = {ax + nx, ay + ny, 0.0f, 0.0f, color};
}

void TGfxGLCanvas::PutPixel(TPointF at, uint32_t color)
{
    FillRect(at.X, at.Y, 1.0f, 1.0f, qv::ColorQuad(color), fxBlend);
}

void TGfxGLCanvas::ApplyState(const Run& run)
{
    if (!StateKnown) {
        glUseProgram(Program);
        glBindVertexArray(Vao);
        glUniform2f(LocScreen, static_cast<float>(TargetWidth), static_cast<float>(TargetHeight));
        glUniform1i(LocTexture, 0);
        glActiveTexture(GL_TEXTURE0);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_SCISSOR_TEST);
        // No real run can match these values, so every setting that the run uses is sent once. The
        // blend value also counts as beyond the table, which makes the first table operation
        // enable blending.
        CurTexture = 0xFFFFFFFFu;
        CurBlend = 0xFFFFFFFFu;
        CurMode = -1;
        CurAlphaTest = -1;
        StateKnown = true;
    }
    // A filled run leaves the bound texture alone, since its mode does not sample it; a textured
    // run that follows with the same texture needs no new binding.
    if (run.Texture != 0 && run.Texture != CurTexture) {
        glBindTexture(GL_TEXTURE_2D, run.Texture);
        CurTexture = run.Texture;
    }
    const int32_t mode = run.Texture == 0 ? ModeColor : (run.Fx & fxModulate) ? ModeModulate : ModeTexture;
    if (mode != CurMode) {
        glUniform1i(LocMode, mode);
        CurMode = mode;
    }
    const int32_t alphaTest = (run.Fx & fxAlphaTest) ? 1 : 0;
    if (alphaTest != CurAlphaTest) {
        glUniform1i(LocAlphaTest, alphaTest);
        CurAlphaTest = alphaTest;
    }
    const uint32_t op = run.Fx & 0xFFu;
    if (op != CurBlend) {
        if (op < BlendOps) {
            // Blending is switched on only when the previous operation had it off; between two
            // table operations just the equation and factors change.
            if (CurBlend >= BlendOps) glEnable(GL_BLEND);
            glBlendEquation(BlendRows[op].Equation);
            glBlendFunc(BlendRows[op].Src, BlendRows[op].Dst);
        } else {
            glDisable(GL_BLEND);
        }
        CurBlend = op;
    }
}

void TGfxGLCanvas::Flush()
{
    // Without resources the quads are thrown away rather than kept, so they cannot fill the store
    // or appear later.
    if (VertexCount == 0 || !Ready) {
        VertexCount = 0;
        Runs.clear();
        return;
    }
    if (Capture) {
        Capture->Vertices.insert(Capture->Vertices.end(), Vertices.begin(), Vertices.begin() + VertexCount);
        // Textures gets one handle per quad, to match the four vertices each quad adds: a run of
        // 12 vertices adds its handle three times.
        for (const Run& run : Runs) Capture->Textures.insert(Capture->Textures.end(), run.Count / 4, run.Texture);
    }
    // Between flushes others change the library's state (a texture built on
    // first use binds its own), so each flush sets everything afresh.
    StateKnown = false;
    ApplyState(Runs.front());
    glBindBuffer(GL_ARRAY_BUFFER, Vbo);
    // Respecifying the whole buffer lets the driver hand out new storage instead of waiting for
    // draws that still read the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(VertexCount * sizeof(Vertex)), Vertices.data(),
                 GL_STREAM_DRAW);
    for (const Run& run : Runs) {
        ApplyState(run);
        // The shared indices start at 0, so the run's first vertex is added as the base. A run
        // with First 12 and Count 8 draws 12 indices, which reach vertices 12 to 19.
        glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(run.Count / 4 * 6), GL_UNSIGNED_SHORT, nullptr,
                                 static_cast<GLint>(run.First));
        ++DrawCallCount;
    }
    VertexCount = 0;
    Runs.clear();
}
