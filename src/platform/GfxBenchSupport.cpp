/*
 * Draws a batch of textured quads with plain OpenGL calls and a single indexed draw. The
 * constructor makes the program, vertex array and buffers; Draw then uploads fresh vertices each
 * time, but new indices only when a batch is larger than those before it. Nothing here makes the
 * device's context current, so it must be current for construction, drawing and destruction alike.
 */
#include "platform/GfxBenchSupport.h"

#include "platform/GfxGLCanvas.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <string>

struct TGfxBareQuadLoop::Impl {
    GLuint Program = 0, Vao = 0, Vbo = 0, Ibo = 0;
    GLint LocScreen = -1, LocMode = -1, LocAlphaTest = -1, LocTexture = -1;
    // How many quads the index buffer covers so far.
    size_t IndexQuads = 0;
    std::vector<TGfxGLCanvas::Vertex> Vertices;
};

TGfxBareQuadLoop::TGfxBareQuadLoop(TGfxDevice& device) : P(std::make_unique<Impl>())
{
    if (!device.Initialized()) return;
    std::string error;
    P->Program = qv::GfxBuildQuadProgram(error);
    // A zero program is the mark of a loop that is not ready: Draw then does nothing and the
    // destructor has nothing to delete.
    if (!P->Program) return;
    P->LocScreen = glGetUniformLocation(P->Program, "uScreen");
    P->LocMode = glGetUniformLocation(P->Program, "uMode");
    P->LocAlphaTest = glGetUniformLocation(P->Program, "uAlphaTest");
    P->LocTexture = glGetUniformLocation(P->Program, "uTexture");
    glGenVertexArrays(1, &P->Vao);
    glGenBuffers(1, &P->Vbo);
    glGenBuffers(1, &P->Ibo);
    glBindVertexArray(P->Vao);
    glBindBuffer(GL_ARRAY_BUFFER, P->Vbo);
    using V = TGfxGLCanvas::Vertex;
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, X)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, U)));
    glEnableVertexAttribArray(2);
    // GL_BGRA reads the bytes as blue, green, red, alpha, the order of a 0xAARRGGBB value in
    // little-endian memory; normalising turns 255 into 1.0.
    glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V),
                          reinterpret_cast<void*>(offsetof(V, Color)));
    // The vertex array records this binding, so it is made while the array is bound and Draw need
    // not repeat it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, P->Ibo);
    glBindVertexArray(0);
}

TGfxBareQuadLoop::~TGfxBareQuadLoop()
{
    if (P->Program) {
        glDeleteProgram(P->Program);
        glDeleteVertexArrays(1, &P->Vao);
        glDeleteBuffers(1, &P->Vbo);
        glDeleteBuffers(1, &P->Ibo);
    }
}

bool TGfxBareQuadLoop::Ready() const { return P->Program != 0; }

void TGfxBareQuadLoop::Draw(const TGfxTexture& texture, const std::vector<TBareQuad>& quads)
{
    if (!Ready() || quads.empty()) return;
    glBindVertexArray(P->Vao);
    // Indices depend only on a quad's number, so a long list also serves shorter batches. Quad 1
    // starts at vertex 4 and gives the triangles 4, 5, 6 and 4, 6, 7.
    if (quads.size() > P->IndexQuads) {
        std::vector<GLuint> indices(quads.size() * 6);
        for (size_t q = 0; q < quads.size(); ++q) {
            const auto b = static_cast<GLuint>(q * 4);
            GLuint* i = &indices[q * 6];
            i[0] = b, i[1] = b + 1, i[2] = b + 2, i[3] = b, i[4] = b + 2, i[5] = b + 3;
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)),
                     indices.data(), GL_STATIC_DRAW);
        P->IndexQuads = quads.size();
    }
    P->Vertices.resize(quads.size() * 4);
    for (size_t q = 0; q < quads.size(); ++q) {
        const TBareQuad& s = quads[q];
        TGfxGLCanvas::Vertex* v = &P->Vertices[q * 4];
        v[0] = {s.Points[0].X, s.Points[0].Y, s.U0, s.V0, s.Colors[0]};
        v[1] = {s.Points[1].X, s.Points[1].Y, s.U1, s.V0, s.Colors[1]};
        v[2] = {s.Points[2].X, s.Points[2].Y, s.U1, s.V1, s.Colors[2]};
        v[3] = {s.Points[3].X, s.Points[3].Y, s.U0, s.V1, s.Colors[3]};
    }
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glUseProgram(P->Program);
    // The screen size comes from the current viewport, so the scene must have been begun first.
    glUniform2f(P->LocScreen, static_cast<float>(viewport[2]), static_cast<float>(viewport[3]));
    glUniform1i(P->LocMode, 2);
    glUniform1i(P->LocAlphaTest, 0);
    glUniform1i(P->LocTexture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture.Handle);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Unlike the index buffer, this binding is not part of the vertex array, and glBufferData
    // needs it.
    glBindBuffer(GL_ARRAY_BUFFER, P->Vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(P->Vertices.size() * sizeof(TGfxGLCanvas::Vertex)),
                 P->Vertices.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads.size() * 6), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
}
