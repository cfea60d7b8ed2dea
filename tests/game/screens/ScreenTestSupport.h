#pragma once
// Helpers for the exam screen and calendar tests on a real game.
#include "GameHarness.h"

#include "game/rooms/uPlayer.h"
#include "game/screens/ScreenNames.h"
#include "engine/GfxSpriteEngine.h"
#include "engine/GfxSpritePatternFile.h"
#include "platform/GfxDevice.h"
#include "platform/RecordingCanvas.h"

#include <string>
#include <vector>

namespace screentest {

inline gametest::THarnessOptions Windowed()
{
    gametest::THarnessOptions o;
    o.Settings = gametest::WindowedSettings();
    return o;
}

// Puts a profile at the start of Level: every level before it completed
// with Left seconds to spare, Level itself started or not.
inline void PlaceAt(TGame& g, int32_t level, bool started, int32_t left = 450)
{
    TPlayer& p = *g.Player;
    p.Name = "Anna";
    p.CurrentLevel = level;
    for (int32_t l = 1; l <= 24; ++l) {
        p.Level(l).Started = l < level || (l == level && started) ? 1 : 0;
        p.Level(l).TimeLeftAtEnd = l < level ? left : 0;
    }
    g.ReloadPlayer = false;
}

// While it lives, the sprites of Engine and the story font draw on Canvas.
class TRecording {
public:
    TRecording(TGame& g, TSpriteEngine& engine) : Engine(engine), Font(g.Device->Fonts().Font(qv::names::StoryFont))
    {
        SavedCanvas = Engine.Canvas;
        Engine.Canvas = &Canvas;
        if (Font) {
            SavedFontCanvas = Font->Canvas;
            Font->Canvas = &Canvas;
        }
    }
    ~TRecording()
    {
        Engine.Canvas = SavedCanvas;
        if (Font) Font->Canvas = SavedFontCanvas;
    }
    TRecording(const TRecording&) = delete;
    TRecording& operator=(const TRecording&) = delete;

    std::vector<const TRecordingCanvas::Call*> Texts(const std::string& text) const
    {
        std::vector<const TRecordingCanvas::Call*> found;
        for (const auto& c : Canvas.Calls)
            if (c.What == TRecordingCanvas::Kind::Text && c.Text == text) found.push_back(&c);
        return found;
    }
    // The quads drawn from pattern P of a sheet.
    std::vector<const TRecordingCanvas::Call*> Quads(const TPattern& p) const
    {
        const TIntRect src{p.Left, p.Top, p.Left + p.Width, p.Top + p.Height};
        std::vector<const TRecordingCanvas::Call*> found;
        for (const auto& c : Canvas.Calls)
            if (c.What == TRecordingCanvas::Kind::TexQuad && c.HasSrc && c.Src == src) found.push_back(&c);
        return found;
    }

    TRecordingCanvas Canvas;

private:
    TSpriteEngine& Engine;
    TGfxNativeFont* Font;
    TGfxCanvas* SavedCanvas = nullptr;
    TGfxCanvas* SavedFontCanvas = nullptr;
};

} // namespace screentest
