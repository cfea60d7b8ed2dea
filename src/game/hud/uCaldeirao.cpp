#include "game/hud/uCaldeirao.h"

TCaldeirao::TCaldeirao(TSprite* parent, TGame* game) : TSpriteEx(parent), Game(game) {}
TCaldeirao::~TCaldeirao() = default;
