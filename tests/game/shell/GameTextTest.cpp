/*
 * Checks the functions that turn raw names, seconds, counts and month numbers into the text a
 * player reads, and the test for a point in a rectangle. Each is called directly with tables of
 * inputs, including empty, zero and out-of-range ones, so no game is started.
 */
#include "game/shell/GameText.h"

#include <gtest/gtest.h>

TEST(GameText, PrettyNameCutsAtDigitsAndUnderscores)
{
    // Digits and underscores end a word, and each word gets a capital and one space before it,
    // however many separators stood there. A space is no cut: "crystal ball" keeps its small b.
    const std::pair<const char*, const char*> cases[] = {
        {"old_book_02", "Old Book"}, {"candle", "Candle"},          {"red__apple", "Red Apple"},
        {"12_34", ""},               {"magic Wand", "Magic Wand"},  {"feather3", "Feather"},
        {"_wand_", "Wand"},          {"crystal ball", "Crystal ball"}, {"", ""},
    };
    for (const auto& [raw, pretty] : cases) EXPECT_EQ(PrettyName(raw), pretty) << raw;
}

TEST(GameText, FormatPlayTimeShowsHoursAndMinutes)
{
    // Seconds are dropped, not rounded: 3725 is 1 h, 2 min and 5 s. Hours take at least two digits
    // and grow when needed, as 360000 / 3600 = 100 shows.
    const std::pair<int32_t, const char*> cases[] = {
        {3725, "01h :02 min."}, {59, "00h :00 min."},   {3600, "01h :00 min."},
        {0, "00h :00 min."},    {360000, "100h :00 min."}, {36000 + 59 * 60 + 59, "10h :59 min."},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(FormatPlayTime(seconds), text) << seconds;
}

TEST(GameText, CountedNameUsesTheNumberWordsUpToSix)
{
    const std::pair<int32_t, const char*> cases[] = {
        {1, "book"}, {2, "Two books"}, {3, "Three books"}, {6, "Six books"}, {7, "books"}, {9, "books"}, {0, "books"},
        {-1, "books"},
    };
    for (const auto& [count, text] : cases) EXPECT_EQ(CountedName(count, "book", "books"), text) << count;
    // A count that needs the plural throws when the plural is empty, and the message names the
    // object.
    try {
        CountedName(2, "book", "");
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Plural Missing for Object book");
    }
    EXPECT_EQ(CountedName(1, "book", ""), "book") << "one needs no plural";
}

TEST(GameText, MonthPairsAndRectangles)
{
    // The pairs count from 1 to 6. The numbers on both sides, 0 and 7, give an empty text.
    const char* months[] = {"", "Jan-Feb", "Mar-Apr", "May-Jun", "Jul-Aug", "Sep-Oct", "Nov-Dec", ""};
    for (int32_t n = 0; n <= 7; ++n) EXPECT_EQ(MonthPairName(n), months[n]) << n;

    // Left, top, right, bottom. Left and top belong to the rectangle, so x runs from 10 to 29 and
    // y from 20 to 39.
    const TIntRect r{10, 20, 30, 40};
    EXPECT_TRUE(PointInRect(10, 20, r));
    EXPECT_TRUE(PointInRect(29, 39, r));
    EXPECT_FALSE(PointInRect(30, 20, r)) << "the right edge is outside";
    EXPECT_FALSE(PointInRect(10, 40, r)) << "the bottom edge is outside";
    EXPECT_FALSE(PointInRect(9, 25, r));
}
