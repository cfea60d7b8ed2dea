/*
 * Times the fade of a full screen and turns it into an opacity. Update adds the tick's seconds to
 * Elapsed and steps the state through fade-in, hold and fade-out to steady, while GetAlpha works
 * the opacity out from state and Elapsed when asked. The game pointer may be null; the callbacks
 * are then left out.
 */
#include "game/shell/uGuiEngine.h"

#include "game/shell/uGame.h"
#include "platform/Numbers.h"

#include <algorithm>

TFadeControl::TFadeControl(TGame* game) : Game(game) {}

void TFadeControl::Reset()
{
    FadeInTime = 6.0;
    FadeOutTime = 3.0;
    HoldTime = 4.0;
    Elapsed = 0.0;
    State = fsFadeIn;
}

void TFadeControl::StartFadeOut()
{
    Elapsed = 0.0;
    State = fsFadeOut;
}

void TFadeControl::SetState(TFadeState s)
{
    State = s;
    if (s == fsSteady && Game) Game->SetTransition(gsNone);
}

double TFadeControl::GetAlpha() const
{
    // Hold and steady keep 255. With the times from Reset, 3 s into the fade-in gives 127.5 and 1
    // s into the fade-out gives 170.
    double a = 255.0;
    if (State == fsFadeIn)
        a = Elapsed * 255.0 / FadeInTime;
    else if (State == fsFadeOut)
        a = 255.0 - Elapsed * 255.0 / FadeOutTime;
    // A zero time divides to infinity or NaN; both clamp into range.
    if (!(a >= 0.0)) return 0.0;
    return std::min(a, 255.0);
}

void TFadeControl::Update()
{
    Elapsed += TGame::TickSeconds;
    switch (State) {
    case fsFadeIn:
        if (Elapsed > FadeInTime) {
            Elapsed = 0.0;
            State = fsHold;
            if (Game) Game->SetTransition(gsNone);
        }
        break;
    case fsHold:
        if (Elapsed > HoldTime) {
            Elapsed = 0.0;
            // With no fade-out time the fade goes straight to steady.
            if (FadeOutTime > 0.0)
                State = fsFadeOut;
            else
                SetState(fsSteady);
        }
        break;
    case fsFadeOut:
        if (Elapsed > FadeOutTime) {
            Elapsed = 0.0;
            SetState(fsSteady);
        }
        break;
    case fsSteady:
        break;
    }
}

TTelaAtiva::TTelaAtiva(TGame* game) : Fade(std::make_unique<TFadeControl>(game)), Game(game) { Fade->SetSteady(); }

TTelaAtiva::~TTelaAtiva() = default;

int32_t TTelaAtiva::FadeAlpha() const { return qv::Round32(Fade->GetAlpha()); }
