/*
 * Builds the short texts shown to the player from a table of numbered strings. The month, time and
 * count functions fetch their words through LoadResString, two of them by computing the
 * identifier, so the numbering of those entries must stay contiguous. Object names are formed
 * separately, by splitting a raw name into capitalised words.
 */
#include "game/shell/GameText.h"

std::string LoadResString(int32_t id)
{
    switch (id) {
    case 65264: return "h :";
    case 65265: return " min.";
    case 65266: return "min ";
    case 65267: return " sec.";
    case 65268: return "Jan-Feb";
    case 65269: return "Mar-Apr";
    case 65270: return "May-Jun";
    case 65271: return "Jul-Aug";
    case 65272: return "Sep-Oct";
    case 65273: return "Nov-Dec";
    case 65281: return "Click to Continue. . .";
    case 65283: return "You are at level ";
    case 65284: return " of year ";
    case 65285: return "";
    case 65286: return "Congratulations! You Have Been Graduated!";
    case 65287: return "Completed in ";
    case 65291: return "Two ";
    case 65292: return "Three ";
    case 65293: return "Four ";
    case 65294: return "Five ";
    case 65295: return "Six ";
    default: return {};
    }
}

std::string MonthPairName(int32_t n)
{
    if (n < 1 || n > 6) return {};
    // N = 1 gives 65268, "Jan-Feb"; N = 6 gives 65273, "Nov-Dec".
    return LoadResString(65267 + n);
}

std::string FormatPlayTime(int32_t seconds)
{
    const int32_t hours = seconds / 3600;
    // Whole minutes less those in full hours; leftover seconds are dropped. 3725 gives 62 - 60 =
    // 2, so "01h :02 min.".
    const int32_t minutes = seconds / 60 - hours * 60;
    auto two = [](int32_t v) {
        std::string s = std::to_string(v);
        return s.size() == 1 ? "0" + s : s;
    };
    return two(hours) + LoadResString(65264) + two(minutes) + LoadResString(65265);
}

std::string CapitalizeWord(std::string_view word)
{
    if (word.empty()) return {};
    std::string s(word);
    if (s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s + " ";
}

std::string PrettyName(std::string_view name)
{
    std::string result, word;
    for (char c : name) {
        if ((c >= '0' && c <= '9') || c == '_') {
            // An empty word adds nothing, so runs of separators leave no double blanks:
            // "old__key2" becomes "Old Key".
            result += CapitalizeWord(word);
            word.clear();
        } else {
            word += c;
        }
    }
    result += CapitalizeWord(word);
    while (!result.empty() && result.back() == ' ') result.pop_back();
    return result;
}

std::string CountedName(int32_t count, const std::string& singular, const std::string& plural)
{
    std::string s;
    // Count 2 gives 65291, "Two "; above 6 the plural stands without a number word.
    if (count >= 2 && count <= 6) s = LoadResString(65289 + count);
    // A count of 0 also takes the plural, but does not throw when it is empty.
    if (count > 1 && plural.empty()) throw EPluralMissing("Plural Missing for Object " + singular);
    return s + (count == 1 ? singular : plural);
}

bool PointInRect(int32_t x, int32_t y, const TIntRect& r)
{
    return r.Left <= x && x < r.Right && r.Top <= y && y < r.Bottom;
}
