#pragma once
#include "engine/QVPaths.h"
#include "engine/XParticles.h"

#include <functional>
#include <memory>
#include <string>

class TQVComponentEngine;
class TQVComponent;

namespace qv {
class TRandom;
}

// Plays a sound of the game by file name; the game controller supplies it.
using TDialogSoundPlayer = std::function<void(const std::string& name, bool looped)>;

// Shows one window of the GUI at a time with the opening animation: centred,
// growing, turning and fading in along a path, with a particle burst and a
// sound; hides it again at once. Busy while a window is shown or opening.
class TDialogFrameWork {
public:
    static constexpr int32_t ParticleCapacity = 5000;
    static constexpr const char* PathFile = "paths\\dialogopen.qvpth";
    static constexpr const char* ParticleFile = "Particles\\OpenDialog.xml";
    static constexpr const char* OpenSound = "pop_up_message.ogg";
    static constexpr const char* CloseSound = "pop_up_message_disappears.ogg";

    // Reads the opening path and the particle burst from the program folder.
    TDialogFrameWork(TQVComponentEngine& gui, qv::TRandom& random, const TXParticleDevice* device,
                     TDialogSoundPlayer playSound);

    TQVComponentEngine& Gui;
    std::string FormName;
    TQVPathState PathState;
    TQVPath Path;
    std::unique_ptr<TXParticleSystem> Particles;
    bool Opening = false;
    // Ticks per second of the frame timer; one Update advances 1 / Speed seconds.
    float Speed = 60.0f;

    bool IsBusy() const { return !FormName.empty() || Opening; }
    void ShowForm(const std::string& name);
    void CloseForm();
    void SetFormName(const std::string& name) { FormName = name; }
    void SetOpening(bool value) { Opening = value; }
    void Update();
    void Draw();

private:
    TDialogSoundPlayer PlaySound;
    // The window named FormName; a failed lookup leaves the animator idle.
    TQVComponent& Form();
};
