// The intro and the splash picture: the game's states before the main menu.
#include "game/screens/uSplash.h"
#include "game/shell/ShellNames.h"
#include "game/shell/uGame.h"
#include "engine/GfxSpriteEngine.h"
#include "engine/GfxSpritePattern.h"
#include "platform/GfxDevice.h"
#include "platform/Log.h"

void TGame::StartIntro()
{
    State = gsIntro;
    Fade->FadeOutTime = 2.0;
    // No pointer is kept here; the sprites live in the engine's list, and FreeDeadSprites removes
    // the finished ones.
    for (int32_t kind = 1; kind <= 8; ++kind) new TSplashAnim(SpriteEngine.get(), this, kind);
    PlayMusic(qv::names::MenuMusic);
    qv::LogInfo("Intro started");
}

void TGame::UpdateIntro()
{
    IntroParticles->Update(static_cast<float>(TickSeconds));
    if (FairyArrived) {
        // Fade stands still until the fairy has arrived, and the logo waits further, until the
        // fade alpha reaches 50.
        Fade->Update();
        if (FadeAlpha() >= 50) LogoTimer += 1.0;
        // Frame 4, the finished logo, stands for 121 ticks; every other for 4.
        if ((LogoFrame == 4 && LogoTimer > 120.0) || (LogoFrame != 4 && LogoTimer > 3.0)) {
            // Stops at 10, the last frame RenderIntro draws.
            if (LogoFrame < 10) ++LogoFrame;
            LogoTimer = 0.0;
        }
    }
    SpriteEngine->Move(1.0f);
    SpriteEngine->FreeDeadSprites();
    // FairyArrived is tested as well, since before it Fade is not updated and its state says
    // nothing about the intro's end.
    if (Fade->State == fsSteady && FairyArrived) {
        State = gsSplash;
        Fade->Reset();
        Fade->FadeInTime = 1.0;
        Fade->HoldTime = 1.0;
        Fade->FadeOutTime = 1.0;
        qv::LogInfo("Splash picture");
    }
}

void TGame::UpdateSplash()
{
    Fade->Update();
    SpriteEngine->Move(1.0f);
    SpriteEngine->FreeDeadSprites();
    // This is the fade that UpdateIntro reset on entering gsSplash; once it has run out, the
    // splash is over.
    if (Fade->State == fsSteady) ShowMainMenu();
}

void TGame::RenderIntro()
{
    TGfxCanvas& canvas = Device->Canvas();
    canvas.FillRect(0, 0, 800, 600, qv::ColorQuad(0xFF000000u), fxBlend);
    const int32_t alpha = FadeAlpha();
    // Frames 0 to 4 come from the first sheet and 5 to 10 from the second, counted from 0 again:
    // frame 7 is pattern 2 of Logo2.
    if (LogoFrame <= 4)
        Logo1->DrawPatternIndex(267, 158, LogoFrame, alpha);
    else
        Logo2->DrawPatternIndex(267, 158, LogoFrame - 5, alpha);
    SpriteEngine->Draw();
    IntroParticles->Render(0, 0);
}
