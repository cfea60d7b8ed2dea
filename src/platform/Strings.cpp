/*
 * Case folding, trimming and number parsing over string views, with no locale and no shared state.
 * ParseInt32 takes the sign off, then hands "$" text to ParseHex32 or reads decimal digits itself.
 * Both parsers give nullopt rather than a partial value.
 */
#include "platform/Strings.h"

namespace qv {

std::string LowerCase(std::string_view s)
{
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

std::string UpperCase(std::string_view s)
{
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return r;
}

bool SameText(std::string_view a, std::string_view b)
{
    // Folding never changes a length, so unequal sizes settle the answer before the byte loop.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string Trim(std::string_view s)
{
    // Blanks and control characters, as the class library's Trim.
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    // Text of blanks alone ends with b == e and gives an empty string.
    return std::string(s.substr(b, e - b));
}

std::optional<uint32_t> ParseHex32(std::string_view digits)
{
    // Without this an empty text would read as 0, and so would a lone "$" in ParseInt32.
    if (digits.empty()) return std::nullopt;
    uint64_t v = 0;
    for (char c : digits) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return std::nullopt;
        v = v * 16 + static_cast<uint64_t>(d);
        // Tested after each digit, so v * 16 + 15 cannot overflow 64 bits. Leading zeros are not
        // limited.
        if (v > 0xFFFFFFFFull) return std::nullopt;
    }
    return static_cast<uint32_t>(v);
}

std::optional<int32_t> ParseInt32(std::string_view text, bool dollarHex)
{
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    uint32_t bits;
    if (dollarHex && !text.empty() && text[0] == '$') {
        const auto hex = ParseHex32(text.substr(1));
        if (!hex) return std::nullopt;
        bits = *hex;
    } else {
        // Reached by "" and by a lone sign.
        if (text.empty()) return std::nullopt;
        // The negative side reaches one further: "-2147483648" passes, "2147483648" does not.
        const uint64_t limit = negative ? 2147483648ull : 2147483647ull;
        uint64_t v = 0;
        for (char c : text) {
            if (c < '0' || c > '9') return std::nullopt;
            v = v * 10 + static_cast<uint64_t>(c - '0');
            if (v > limit) return std::nullopt;
        }
        bits = static_cast<uint32_t>(v);
    }
    // Negated in 32 bits, so "-$80000000" and "-2147483648" both reach the minimum.
    return static_cast<int32_t>(negative ? 0u - bits : bits);
}

} // namespace qv
