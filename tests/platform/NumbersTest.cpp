/*
 * Pins down the edge cases of the number, random and string helpers: ties, values too large for
 * the target type, an empty range and bytes outside ASCII.
 */
#include "platform/Numbers.h"
#include "platform/Random.h"
#include "platform/Strings.h"

#include <gtest/gtest.h>
#include <limits>

TEST(Numbers, RoundsHalvesToEvenAndTruncatesTowardZero)
{
    // A tie goes to the even neighbour, so 2.5 gives 2 but 3.5 gives 4, and 1000.5 gives 1000.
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
    // 1e20 is beyond int64_t as well, so a plain cast to it before narrowing would already be
    // undefined.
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
        // The result is dropped on purpose: b must make the same calls as a, or the next Random(8)
        // would compare different places in the sequence.
        b.RandomFloat();
        EXPECT_GE(f, 0.0);
        EXPECT_LT(f, 1.0);
    }
    EXPECT_EQ(a.Random(0), 0);
}

TEST(Strings, CaseFoldsOnlyAsciiLetters)
{
    // The byte C9 is a capital letter in Latin-1, yet it has to pass through unchanged.
    EXPECT_EQ(qv::LowerCase("Library_1 \xC9"), "library_1 \xC9");
    EXPECT_TRUE(qv::SameText("Memory20", "MEMORY20"));
    EXPECT_FALSE(qv::SameText("Memory20", "Memory2"));
    EXPECT_EQ(qv::Trim("  a b \t"), "a b");
}
