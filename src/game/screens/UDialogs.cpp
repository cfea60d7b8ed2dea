#include "game/screens/UDialogs.h"

#include "game/rooms/uPlayer.h"
#include "game/screens/ScreenNames.h"
#include "game/screens/UDialogsItems.h"
#include "game/screens/UDialogsText.h"
#include "game/shell/uGame.h"
#include "engine/GfxSpriteEngine.h"
#include "platform/Files.h"
#include "platform/GfxDevice.h"
#include "platform/Numbers.h"

#include <algorithm>

namespace {

// A colour channel of the file, 0..1, as the 0 or 1 a balloon takes: a value
// beyond the range would spill into the next channel of the packed colour.
int32_t Channel(float v) { return std::clamp(qv::Round32(v), 0, 1); }

} // namespace

TDialogsFramework::TDialogsFramework(TGfxDevice* device, TGame* game) : Game(game), Device(device)
{
    SpriteEngine = std::make_unique<TSpriteEngine>();
    SpriteEngine->Device = device;
    SpriteEngine->Canvas = &device->Canvas();
    SpriteEngine->Images = &device->Images();
    SpriteEngine->MouseEvents = false;
}

TDialogsFramework::~TDialogsFramework() = default;

TGfxNativeFont* TDialogsFramework::Font() const { return Device->Fonts().Font(qv::names::StoryFont); }

void TDialogsFramework::LoadDialog(const std::string& name)
{
    Clear();
    StartScene(qv::LoadDialogFile(qv::DataPath(std::string(qv::names::DialogFolder) + name)));
}

void TDialogsFramework::StartScene(const TDialogFile& scene)
{
    Clear();
    DialogFile = scene;
    FaceCount = static_cast<int32_t>(scene.Faces.size());
    BalloonCount = static_cast<int32_t>(scene.Balloons.size());
    Duration = 1.0f;
    for (const TDialogFace& f : scene.Faces) Duration = std::max(Duration, f.CloseTime);
    for (const TDialogs& b : scene.Balloons) Duration = std::max(Duration, b.CloseTime);

    // Equal Z: an item made later is drawn under the ones before it.
    for (const TDialogFace& f : scene.Faces)
        new TSpriteFace(SpriteEngine.get(), this, static_cast<float>(f.X), static_cast<float>(f.Y), f.Facing == 0,
                        f.OpenTime, f.CloseTime, f.FaceIndex);
    const std::string player = Game->Player->Name;
    for (const TDialogs& b : scene.Balloons)
        new TSpriteBallon(SpriteEngine.get(), this, static_cast<float>(b.X), static_cast<float>(b.Y), Channel(b.Blue),
                          Channel(b.Green), Channel(b.Red), 255, b.Facing == 0, b.OpenTime, b.CloseTime,
                          qv::PutPlayerName(b.Text, player));
    Clock = 0.0f;
}

void TDialogsFramework::Update(float moveCount)
{
    SpriteEngine->Move(moveCount);
    SpriteEngine->FreeDeadSprites();
    if (!WaitingForClick && Clock < Duration) Clock += static_cast<float>(TGame::TickSeconds);
    // A held button is read, not cleared: each later balloon resumes as soon as it is in.
    if (!Animating && !Closing && WaitingForClick && Game->MouseDown) Resume();
}

void TDialogsFramework::Draw()
{
    SpriteEngine->Draw();
    if (TGfxNativeFont* font = Font()) font->Spacing = -1;
}

void TDialogsFramework::Clear()
{
    Clock = 0.0f;
    Duration = 0.0f;
    // A scene cleared mid-way must leave nothing for the next one to wait on.
    WaitingForClick = false;
    ResumeTime = 0.0f;
    Animating = false;
    Closing = false;
    FaceCount = 0;
    BalloonCount = 0;
    DialogFile = {};
    for (TSprite* item : SpriteEngine->List()) item->Dead();
    SpriteEngine->FreeDeadSprites();
}

void TDialogsFramework::Resume()
{
    WaitingForClick = false;
    Clock = ResumeTime;
}
