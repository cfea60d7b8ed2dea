#pragma once
#include "DataLayouts.h"
#include "DataSheets.h"
#include "QvData.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qvdata {

// One speech balloon of a scene's script.
struct TScriptLine {
    int LineNo = 0;      // in the script, for messages
    std::string Speaker; // as cast.json names the speaker
    std::string Side;    // "left" or "right"; empty: the speaker's own
    std::string Text;    // code page 1252
};

// A scene's script (content/dialogs/*.txt): one balloon a line, "Speaker:
// words" or "Speaker (side): words"; a line that starts with a blank goes on
// the one before, one that starts with # is a note. The words become code
// page 1252.
std::vector<TScriptLine> ReadScript(const TSource& src, const std::string& text);

// UTF-8 to code page 1252; a character the code page lacks is a data error.
std::string ToCp1252(const TSource& src, const std::string& utf8, int lineNo);

// The width of a text in the balloons' font at a letter spacing.
using TSpacedWidth = std::function<float(std::string_view text, int spacing)>;

// Every balloon, with any name a player may choose in place of "USER", fits
// the five lines the game wraps it into at either spacing the font may be
// left with, and its fifth line stops short of "Click to Continue".
void CheckBalloons(const TSource& src, const std::vector<TScriptLine>& lines, const TSpacedWidth& width);

// Writes Dialogs/<scene>.dlg for every script of Folder through the game's
// own writer, the balloons measured with the font the build wrote into Out.
// Every scene the game plays must be there.
void BuildStory(const fs::path& folder, const fs::path& out, const TLayoutNames& names);

// What the story, exam and calendar screens look up is in the built folder:
// images, sheets with their pattern lists and the patterns drawn by name,
// paths, the exam layout with its controls and handlers, and the sounds and
// music in the sound sources. A missing one stops the build naming the
// source that should hold it.
void CheckScreenNames(const fs::path& content, const fs::path& out, const TLayoutNames& names);

// The story, exam and calendar screens as the game lays them out, from a
// built folder, for the contact sheet.
std::vector<std::pair<std::string, TPixels>> RenderScreenViews(const fs::path& gameFolder);

} // namespace qvdata
