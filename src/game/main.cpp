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
    // The guard comes before the folder's checks, which may change its mode.
    qv::TInstanceGuard guard = qv::LockFolder(qv::UserDataFolder());
    if (guard.State == qv::TInstanceLock::Busy) {
        qv::LogInfo("Not started: " + guard.Why);
        std::fprintf(stderr, "quorvale: %s\n", AlreadyRunning);
        qv::ShowMessageBox("Quorvale", AlreadyRunning, qv::TMessageBoxKind::Error);
        return 2;
    }
    if (!qv::UserDataFolderUsable()) return 1;
    if (guard.State == qv::TInstanceLock::Unknown) {
        // Nothing would keep a second copy from saving over this one's progress.
        const std::string text = "Quorvale cannot make sure that it is the only copy playing on the folder " +
                                 qv::UserDataFolder().string() + ": " + guard.Why + ".";
        std::fprintf(stderr, "quorvale: %s\n", text.c_str());
        qv::ShowMessageBox("Quorvale", text, qv::TMessageBoxKind::Error);
        return 1;
    }
    if (!guard.Why.empty()) qv::LogWarning("Guarded against a second copy by one guard only: " + guard.Why);
    guard.KeepUntilExit();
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
