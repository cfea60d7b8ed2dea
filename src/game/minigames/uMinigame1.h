#pragma once
#include <string>
#include <vector>

class TGame;
class TGfxDevice;

// The word mini-game.
class TMinigame1FrameWork {
public:
    TMinigame1FrameWork(TGfxDevice* device, TGame* game) : Device(device), Game(game) {}

    TGfxDevice* Device;
    TGame* Game;
    std::vector<std::string> WordList; // words still to complete

    void Start() {}
    void Update() {}
    void Draw() {}
};
