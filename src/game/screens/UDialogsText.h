#pragma once
// The text of a speech balloon: the player's name put in, and the word wrap
// into its five lines. Light on purpose: the data builder checks with it
// that every balloon of the story fits.
#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace qv {

// Wider lines are wrapped.
inline constexpr float BalloonLineWidth = 360.0f;
inline constexpr int BalloonLineCount = 5;

// Lines[0] holds the whole text, Lines[1] to Lines[5] the wrapped lines. A
// line breaks after the last blank before the character that made it too
// wide; the blank stays at the end of the line. Fits is false when the text
// needed more lines (the rest is dropped) or a word wider than a line (it is
// broken where it must).
struct TBalloonLines {
    std::array<std::string, BalloonLineCount + 1> Lines{};
    bool Fits = true;
};

using TTextWidth = std::function<float(std::string_view)>;

TBalloonLines WrapBalloonText(std::string_view text, const TTextWidth& width);

// Every "USER" and every "USUARIO" (case-sensitive) replaced by Name, in one
// pass from the left: the inserted name is never searched again.
std::string PutPlayerName(std::string_view text, std::string_view name);

} // namespace qv
