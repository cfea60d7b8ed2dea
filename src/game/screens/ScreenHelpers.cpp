/*
 * Loads a one-way sprite path without letting an unreadable file stop the screen, draws a
 * full-screen picture and points a sprite engine at the game device's canvas and images.
 */
#include "game/screens/ScreenHelpers.h"

#include "engine/GfxSpriteDraw.h"
#include "engine/GfxSpriteEngine.h"
#include "engine/QVPaths.h"
#include "platform/Files.h"
#include "platform/GfxDevice.h"
#include "platform/Log.h"

#include <exception>

namespace qv {

void LoadScreenPath(TQVPath& path, const char* relative)
{
    try {
        path.LoadFromFile(DataPath(relative));
    } catch (const std::exception& e) {
        LogError(std::string("Path ") + relative + ": " + e.what());
        // Whatever count the failed load left is discarded; the dialog items test for 0 keys to
        // stay at full size.
        path.KeyCount = 0;
    }
    path.Looped = false;
}

void DrawScreenPicture(TGfxDevice& device, const char* image, int32_t alpha)
{
    DrawPattern(&device.Canvas(), device.Images().Image(image), 0, 0, 0, ColorQuadWhite(alpha), fxPatternDefault);
}

void SetUpScreenEngine(TSpriteEngine& engine, TGfxDevice* device)
{
    engine.Device = device;
    engine.Canvas = &device->Canvas();
    engine.Images = &device->Images();
    engine.CollisionShape = 3;
    engine.CanCollide = true;
    engine.MouseEvents = true;
}

} // namespace qv
