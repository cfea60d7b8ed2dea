#pragma once
#include <string>

class TGfxDevice;
class TGame;

// Plays the story dialogs of rooms, tips and the ending.
class TDialogsFramework {
public:
    TDialogsFramework(TGfxDevice* device, TGame* game);

    // Loads "Dialogs\" + Name and starts it.
    void LoadDialog(const std::string& name);
    bool IsRunning() const { return Running; }
    void Update(float moveCount);
    void Draw();
    void Clear();

private:
    TGfxDevice* Device;
    TGame* Game;
    bool Running = false;
};
