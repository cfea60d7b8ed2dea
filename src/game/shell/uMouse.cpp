/*
 * Moves a collidable sprite to the cursor position whenever its engine moves it.
 */
#include "game/shell/uMouse.h"

#include "platform/Application.h"

TGameMouse::TGameMouse(TSprite* parent) : TSpriteEx(parent)
{
    SetZ(1000);
    Name = "Mouse";
    CollisionShape = 3;
    CanCollide = true;
    CollisionPolygon = {{X, Y}, {X + 1, Y}, {X, Y + 1}, {X, Y}};
}

void TGameMouse::DoMove(float moveCount)
{
    // The base move runs first, so the cursor has the last word on X and Y.
    TSpriteEx::DoMove(moveCount);
    // The application keeps the cursor in the logical 800 x 600 picture.
    const TApplication& app = Application();
    SetX(static_cast<float>(app.CursorX()));
    SetY(static_cast<float>(app.CursorY()));
    if (!CollisionPolygon.empty()) CollisionPolygon[0] = {X, Y};
}
