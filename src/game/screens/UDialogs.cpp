#include "game/screens/UDialogs.h"

TDialogsFramework::TDialogsFramework(TGfxDevice* device, TGame* game) : Device(device), Game(game) {}

void TDialogsFramework::LoadDialog(const std::string&) {}
void TDialogsFramework::Update(float) {}
void TDialogsFramework::Draw() {}
void TDialogsFramework::Clear() { Running = false; }
