#pragma once
// What the scene tests share: a recording of what a scene draws, a
// generator scripted to give chosen draws, and where two frames differ.
#include "engine/GfxSpriteEngine.h"
#include "engine/GfxSpritePattern.h"
#include "platform/GfxPixels.h"
#include "platform/GfxFonts.h"
#include "platform/Random.h"
#include "platform/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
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

// Pixels of Rect that two frames of one size show differently: by more
// than a small step in some channel, as filtering and particles vary.
inline size_t ChangedIn(const qv::TPixels& a, const qv::TPixels& b, const TIntRect& rect)
{
    size_t changed = 0;
    for (int32_t y = std::max(rect.Top, 0); y < std::min(rect.Bottom, a.Height); ++y)
        for (int32_t x = std::max(rect.Left, 0); x < std::min(rect.Right, a.Width); ++x) {
            const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(a.Width) + static_cast<size_t>(x)) * 4;
            for (size_t c = 0; c < 3; ++c)
                if (std::abs(int(a.Rgba[i + c]) - int(b.Rgba[i + c])) > 24) {
                    ++changed;
                    break;
                }
        }
    return changed;
}

inline size_t Area(const TIntRect& r) { return static_cast<size_t>(r.Right - r.Left) * static_cast<size_t>(r.Bottom - r.Top); }

// Changed pixels of the whole frame that lie in none of Rects (there B is
// taken as A).
inline size_t ChangedOutside(const qv::TPixels& a, const qv::TPixels& b, const std::vector<TIntRect>& rects)
{
    qv::TPixels masked = b;
    for (const TIntRect& r : rects)
        for (int32_t y = std::max(r.Top, 0); y < std::min(r.Bottom, a.Height); ++y)
            for (int32_t x = std::max(r.Left, 0); x < std::min(r.Right, a.Width); ++x) {
                const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(a.Width) + static_cast<size_t>(x)) * 4;
                std::copy_n(a.Rgba.begin() + static_cast<std::ptrdiff_t>(i), 4, masked.Rgba.begin() + static_cast<std::ptrdiff_t>(i));
            }
    return ChangedIn(a, masked, {0, 0, a.Width, a.Height});
}

} // namespace gametest
