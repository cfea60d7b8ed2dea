#pragma once
// The rooms of the sample data: each room's painted background, its object
// sheet with the room pattern file, its level file, the word list of every
// findable kind, and the decorations some rooms draw (torches, the gnome, the
// astronomy sky and window frame, the shine of a found object).
#include "DataSheets.h"
#include "QvData.h"

#include "platform/GfxTypes.h"

#include <string>
#include <utility>
#include <vector>

namespace qvdata {

struct TRoomImage {
    std::string Uid;
    std::string Texture; // below the program folder
};

struct TRoomsResult {
    std::vector<TRoomImage> Images;  // for the media description, group "rooms"
    std::vector<TPicture> Pictures;  // the decorations, for the contact sheet
};

// Builds every room of Content/rooms into Out. Rooms are painted on several
// threads. A source that breaks a rule stops the build with an EDataError
// naming the room's source and the rule.
TRoomsResult BuildRooms(const fs::path& content, const fs::path& out, const TPalette& palette);

// Each room as it looks when entered, read back from the built files with
// the game's readers, with every object's hit polygon drawn over it:
// findable ones in gold, decoys in blue, matches in red.
std::vector<std::pair<std::string, TPixels>> RenderRoomViews(const fs::path& gameFolder);

// The hit polygon of a picture: its outline (where alpha is solid), at most
// MaxPoints corners on the pixel grid, each inside 0..Width x 0..Height.
// Parts of the picture close together are taken as one shape. Empty for a
// picture without a solid pixel.
std::vector<TPoint2> TraceOutline(const TPixels& picture, int maxPoints);

// Pixels of Picture placed at (X, Y) whose alpha is at least Threshold.
bool SolidAt(const TPixels& picture, int x, int y, int threshold);

} // namespace qvdata
