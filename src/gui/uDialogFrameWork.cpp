/*
 * Plays the opening animation of one named window. ShowForm places the window at zero scale and
 * resets the path state; each Update then advances that state and copies its angle, scale and
 * alpha to the window until the path goes inactive. The window is looked up by FormName on every
 * use, so no pointer to it outlives a call.
 */
#include "gui/uDialogFrameWork.h"

#include "platform/Files.h"
#include "platform/Numbers.h"
#include "gui/QVComponents.h"

#include <numbers>

TDialogFrameWork::TDialogFrameWork(TQVComponentEngine& gui, qv::TRandom& random, const TXParticleDevice* device,
                                   TDialogSoundPlayer playSound)
    : Gui(gui), Particles(std::make_unique<TXParticleSystem>(ParticleCapacity, random, device)),
      PlaySound(std::move(playSound))
{
    Path.LoadFromFile(qv::DataPath(PathFile));
    Path.Looped = false;
    Path.Reset(PathState);
    Particles->LoadDataFile(qv::DataPath(ParticleFile));
}

TQVComponent& TDialogFrameWork::Form()
{
    try {
        return *Gui.FindComponent(FormName);
    } catch (...) {
        // With both cleared, IsBusy turns false, so the next Update skips the lookup and a later
        // ShowForm is accepted.
        FormName.clear();
        Opening = false;
        throw;
    }
}

void TDialogFrameWork::ShowForm(const std::string& name)
{
    if (Opening) return;
    if (IsBusy()) CloseForm();
    FormName = name;
    TQVComponent& form = Form();
    Opening = true;
    Path.Reset(PathState);
    form.SetScale(0.0);
    form.Visible = true;
    // A form 300 wide gets Left 250, which centres it on x 400.
    form.SetLeft(qv::Round32(400.0 - form.Width / 2.0));
    form.SetTop(qv::Round32(300.0 - form.Height / 2.0));
    Particles->StartAt({400.0f, 300.0f});
    if (PlaySound) PlaySound(OpenSound, false);
}

void TDialogFrameWork::Update()
{
    const float dt = 1.0f / Speed;
    Path.Update(PathState, dt);
    if (PathState.Active && !FormName.empty()) {
        TQVComponent& form = Form();
        // The angle is rounded to whole degrees before it becomes radians: 89.8 gives 90, about
        // 1.571.
        form.SetAngle(static_cast<double>(qv::Round(PathState.Angle)) * std::numbers::pi / 180.0);
        form.SetScale(PathState.Scale);
        form.SetAlpha(PathState.Alpha * 255.0);
    }
    if (!PathState.Active && Opening) {
        // The window left the path: it stands upright, full size, opaque.
        if (!FormName.empty()) {
            TQVComponent& form = Form();
            form.SetAngle(0.0);
            form.SetScale(1.0);
            form.SetAlpha(255.0);
        }
        // FormName stays set, so IsBusy holds until CloseForm.
        Opening = false;
    }
    Particles->Update(dt);
}

void TDialogFrameWork::Draw() { Particles->Render(0, 0); }

void TDialogFrameWork::CloseForm()
{
    if (FormName.empty()) return;
    TQVComponent& form = Form();
    form.Visible = false;
    Opening = false;
    FormName.clear();
    if (PlaySound) PlaySound(CloseSound, false);
}
