#pragma once
// The pictures of the room decorations and the few objects no emoji shows.
#include "DataRoomsScene.h"

#include <map>
#include <string>

namespace qvdata::rooms {

// Every picture of "animatedobjects" by pattern name: the torches of the
// ballroom, the zodiac temple and the music hall, and the forest gnome
// facing left and right. Each torch's flame point (where the game starts the
// room's fire) lies on its bowl's rim.
std::vector<TSheetCell> PaintAnimatedObjects(const TPalette& pal);

// The rays behind a found object: white on transparent, drawn added and
// tinted, 180 x 200 with the centre at (90, 100).
TPixels PaintFoundShine();

// A wooden match, Length pixels long, upright with the head at the top.
TPixels PaintMatch(double length);

// The astronomy room's sky: one seamless strip Width wide that the room
// scrolls and wraps, with stars, the band of the galaxy and a moon.
TPixels PaintScrollingSky(const TSource& src, const json& sky, const TPalette& pal, int width, int height);

} // namespace qvdata::rooms
