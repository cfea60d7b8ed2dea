// Ending the program: the menu's Quit, the window's close button and the
// desktop's SIGTERM or SIGINT all leave through one save.
#include "game/rooms/PlayerFile.h"
#include "game/rooms/uPlayer.h"
#include "game/shell/uGame.h"
#include "platform/Files.h"
#include "platform/Log.h"

bool TGame::ProfileSaveDue() const
{
    if (!Player || Player->Name.empty()) return false;
    const auto path = qv::SaveFilePath(Player->Name);
    if (!path) return false;
    std::error_code ec;
    const qv::fs::file_status status = qv::fs::symlink_status(*path, ec);
    // Only a save that is cleanly not there, or one that reads back as a
    // profile, may be written: a damaged or unreachable one stays as it is.
    if (status.type() == qv::fs::file_type::not_found) return true;
    if (ec || status.type() != qv::fs::file_type::regular) return false;
    const auto bytes = qv::ReadFile(*path);
    if (!bytes) return false;
    try {
        qv::SaveFromBytes(*bytes);
    } catch (const std::exception&) {
        return false;
    }
    return *bytes != qv::SaveToBytes(Player->ToSaveRecord());
}

void TGame::SaveOnExit()
{
    qv::LogInfo("The game ends");
    try {
        if (ProfileSaveDue()) Player->SaveToFile();
    } catch (const std::exception& e) {
        qv::LogError(std::string("Progress not saved on the way out: ") + e.what());
    }
    SaveSettings();
}
