// The program's icon for the desktop: the school's crest from the intro logo,
// painted at each size rather than scaled, so small icons stay sharp.
#include "DataScenes.h"
#include "QvData.h"

#include <algorithm>
#include <string>

namespace qvdata {

namespace {

struct TBounds {
    int Left, Top, Right, Bottom; // inclusive
};

// Where the crest painted at scale 1 with its top centre at (200, 200) sets
// any pixel: its gem and laurel reach past the nominal 130 x 136.
TBounds CrestBounds(const TPalette& palette)
{
    TPixels probe(400, 400);
    {
        TPainter c(probe);
        Crest(c, 200, 200, 1, palette);
    }
    TBounds b{probe.Width(), probe.Height(), -1, -1};
    for (int y = 0; y < probe.Height(); ++y)
        for (int x = 0; x < probe.Width(); ++x)
            if (probe.AlphaAt(x, y) > 0) {
                b.Left = std::min(b.Left, x);
                b.Right = std::max(b.Right, x);
                b.Top = std::min(b.Top, y);
                b.Bottom = std::max(b.Bottom, y);
            }
    return b;
}

} // namespace

void WriteIcons(const fs::path& content, const fs::path& folder)
{
    const TPalette palette = TPalette::Load(content / "palette.json");
    const TBounds b = CrestBounds(palette);
    const double w = b.Right - b.Left + 1, h = b.Bottom - b.Top + 1;
    for (const int size : IconSizes) {
        TPixels icon(size, size);
        {
            TPainter c(icon);
            const double scale = size * 0.96 / std::max(w, h);
            // The crest's box centred in the square.
            const double cx = size / 2.0 + (200 - (b.Left + w / 2)) * scale;
            const double top = size / 2.0 + (200 - (b.Top + h / 2)) * scale;
            Crest(c, cx, top, scale, palette);
        }
        const std::string edge = std::to_string(size);
        icon.SavePng(folder / (edge + "x" + edge) / "apps" / "quorvale.png");
    }
}

} // namespace qvdata
