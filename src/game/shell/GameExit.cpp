// Ending the program: the menu's Quit, the window's close button and the
// desktop's SIGTERM or SIGINT all leave through one save.
#include "game/rooms/PlayerFile.h"
#include "game/rooms/uPlayer.h"
#include "game/shell/uGame.h"
#include "platform/Files.h"
#include "platform/Log.h"

namespace {

// What stands at a save's place; only a clean "does not exist" is none.
qv::fs::file_type SaveFileType(const qv::fs::path& path)
{
    std::error_code ec;
    const qv::fs::file_status status = qv::fs::symlink_status(path, ec);
    if (status.type() == qv::fs::file_type::not_found) return qv::fs::file_type::not_found;
    return ec ? qv::fs::file_type::unknown : status.type();
}

// The player erased that profile in this run and nothing has written it since.
bool ErasedAndGone(const TPlayer& player, const std::string& name)
{
    const auto path = qv::SaveFilePath(name);
    return path && player.SaveErased(name) && SaveFileType(*path) == qv::fs::file_type::not_found;
}

} // namespace

bool TGame::ProfileSaveDue() const
{
    if (!Player || Player->Name.empty()) return false;
    const auto path = qv::SaveFilePath(Player->Name);
    if (!path) return false;
    // Only a save that is cleanly not there, or one that reads back as a
    // profile, may be written: a damaged or unreachable one stays as it is,
    // and one the player erased is not made again on the way out.
    const qv::fs::file_type type = SaveFileType(*path);
    if (type == qv::fs::file_type::not_found) return !Player->SaveErased(Player->Name);
    if (type != qv::fs::file_type::regular) return false;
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
    // The next start asks who plays rather than bring an erased profile back
    // with a new game.
    if (Player && ErasedAndGone(*Player, Settings.GetPlayerName())) {
        qv::LogInfo("The settings name no player: " + Settings.GetPlayerName() + " was erased");
        Settings.SetPlayerName("");
    }
    SaveSettings();
}
