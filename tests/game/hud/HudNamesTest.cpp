// The names the HUD looks up, as the cauldron's, scroll's, cage's and
// gargoyle's descriptions give them: the header that the HUD, its tests and
// the data builder share is held to this table.
#include "game/hud/HudNames.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace n = qv::names;

namespace {

// Copies a header array into a set, so the comparisons below ignore order while a missing or an
// extra name still fails. N is deduced, so a list can grow without an edit here. Each entry
// becomes a std::string and so must not be null, and a name listed twice counts once.
template <size_t N>
std::set<std::string> Names(const std::array<const char*, N>& list)
{
    return {list.begin(), list.end()};
}

} // namespace

TEST(HudNames, AreTheNamesOfTheCauldronScrollCageAndGargoyle)
{
    // Each row sets the header's constant against a literal typed out here, so an edit to either
    // side alone shows up. Spelling and case must agree exactly, whatever the language or style of
    // the name.
    const std::pair<const char*, const char*> names[] = {
        // The cauldron.
        {n::GuiObjects, "GuiObjects"},
        {n::CauldronStone, "backpedra"},
        {n::CauldronBody, "cauldron"},
        {n::CauldronFront, "cauldron_front"},
        {n::Firewood[0], "lenha_0"},
        {n::Firewood[1], "lenha_1"},
        {n::Firewood[2], "lenha_2"},
        {n::Firewood[3], "lenha_3"},
        {n::Liquids, "Liquids"},
        {n::SplashFrames[0], "cauldron_splash1"},
        {n::SplashFrames[1], "cauldron_splash2"},
        {n::SplashFrames[2], "cauldron_splash3"},
        {n::SplashFrames[3], "cauldron_splash4"},
        {n::MinigameButtons, "minigamebuttons"},
        {n::TimerBase, "Timer_Base"},
        {n::TimerBar, "Timer_Barra"},
        {n::CauldronFire, "Particles\\Fire.xml"},
        {n::CauldronSmoke, "Particles\\CalderonSmoke.xml"},
        // The scroll.
        {n::ScrollTop, "scroll_up"},
        {n::ScrollBottom, "scroll_down"},
        {n::ScrollGlow, "glowgeral"},
        {n::ScrollFont, "Memory12"},
        {n::ScrollOverrideFile, "objects.txt"},
        // The cage and its fairies.
        {n::Cage, "Cage"},
        {n::CageBack, "cage_back"},
        {n::CageFront, "cage_front"},
        {n::Fairies, "Fairies"},
        {n::FairyHalo, "Fairie-Glow"},
        {n::FairySparks, "Particles\\fairie-spark.xml"},
        // The gargoyle.
        {n::Gargoyle, "gargoyle"},
        {n::GargoyleTurnLast, "gargoyle_turn0000"},
        {n::GargoyleWater, "Particles\\Water.xml"},
        // Sounds.
        {n::SplashSound, "splash.ogg"},
        {n::WhooshSound, "item_found_whoosh.ogg"},
        {n::LetterFallsSound, "mini_game2_letter_falls.ogg"},
        {n::LetterInCauldronSound, "mini_game_letter_in_cauldron.ogg"},
        {n::FairyClickSound, "click_on_fairy.ogg"},
        {n::FairyFlightSound, "fairy_flying_hint_used.ogg"},
        {n::FairyCageLoop, "fairy_in_cage_loop.ogg"},
        {n::GargoyleSound, "gargoyle.ogg"},
    };
    // Compares the characters, since == on two const char pointers would only compare addresses.
    // EXPECT rather than ASSERT lets one run report every row that differs.
    for (const auto& [header, part] : names) EXPECT_STREQ(header, part);

    // Frame runs: the first pattern and how many follow it.
    const struct {
        n::THudFrameRun run;
        const char* first;
        int32_t count;
    } runs[] = {
        {n::LiquidRuns[0], "liquid-stop", 1},       {n::LiquidRuns[1], "liq-low00", 5},
        {n::LiquidRuns[2], "liq-med00", 7},         {n::LiquidRuns[3], "liq-high00", 6},
        {n::GargoyleFly, "gargoyle_fly0007", 8},    {n::GargoyleShoot, "gargoyle_shoot0007", 8},
        {n::GargoyleTurn, "gargoyle_turn0007", 8},
    };
    // Checks a run's first pattern and its count together, as a change to either alone would
    // select other frames.
    for (const auto& r : runs) {
        EXPECT_STREQ(r.run.First, r.first);
        // The pattern name is added to the message because three rows share the count 8, and the
        // number alone would not tell them apart.
        EXPECT_EQ(r.run.Count, r.count) << r.first;
    }
    EXPECT_EQ(n::TimerBarWidth, 110);
    EXPECT_EQ(n::CageDoorFirst, 2) << "the door opens from frame 2";
    EXPECT_EQ(n::CageDoorLast, 7) << "and closes back from frame 7";
    EXPECT_EQ(n::FairyFirstCell, 1);
    EXPECT_EQ(n::FairyCells, 8);

    // What the data builder is asked for.
    EXPECT_EQ(Names(n::HudImages), (std::set<std::string>{"GuiObjects", "Liquids", "minigamebuttons", "Cage", "Fairies",
                                                          "Fairie-Glow", "gargoyle"}));
    // This image has its own list and is absent from HudImages above; moving it there would fail
    // both checks.
    EXPECT_EQ(Names(n::HudImagesOnly), (std::set<std::string>{"glowgeral"}));
    // These are the names of HudImages without "Fairies" and "Fairie-Glow", so an image added to
    // one list is not automatically expected in the other.
    EXPECT_EQ(Names(n::HudPatternLists),
              (std::set<std::string>{"GuiObjects", "Liquids", "minigamebuttons", "Cage", "gargoyle"}));
    EXPECT_EQ(Names(n::HudFonts), (std::set<std::string>{"Memory12"}));
    EXPECT_EQ(Names(n::HudParticles), (std::set<std::string>{"Particles\\Fire.xml", "Particles\\CalderonSmoke.xml",
                                                             "Particles\\fairie-spark.xml", "Particles\\Water.xml"}));
    // The same eight files as the sound rows of the table above. A new sound constant needs a row
    // there and an entry in this set.
    EXPECT_EQ(Names(n::HudSounds),
              (std::set<std::string>{"splash.ogg", "item_found_whoosh.ogg", "mini_game2_letter_falls.ogg",
                                     "mini_game_letter_in_cauldron.ogg", "click_on_fairy.ogg",
                                     "fairy_flying_hint_used.ogg", "fairy_in_cage_loop.ogg", "gargoyle.ogg"}));
    // The stone, the cauldron with its front, four pieces of firewood and the two scroll ends make
    // nine patterns. The splash frames are not among them, and adding one to the header's list
    // would fail here.
    EXPECT_EQ(Names(n::GuiObjectsPatterns),
              (std::set<std::string>{"backpedra", "cauldron", "cauldron_front", "lenha_0", "lenha_1", "lenha_2",
                                     "lenha_3", "scroll_up", "scroll_down"}));
}
