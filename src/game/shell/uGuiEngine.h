#pragma once
#include <cstdint>
#include <memory>

class TGame;

// The four states of a fade, one byte as stored.
enum TFadeState : uint8_t { fsFadeIn = 0, fsHold = 1, fsFadeOut = 2, fsSteady = 3 };

// A screen's fade: in, hold, out, then steady, giving an opacity of 0..255.
// The end of a fade-in and the arrival at the steady state tell the game that
// a screen change is over.
class TFadeControl {
public:
    // All three times 1 s, starting in its fade-in.
    explicit TFadeControl(TGame* game);

    TGame* Game;
    TFadeState State = fsFadeIn;
    double FadeInTime = 1.0;
    double FadeOutTime = 1.0;
    double HoldTime = 1.0;
    double Elapsed = 0.0;

    // In 6 s, hold 4 s, out 3 s, from the start of the fade-in.
    void Reset();
    void StartFadeOut();
    // Steady without telling the game.
    void SetSteady() { State = fsSteady; }
    // Steady tells the game the screen change is over.
    void SetState(TFadeState s);
    // 0..255, not rounded.
    double GetAlpha() const;
    // One tick.
    void Update();
};

// The base of every full screen: its fade and its game.
class TTelaAtiva {
public:
    // A new screen stands fully opaque: its fade starts steady.
    explicit TTelaAtiva(TGame* game);
    virtual ~TTelaAtiva();
    TTelaAtiva(const TTelaAtiva&) = delete;
    TTelaAtiva& operator=(const TTelaAtiva&) = delete;

    std::unique_ptr<TFadeControl> Fade;
    TGame* Game;

    void SetFadeControl(std::unique_ptr<TFadeControl> f) { Fade = std::move(f); }
    // The fade's opacity to the nearest integer.
    int32_t FadeAlpha() const;
};
