#pragma once
#include "platform/GfxTypes.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// The fixed words of the game by resource identifier.
std::string LoadResString(int32_t id);

// The month pair of letter N (1..6) of a school year; empty for any other N.
std::string MonthPairName(int32_t n);
// "hh" + "h :" + "mm" + " min." for a time in seconds.
std::string FormatPlayTime(int32_t seconds);
// Word with its first ASCII letter upper-cased and one blank after it; empty
// for an empty word.
std::string CapitalizeWord(std::string_view word);
// The display name of an object's raw name: cut at digits and underscores,
// each word capitalised, joined by blanks.
std::string PrettyName(std::string_view name);

// A plural that an object text needs but the word list lacks.
class EPluralMissing : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// The scroll's text for Count objects still to find.
std::string CountedName(int32_t count, const std::string& singular, const std::string& plural);

// Left <= X < Right and Top <= Y < Bottom.
bool PointInRect(int32_t x, int32_t y, const TIntRect& r);
