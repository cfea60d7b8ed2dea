/*
 * Gives the sprite tests a small world whose effects can be compared as plain lists. Scene wires
 * an engine to a recording canvas and an image list, sprites built as Probe write their hooks into
 * Scene's Log, and failed image lookups land in Unresolved. A test drives the engine, then
 * compares Log or the recorded canvas calls with what it expects, clearing them between steps.
 */
#pragma once
#include "platform/GfxImages.h"
#include "engine/GfxSpriteEngine.h"
#include "engine/GfxSpritePattern.h"
#include "platform/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace spritetest {

// An engine drawing on a recording canvas, with hand-made images: "sheet"
// (cells 40 x 30, 8 x 6 padding: 32 x 24 visible), "bat12" and "bat".
struct Scene {
    TRecordingCanvas Canvas;
    THeadlessTextureFactory Factory;
    TGfxImages Images{&Factory};
    std::vector<std::string> Unresolved;
    std::vector<std::string> Log; // what the probes saw, in order
    // Declared last, so it is destroyed first: canvas, images and Log still exist while the engine
    // goes.
    std::unique_ptr<TSpriteEngine> Engine;

    Scene()
    {
        for (const char* name : {"sheet", "bat12", "bat"}) {
            auto image = std::make_unique<TGfxImage>();
            image->Name = name;
            image->PatternSize = {40, 30};
            image->PaddingSize = {8, 6};
            image->PatternCount = 8;
            Images.Add(std::move(image));
        }
        Images.OnResolveFailed = [this](const std::string& name) { Unresolved.push_back(name); };
        Engine = std::make_unique<TSpriteEngine>();
        // Borrowed pointers into this Scene, like the captured this above: a Scene must stay where
        // it was built.
        Engine->Canvas = &Canvas;
        Engine->Images = &Images;
    }
};

// Logs its hooks as "name:hook" into the scene's log.
template <class Base>
class Probe : public Base {
public:
    Probe(TSprite* parent, std::vector<std::string>* log, const std::string& name) : Base(parent), Out(log)
    {
        this->Name = name;
    }
    // Runs before the base destructor, so a freed parent is logged ahead of the children that go
    // with it.
    ~Probe() override { Note("free"); }

    void Note(const std::string& what) { Out->push_back(this->Name + ":" + what); }

    void DoDraw() override
    {
        Note("draw");
        Base::DoDraw();
    }
    // The hooks for passes 2 and 3 only log; the base is not called.
    void DoDraw2() override { Note("draw2"); }
    void DoDraw3() override { Note("draw3"); }
    void DoMove(float moveCount) override
    {
        Note("move");
        Base::DoMove(moveCount);
    }
    void OnCollide(TSprite* other) override { Note("collide " + other->Name); }

    std::vector<std::string>* Out;
};

// Every field of every call the same.
inline void ExpectSameCalls(const std::vector<TRecordingCanvas::Call>& got,
                            const std::vector<TRecordingCanvas::Call>& want, const std::string& what)
{
    // A size mismatch returns here, so the loop never indexes past the shorter list; the calling
    // test still runs on.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
        const auto& g = got[i];
        const auto& w = want[i];
        EXPECT_EQ(g.What, w.What) << what;
        EXPECT_EQ(g.Image, w.Image) << what;
        EXPECT_EQ(g.Pattern, w.Pattern) << what;
        EXPECT_EQ(g.HasSrc, w.HasSrc) << what;
        EXPECT_EQ(g.Src, w.Src) << what;
        EXPECT_EQ(g.Mirror, w.Mirror) << what;
        EXPECT_EQ(g.Flip, w.Flip) << what;
        for (int k = 0; k < 4; ++k) {
            EXPECT_FLOAT_EQ(g.Points[k].X, w.Points[k].X) << what << " corner " << k;
            EXPECT_FLOAT_EQ(g.Points[k].Y, w.Points[k].Y) << what << " corner " << k;
        }
        EXPECT_EQ(g.Colors, w.Colors) << what;
        EXPECT_EQ(g.DrawFx, w.DrawFx) << what;
    }
}

inline std::vector<std::string> Names(const std::vector<TSprite*>& list)
{
    std::vector<std::string> names;
    for (const TSprite* s : list) names.push_back(s->Name);
    return names;
}

} // namespace spritetest
