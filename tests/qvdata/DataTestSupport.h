#pragma once
#include "platform/Files.h"
#include "platform/GfxFonts.h"
#include "platform/GfxImages.h"
#include "engine/MediaFonts.h"
#include "engine/MediaImages.h"
#include "engine/MediaSources.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qvdatatest {

// The program folder the build wrote (beside the quorvale binary).
inline std::filesystem::path GameDir()
{
    const char* d = std::getenv("QV_GAME_DIR");
    return d && *d ? std::filesystem::path(d) : std::filesystem::path(QV_BUILT_GAME_DIR);
}

inline std::filesystem::path ContentDir() { return QV_CONTENT_DIR; }

// The built folder's media descriptions as the game reads them at start-up,
// over the headless texture factory (which reads the PNG sizes). Names that
// fail to resolve are collected in Failed.
class TGameMedia {
protected:
    void LoadGameMedia()
    {
        Saved = qv::ProgramFolder();
        qv::SetProgramFolder(GameDir());
        Media.emplace("/quorvale.xml");
    }
    void RestoreProgramFolder() { qv::SetProgramFolder(Saved); }

    std::filesystem::path Saved;
    std::optional<qv::TDescribedMedia> Media;
};

} // namespace qvdatatest
