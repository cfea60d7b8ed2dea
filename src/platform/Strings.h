#pragma once
#include <string>
#include <string_view>

namespace qv {

// Game text is code page 1252; only ASCII letters change case, as the game's
// own name comparisons expect.
std::string LowerCase(std::string_view s);
std::string UpperCase(std::string_view s);
bool SameText(std::string_view a, std::string_view b);
std::string Trim(std::string_view s);

} // namespace qv
