#pragma once
#include "game/screens/DialogFile.h"

#include <cstdint>
#include <memory>
#include <string>

class TGame;
class TGfxDevice;
class TGfxNativeFont;
class TSpriteEngine;

// Plays a story dialog: faces and speech balloons pop in and out at their
// moments of a scene clock, which stops after each balloon has popped in
// until the mouse button is down.
class TDialogsFramework {
public:
    TDialogsFramework(TGfxDevice* device, TGame* game);
    ~TDialogsFramework();
    TDialogsFramework(const TDialogsFramework&) = delete;
    TDialogsFramework& operator=(const TDialogsFramework&) = delete;

    TGame* Game;
    // Its own engine, mouse events off.
    std::unique_ptr<TSpriteEngine> SpriteEngine;
    float Clock = 0.0f; // seconds since the scene started
    bool WaitingForClick = false;
    float ResumeTime = 0.0f; // where the clock jumps on the click
    int32_t FaceCount = 0;
    int32_t BalloonCount = 0;
    TDialogFile DialogFile;
    float Duration = 0.0f; // the last close time, at least 1 s
    bool Animating = false; // an item pops in
    bool Closing = false;   // an item pops out
    TGfxDevice* Device;

    // Reads "Dialogs\" + Name of the program folder and starts it. The scene
    // before is cleared first, also when the file is refused (EDataFileError
    // naming it: a story the game cannot tell ends it).
    void LoadDialog(const std::string& name);
    // Starts a scene already read.
    void StartScene(const TDialogFile& scene);
    // One tick.
    void Update(float moveCount);
    // The faces and balloons.
    void Draw();
    bool IsRunning() const { return Clock < Duration; }
    // Removes the scene and everything it was waiting for.
    void Clear();
    void Resume();
    void SetAnimating(bool value) { Animating = value; }

    // The font of the balloons' text; none when the device has no such font.
    TGfxNativeFont* Font() const;
};
