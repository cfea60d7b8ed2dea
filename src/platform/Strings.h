#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// Game text is code page 1252; only ASCII letters change case, as the game's
// own name comparisons expect.
std::string LowerCase(std::string_view s);
std::string UpperCase(std::string_view s);
bool SameText(std::string_view a, std::string_view b);
std::string Trim(std::string_view s);

// Numbers in text. The whole text is the number: callers trim what they allow
// around it. None for anything else.
// Up to 32 bits of hexadecimal digits, either case.
std::optional<uint32_t> ParseHex32(std::string_view digits);
// An optional sign and decimal digits, within the 32-bit range. With
// DollarHex, "$" and hexadecimal digits may stand for the digits; their 32
// bits are the value ("$FFFFFFFF" is -1, "-$10" is -16).
std::optional<int32_t> ParseInt32(std::string_view text, bool dollarHex = false);

} // namespace qv
