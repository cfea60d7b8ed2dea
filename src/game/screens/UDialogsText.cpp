#include "game/screens/UDialogsText.h"

namespace qv {

TBalloonLines WrapBalloonText(std::string_view text, const TTextWidth& width)
{
    TBalloonLines out;
    out.Lines[0] = std::string(text);
    size_t line = 1;
    size_t start = 0; // where the current line begins in Text
    for (size_t j = 0; j < text.size(); ++j) {
        std::string& current = out.Lines[line];
        current += text[j];
        if (width(current) <= BalloonLineWidth) continue;
        size_t k = j + 1;
        while (k > start && text[k - 1] != ' ') --k;
        if (k > start) {
            // Break after the blank at k - 1; the next line starts after it.
            current.resize(k - start);
            start = k;
        } else if (j > start) {
            // No blank in this line: the word is broken before the character
            // that made it too wide, rather than lines being cut to nothing.
            current.resize(j - start);
            start = j;
            out.Fits = false;
        } else {
            // One character wider than a line stays on its own.
            start = j + 1;
            out.Fits = false;
        }
        if (start >= text.size()) break;
        if (++line > static_cast<size_t>(BalloonLineCount)) {
            out.Fits = false;
            break;
        }
        j = start - 1;
    }
    return out;
}

std::string PutPlayerName(std::string_view text, std::string_view name)
{
    static constexpr std::string_view words[] = {"USER", "USUARIO"};
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        bool replaced = false;
        for (std::string_view w : words) {
            if (text.substr(i, w.size()) == w) {
                out += name;
                i += w.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) out += text[i++];
    }
    return out;
}

} // namespace qv
