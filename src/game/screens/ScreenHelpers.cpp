/*
 * Gives screens one shared way to load a movement path, draw a full-screen picture and set up a
 * sprite engine.
 */
#include "game/screens/ScreenHelpers.h"

#include "engine/GfxSpriteDraw.h"
#include "engine/GfxSpriteEngine.h"
#include "engine/QVPaths.h"
#include "platform/Files.h"
#include "platform/GfxDevice.h"

namespace qv {

void LoadScreenPath(TQVPath& path, const char* relative)
{
    path.LoadFromFile(DataPath(relative));
    // Set after loading, so it holds whatever the load did to it.
    path.Looped = false;
}

void DrawScreenPicture(TGfxDevice& device, const char* image, int32_t alpha)
{
    DrawPattern(&device.Canvas(), device.Images().Image(image), 0, 0, 0, ColorQuadWhite(alpha), fxPatternDefault);
}

void SetUpScreenEngine(TSpriteEngine& engine, TGfxDevice* device)
{
    // The engine keeps pointers to the device and its parts, so the device must outlive it.
    engine.Device = device;
    engine.Canvas = &device->Canvas();
    engine.Images = &device->Images();
    engine.CollisionShape = 3;
    engine.CanCollide = true;
    engine.MouseEvents = true;
}

} // namespace qv
