#pragma once
#include "QvData.h"

#include <string>
#include <vector>

namespace qvdata {

// One list of names the game looks up in the program folder, and what they
// are for (said when one is missing).
struct TNeededNames {
    enum TKind {
        Image, // a uid of the media description, its texture files present
        Font,  // a font uid of the media description, its glyph image present
        File,  // Prefix + name + Suffix, as the game writes the path
        Sound, // a File the sound step writes: checked only when it ran
    };
    std::string What;
    TKind Kind = File;
    std::vector<std::string> Names;
    std::string Prefix, Suffix;
};

// Every name each area of the game looks up; an area adds its lists here.
const std::vector<TNeededNames>& GameNeeds();

// Looks every name up in a built program folder the way the game does
// (through its media readers and its file resolver, without regard to case)
// and stops at the first one missing, naming it, what it is for and where it
// was looked for.
void CheckBuiltNames(const fs::path& folder, const std::vector<TNeededNames>& needs, bool soundsBuilt);

} // namespace qvdata
