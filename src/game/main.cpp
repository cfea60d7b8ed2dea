// The entry routine: the application, the main form, and either the game's
// message loop or the dialog saying why the game cannot start.
#include "game/shell/GameErrors.h"
#include "game/shell/MainFm.h"
#include "game/shell/ufm_error.h"
#include "game/shell/ShellNames.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/SingleInstance.h"

#include <cstdio>
#include <optional>
#include <string>

namespace {

constexpr const char* AlreadyRunning =
    "Quorvale is already running. Only one copy can play at a time, so that neither saves over the other's progress.";

} // namespace

int main(int argc, char** argv)
{
    // The game shows its message boxes from a process of its own: this program again.
    if (const std::optional<int> box = qv::RunAsMessageBox(argc, argv)) return *box;
    // Before anything can write: a signal from now on closes the game as its
    // window's close button does, and a second copy on the same data folder
    // stops without touching it.
    TApplication::InstallQuitSignals();
    if (!qv::UserDataFolderUsable()) return 1;
    std::string why;
    switch (qv::LockFolder(qv::UserDataFolder(), why)) {
    case qv::TInstanceLock::Held: break;
    case qv::TInstanceLock::Busy:
        std::fprintf(stderr, "quorvale: %s\n", AlreadyRunning);
        qv::ShowMessageBox("Quorvale", AlreadyRunning, qv::TMessageBoxKind::Error);
        return 2;
    case qv::TInstanceLock::Unknown: qv::LogWarning("Not guarded against a second copy: " + why); break;
    }
    // The build's program folder holds the data beside the program; installed,
    // the data folder stands apart (bin/quorvale, share/quorvale/).
    const qv::fs::path installed = (qv::ProgramFolder() / QV_INSTALLED_DATA).lexically_normal();
    std::error_code ec;
    if (!qv::fs::exists(qv::DataPath(qv::names::MediaFile), ec) &&
        qv::fs::exists(qv::ResolvePath(installed, qv::names::MediaFile).value_or(qv::fs::path()), ec))
        qv::SetProgramFolder(installed);
    TApplication& app = Application();
    app.Title = "Quorvale";
    TMainForm form;
    app.CreateForm(form);
    if (form.Tag == 1) {
        Tfm_error dialog;
        dialog.ShowModal();
        return 1;
    }
    if (form.ExitStatus() != 0) return form.ExitStatus();
    app.Run(form);
    return form.ExitStatus();
}
