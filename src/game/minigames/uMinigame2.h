#pragma once

class TGame;
class TGfxDevice;

// The potion mini-game.
class TMinigame2FrameWork {
public:
    TMinigame2FrameWork(TGfxDevice* device, TGame* game) : Device(device), Game(game) {}

    TGfxDevice* Device;
    TGame* Game;

    void Start() {}
    void Update() {}
    void Draw() {}
};
