/*
 * Pins down the edge cases of number conversion, seeded random numbers and text parsing.
 * Out-of-range doubles saturate at the limits of the target type, while text that does not fit
 * yields no value at all. The tables pair each input with its exact result, so a new edge case is
 * one more row.
 */
#include "platform/Numbers.h"
#include "platform/Random.h"
#include "platform/Strings.h"

#include <gtest/gtest.h>
#include <limits>
#include <optional>

TEST(Numbers, RoundsHalvesToEvenAndTruncatesTowardZero)
{
    // A half goes to its even neighbour, so 2.5 gives 2 but 3.5 gives 4; -0.7 rounds to -1 yet
    // truncates to 0.
    struct Case {
        double v;
        int64_t round, trunc;
    } cases[] = {
        {2.5, 2, 2}, {3.5, 4, 3}, {-2.5, -2, -2}, {-3.5, -4, -3}, {0.49, 0, 0}, {-0.7, -1, 0}, {1e3 + 0.5, 1000, 1000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qv::Round(c.v), c.round) << c.v;
        EXPECT_EQ(qv::Trunc(c.v), c.trunc) << c.v;
    }
}

TEST(Numbers, NanAndInfinityConvertSafely)
{
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(qv::SafeToInt64(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(qv::SafeToInt64(inf), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(qv::SafeToInt64(-inf), std::numeric_limits<int64_t>::min());
    // 1e20 is beyond 64 bits as well, so the result must saturate at the 32-bit limit, not keep
    // the low bits of a wider one.
    EXPECT_EQ(qv::Round32(1e20), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(qv::Trunc32(-1e20), std::numeric_limits<int32_t>::min());
}

TEST(Random, IsRepeatableFromASeedAndStaysInRange)
{
    qv::TRandom a(42), b(42);
    for (int i = 0; i < 100; ++i) {
        const int32_t x = a.Random(8);
        EXPECT_EQ(x, b.Random(8));
        EXPECT_GE(x, 0);
        EXPECT_LT(x, 8);
        const double f = a.RandomFloat();
        // The value is dropped, but the call keeps b in step with a for the next round's
        // comparison.
        b.RandomFloat();
        EXPECT_GE(f, 0.0);
        EXPECT_LT(f, 1.0);
    }
    EXPECT_EQ(a.Random(0), 0);
}

TEST(Strings, CaseFoldsOnlyAsciiLetters)
{
    // The byte C9 must come back unchanged, even though some locales treat it as a capital letter.
    EXPECT_EQ(qv::LowerCase("Library_1 \xC9"), "library_1 \xC9");
    EXPECT_TRUE(qv::SameText("Memory20", "MEMORY20"));
    EXPECT_FALSE(qv::SameText("Memory20", "Memory2"));
    EXPECT_EQ(qv::Trim("  a b \t"), "a b");
}

TEST(Strings, IntegersAreTheWholeTextWithinThirtyTwoBits)
{
    const std::optional<int32_t> none;
    const int32_t min = std::numeric_limits<int32_t>::min(), max = std::numeric_limits<int32_t>::max();
    struct Case {
        const char* Text;
        // Hexadecimal digits are read as a 32-bit pattern, so $FFFFFFFF is -1; a minus goes before
        // the $ and negates, making -$10 equal -16.
        std::optional<int32_t> Decimal, WithHex; // without and with "$" hexadecimal
    } cases[] = {
        {"0", 0, 0},
        {"-17", -17, -17},
        {"+7", 7, 7},
        {"000000000042", 42, 42},
        {"2147483647", max, max},
        {"-2147483648", min, min},
        {"2147483648", none, none},
        {"-2147483649", none, none},
        {"99999999999999999999", none, none},
        {"", none, none},
        {"+", none, none},
        {"-", none, none},
        {"+-5", none, none},
        {"--5", none, none},
        {" 5", none, none},
        {"5 ", none, none},
        {"1.5", none, none},
        {"12a", none, none},
        {"0x10", none, none},
        {"$1F", none, 31},
        {"$ff", none, 255},
        {"$FFFFFFFF", none, -1},
        {"-$10", none, -16},
        {"-$80000000", none, min},
        {"$100000000", none, none},
        {"$", none, none},
        {"$-1", none, none},
        {"$g", none, none},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qv::ParseInt32(c.Text), c.Decimal) << '"' << c.Text << '"';
        EXPECT_EQ(qv::ParseInt32(c.Text, true), c.WithHex) << '"' << c.Text << "\" with hexadecimal";
    }
    // Leading zeros do not count against the width: these sixteen digits are accepted because the
    // value fits 32 bits.
    EXPECT_EQ(qv::ParseHex32("00000000DeadBeef"), 0xDEADBEEFu);
    EXPECT_EQ(qv::ParseHex32(""), std::nullopt);
}
