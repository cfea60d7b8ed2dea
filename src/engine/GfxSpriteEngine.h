#pragma once
#include "engine/GfxSpriteEx.h"

#include <vector>

struct TAppMessage;
class TGfxCanvas;
class TGfxImages;
class TGfxDevice;

// The root of a scene's sprite tree: the view, the canvas and images its
// sprites draw with, the dead list, groups and selection, and the mouse
// dispatch to its top-level sprites through the application's message hook.
class TSpriteEngine : public TSprite {
public:
    // Installs this engine as the application's message hook.
    explicit TSpriteEngine(TSprite* parent = nullptr);
    // Takes the message hook out when this engine still holds it.
    ~TSpriteEngine() override;

    int32_t SpriteCount = 0; // sprites attached in this engine's tree
    int32_t DrawCount = 0;   // drawing hooks run since the last pass 1 began
    float ViewX = 0.0f;
    float ViewY = 0.0f;
    bool HasSelection = false;
    TGfxCanvas* Canvas = nullptr;
    TGfxImages* Images = nullptr;
    TGfxDevice* Device = nullptr;
    int32_t ViewWidth = 800;
    int32_t ViewHeight = 600;
    bool MouseEvents = false;

    // Sprites marked dead, in the order of marking.
    const std::vector<TSprite*>& DeadSprites() const { return FDeadSprites; }
    // Selected sprites in the order of selection.
    const std::vector<TSpriteEx*>& SelectedList() const { return FSelectedList; }
    int32_t GroupCount() const { return static_cast<int32_t>(FGroups.size()); }

    virtual void SetGroupCount(int32_t n);
    // The list of group I, none outside 0 .. GroupCount - 1.
    virtual const std::vector<TSpriteEx*>* GetGroup(int32_t i) const;
    void DeselectGroup(int32_t i);
    void ClearSelection();
    // Frees the dead sprites, the last marked first.
    void FreeDeadSprites();

    void Draw() override;
    // Passes 2 and 3 run twice per call.
    void Draw2() override;
    void Draw3() override;

    // The application's message hook: mouse messages to the top-level sprites.
    void HandleMouseMessage(const TAppMessage& msg, bool& handled);
    // Makes this engine the one that receives the mouse again.
    void InstallMessageHook();

private:
    friend class TSprite;
    friend class TSpriteEx;

    std::vector<TSprite*> FDeadSprites;
    std::vector<TSpriteEx*> FSelectedList;
    std::vector<std::vector<TSpriteEx*>> FGroups;
};
