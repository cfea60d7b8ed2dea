#pragma once
#include "DataSheets.h"

namespace qvdata {

// Paints one cell of the pop-up form skin, as a source entry describes it
// ("painter" and its parameters), in the palette's colours.
TPixels PaintSkinCell(const TSource& src, const json& cell, const TPalette& palette);

// Paints one particle picture: white shapes with soft alpha, tinted by the
// particle colours at drawing time.
TPixels PaintParticle(const TSource& src, const std::string& shape, int size);

} // namespace qvdata
