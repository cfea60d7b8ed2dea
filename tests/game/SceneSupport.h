#pragma once
// What the scene tests share: a recording of what a scene draws, and a
// generator scripted to give chosen draws.
#include "engine/GfxSpriteEngine.h"
#include "engine/GfxSpritePattern.h"
#include "platform/GfxFonts.h"
#include "platform/Random.h"
#include "platform/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace gametest {

// Seeds Random so that its next draws are Draws (range, value), in order.
inline void Script(qv::TRandom& random, const std::vector<std::pair<int32_t, int32_t>>& draws)
{
    constexpr uint32_t a = 0x08088405u;
    uint32_t inverse = a; // Newton's steps double the correct low bits
    for (int i = 0; i < 5; ++i) inverse *= 2u - a * inverse;
    auto value = [](uint32_t state, int32_t range) {
        return static_cast<int32_t>((static_cast<uint64_t>(state) * static_cast<uint32_t>(range)) >> 32);
    };
    const auto [range, wanted] = draws.front();
    // The states that give the first draw lie in one interval.
    uint64_t state = ((static_cast<uint64_t>(wanted) << 32) + static_cast<uint64_t>(range) - 1) / static_cast<uint64_t>(range);
    for (; value(static_cast<uint32_t>(state), range) == wanted; ++state) {
        uint32_t s = static_cast<uint32_t>(state);
        bool all = true;
        for (size_t k = 1; k < draws.size() && all; ++k) {
            s = s * a + 1u;
            all = value(s, draws[k].first) == draws[k].second;
        }
        if (all) {
            random.Seed = (static_cast<uint32_t>(state) - 1u) * inverse;
            return;
        }
    }
    ADD_FAILURE() << "no seed gives the scripted draws";
}

// A recording canvas that also notes the font's scale at each text.
class TScaleCanvas : public TRecordingCanvas {
public:
    std::vector<int32_t> TextScales;
    void Text(const TGfxNativeFont& font, std::string_view text, float x, float y, uint32_t top,
              uint32_t bottom) override
    {
        TextScales.push_back(font.Scale);
        TRecordingCanvas::Text(font, text, x, y, top, bottom);
    }
};

// While it lives, the sprites of Engine and the text of Font (when there is
// one) are drawn on Canvas.
class TDrawRecording {
public:
    TDrawRecording(TSpriteEngine& engine, TGfxNativeFont* font) : Engine(engine), Font(font)
    {
        SavedCanvas = Engine.Canvas;
        Engine.Canvas = &Canvas;
        if (Font) {
            SavedFontCanvas = Font->Canvas;
            Font->Canvas = &Canvas;
        }
    }
    ~TDrawRecording()
    {
        Engine.Canvas = SavedCanvas;
        if (Font) Font->Canvas = SavedFontCanvas;
    }
    TDrawRecording(const TDrawRecording&) = delete;
    TDrawRecording& operator=(const TDrawRecording&) = delete;

    // The quads drawn from pattern P of a sheet, in order.
    std::vector<const TRecordingCanvas::Call*> Quads(const TPattern& p) const
    {
        const TIntRect src{p.Left, p.Top, p.Left + p.Width, p.Top + p.Height};
        return Where([&](const TRecordingCanvas::Call& c) {
            return c.What == TRecordingCanvas::Kind::TexQuad && c.HasSrc && c.Src == src;
        });
    }
    std::vector<const TRecordingCanvas::Call*> Of(const std::string& image) const
    {
        return Where([&](const TRecordingCanvas::Call& c) { return c.Image == image; });
    }
    std::vector<const TRecordingCanvas::Call*> Texts() const
    {
        return Where([](const TRecordingCanvas::Call& c) { return c.What == TRecordingCanvas::Kind::Text; });
    }
    std::vector<const TRecordingCanvas::Call*> Texts(const std::string& text) const
    {
        return Where([&](const TRecordingCanvas::Call& c) {
            return c.What == TRecordingCanvas::Kind::Text && c.Text == text;
        });
    }

    TScaleCanvas Canvas;
    TSpriteEngine& Engine;
    TGfxNativeFont* Font;

private:
    template <class Pred>
    std::vector<const TRecordingCanvas::Call*> Where(Pred pred) const
    {
        std::vector<const TRecordingCanvas::Call*> found;
        for (const auto& c : Canvas.Calls)
            if (pred(c)) found.push_back(&c);
        return found;
    }

    TGfxCanvas* SavedCanvas = nullptr;
    TGfxCanvas* SavedFontCanvas = nullptr;
};

} // namespace gametest
