/*
 * Keeps the settings file and plays the game's sounds and music. InitSound loads the effects and
 * the two long-lived sounds, Music and Ambient, and sets SoundAvailable last; the playing methods
 * do nothing until then. StartRoomMusic starts a room's ambience and the first track, after which
 * UpdateMusic, called each tick, moves on through PlayNextTrack. The current track's name lives in
 * Settings.
 */
#include "game/rooms/uLevel.h"
#include "game/rooms/uPlayer.h"
#include "game/shell/GameErrors.h"
#include "game/shell/GameMusic.h"
#include "game/shell/ShellNames.h"
#include "game/shell/uGame.h"
#include "engine/GameSound.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Strings.h"

namespace {

std::string MusicPath(const std::string& name) { return qv::DataPath(qv::names::MusicFolder + name).string(); }

} // namespace

// Only missing settings give false; any other result counts as read, and the constructor then sets
// no defaults.
bool TGame::LoadSettings() { return qv::ReadSettingsFile(Settings) != qv::TSettingsRead::Missing; }

void TGame::ConfirmOptions()
{
    ConfirmedOptions = {Settings.FullScreen, Settings.SFXVolume, Settings.MusicVolume};
}

bool TGame::SaveSettings()
{
    // Works on a copy, so the volumes being heard do not jump back. If music was confirmed at 60
    // and an open form has moved it to 80, the file gets 60 and play stays at 80.
    TGameSettings written = Settings;
    written.FullScreen = ConfirmedOptions.FullScreen;
    written.SFXVolume = ConfirmedOptions.SFXVolume;
    written.MusicVolume = ConfirmedOptions.MusicVolume;
    try {
        qv::WriteSettingsFile(written);
        return true;
    } catch (const std::exception& e) {
        // The game goes on with the settings in memory; the next save tries again.
        qv::WriteErrorLog(std::string("Settings not saved: ") + e.what());
        Notices.Add(qv::WriteFailedNotice(qv::SettingsNoticeName, e));
        return false;
    }
}

void TGame::InitSound()
{
    SoundSystem = std::make_unique<TSoundSystem>(*SoundLib);
    // Set before Initialize so that its messages reach the log too. Searching with rfind from
    // position 0 tests only the start of the text.
    SoundSystem->OnLog = [](const std::string& m) {
        // Loads and unloads are routine; anything else is a sound that failed.
        const bool routine = m.rfind("Sound loaded", 0) == 0 || m.rfind("Sound unloaded", 0) == 0;
        qv::Log(routine ? qv::LogLevel::Debug : qv::LogLevel::Warning, m);
    };
    // Stays false until the last effect is loaded, so an early return or an exception midway
    // leaves the game silent but running.
    SoundAvailable = false;
    try {
        if (SoundSystem->Initialize() <= 0) {
            qv::LogWarning("No sound: the sound library did not start");
            return;
        }
        const std::string menu = MusicPath(qv::names::MenuMusic);
        // Other tracks are later loaded into these same two objects, so the pointers are kept for
        // the whole run.
        Music = SoundSystem->LoadSound(menu, skSound2D, 0);
        Ambient = SoundSystem->LoadSound(menu, skSound2D, 0);
        for (const char* effect : qv::names::PreloadedEffects)
            SoundSystem->LoadSound(MusicPath(effect), skSound2D, 0);
        SoundAvailable = true;
    } catch (const std::exception& e) {
        qv::LogWarning(std::string("No sound: ") + e.what());
    }
}

void TGame::PlaySound(const std::string& name, bool loop)
{
    if (!SoundAvailable || Settings.SFXVolume <= 0) return;
    // Looks up by the lower-cased full path, so the case of the name does not matter. A sound that
    // is not found is skipped, not loaded.
    if (TSound* s = SoundSystem->FindSound(qv::LowerCase(MusicPath(name)))) s->Play(loop, Settings.SFXVolume);
}

void TGame::StopSound(const std::string& name)
{
    if (!SoundAvailable || Settings.SFXVolume <= 0) return;
    if (TSound* s = SoundSystem->FindSound(qv::LowerCase(MusicPath(name)))) s->Stop();
}

void TGame::PlayMusic(const std::string& name)
{
    if (!SoundAvailable || Settings.MusicVolume <= 0) return;
    Music->Stop();
    Music->LoadFromFile(MusicPath(name), skSound2D, 0);
    // Played once, not looped: UpdateMusic depends on the track ending to start the next.
    Music->Play(false, Settings.MusicVolume);
}

void TGame::PlayNextTrack(bool lowerCaseFirst)
{
    std::string next = qv::NextGameplayTrack(Settings.GetCurrentMusic());
    if (lowerCaseFirst && Settings.GetCurrentMusic().empty()) next = qv::LowerCase(next);
    // Stored before playing, because the next call works out its track from this name.
    Settings.SetCurrentMusic(next);
    PlayMusic(Settings.GetCurrentMusic());
}

void TGame::StartRoomMusic()
{
    if (!SoundAvailable || Settings.MusicVolume <= 0) return;
    const TLevelFramework& rooms = *Player->LevelFramework;
    // Rooms count from 1 but the array from 0: room 3 reads entry 2, and a Current outside 1 to 4,
    // such as 0, falls back to entry 0.
    const int32_t slot = rooms.Current >= 1 && rooms.Current <= 4 ? rooms.Current : 1;
    const int32_t index = Player->CurrentLevelProgress().Rooms[static_cast<size_t>(slot - 1)].RoomIndex;
    // A room without a loop leaves Ambient untouched.
    if (const char* loop = qv::AmbienceLoop(index)) {
        Ambient->LoadFromFile(MusicPath(loop), skSound2D, 0);
        Ambient->Play(true, Settings.MusicVolume);
    }
    // Outside the room and the mini-games only the ambience starts.
    if (State == gsRoom || State == gsMinigame1 || State == gsMinigame2) PlayNextTrack(true);
}

void TGame::UpdateMusic()
{
    if (!SoundAvailable || Settings.MusicVolume <= 0) return;
    if (State != gsRoom && State != gsMinigame1 && State != gsMinigame2) return;
    // Status 0 is taken as the track having ended; the silence is counted only from then on.
    if (Music->Status() != 0) return;
    // At 1/60 second a tick, the gap lasts about 300 ticks before the next track starts.
    if (MusicPause >= 5.0) {
        MusicPause = 0.0;
        PlayNextTrack(false);
    } else {
        MusicPause += TickSeconds;
    }
}
