// Character shop through the real scene: stepping, buying, confirming, and the look in the level.
#include <gtest/gtest.h>

#include "content/menus/CharacterLooks.h"
#include "engine/platform/Settings.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/StaticClass.h"
#include "tests/support/MenuScene.h"

using testing_support::MenuScene;

namespace {

// The character screen, opened with a given purse and owned count. Characters are counted from 0
// in these helpers, while the scene's objects are numbered from 1. Both values go into the store
// before the main menu loads, so the scene starts out from them.
struct Shop : MenuScene {
    Shop(int cash, int owned) : MenuScene("record", false)
    {
        runtime().settings().setInt("CurrentCash", cash);
        runtime().settings().setInt("CharactersUnlocked", owned);
        load("MainMenu");
        click("Play");
    }
    // Gives the index of the character on show, or -1 when none is. Two previews at once fail the
    // test here, whichever case asked.
    int showing()
    {
        int found = -1;
        for (int i = 0; i < 3; ++i)
            if (shown("characterPreview/Character" + std::to_string(i + 1))) {
                EXPECT_EQ(found, -1) << "more than one character shown";
                found = i;
            }
        return found;
    }
    // The screen shows its Next button just when the character on show may be taken into the game.
    bool canConfirm() { return shown("Canvas/characterScreen/Next"); }
    // True while any of the first three children of the character's card is switched on.
    // activeSelf looks at the child's own switch, so the answer does not hang on whether its
    // parents are visible.
    bool widgetsShown(int character)
    {
        const auto& kids = object("Canvas/characterScreen/ShopPanel/CharacterProperties" + std::to_string(character + 1))
                               .children();
        return kids[0]->activeSelf() || kids[1]->activeSelf() || kids[2]->activeSelf();
    }
    void buy(int id) { click("Buy" + std::to_string(id)); }
};

} // namespace

// With an owned count of 0 the first character is still free to use, so it has no purchase widgets
// and can be confirmed at once.
TEST(CharacterShop, FirstRunShowsTheFreeRobotAndANoticeForCoinsItCannotPay)
{
    Shop f(0, 0);
    EXPECT_EQ(f.showing(), 0);
    EXPECT_TRUE(f.canConfirm());
    EXPECT_FALSE(f.widgetsShown(0));
    EXPECT_TRUE(f.widgetsShown(1));
    EXPECT_EQ(f.object("Canvas/characterScreen/ShopPanel/coins").getComponent<engine::Text>()->text(), "0");
    f.click("NextCharacter");
    EXPECT_EQ(f.showing(), 1);
    EXPECT_FALSE(f.canConfirm());
    uint32_t clicks = f.clicks();
    f.buy(1);
    EXPECT_EQ(f.clicks(), clicks + 1);
    EXPECT_TRUE(f.shown("Canvas/characterScreen/lowCoins"));
    EXPECT_EQ(f.logCount("Low Cash"), 1u);
    EXPECT_EQ(f.logCount("视频加钱"), 1u);
    // A purchase that fails for lack of coins also turns to the host, and it leaves the owned
    // count alone.
    EXPECT_EQ(f.hostCalls().back(), "AddCoin");
    EXPECT_EQ(f.stored("CharactersUnlocked"), 0);
    // The notice must still be up after 118 frames and gone after 121. That brackets 120 frames,
    // two seconds at 60 frames a second, with a little slack on both sides.
    f.frame(118);
    EXPECT_TRUE(f.shown("Canvas/characterScreen/lowCoins"));
    f.frame(3);
    EXPECT_FALSE(f.shown("Canvas/characterScreen/lowCoins"));
}

TEST(CharacterShop, PurchasesPayTheirPriceAndRaiseTheOwnedCount)
{
    // Id 1 costs 500 and id 2 costs 1000. A purchase raises the owned count to id + 1 but never
    // lowers it: 1200 coins buying id 2 leave 200 and a count of 3, while id 1 bought at a count
    // of 3 keeps the 3. Having exactly the price is enough, and one coin less is not. Id 3 is past
    // the last character, so no coins are taken, though the notice still appears.
    const struct {
        int cash, owned, id;
        int cashAfter, ownedAfter;
        bool bought;
    } cases[] = {
        {1200, 0, 2, 200, 3, true}, {600, 0, 1, 100, 2, true},   {500, 0, 1, 0, 2, true},
        {499, 0, 1, 499, 0, false}, {999, 2, 2, 999, 2, false},  {1000, 2, 2, 0, 3, true},
        {2000, 3, 1, 1500, 3, true}, // the widgets are what keep an owned one from being sold again
        {5000, 0, 3, 5000, 0, false},
    };
    for (const auto& c : cases) {
        Shop f(c.cash, c.owned);
        // Called directly and not through a button, since the table also tries an owned character,
        // whose widgets are hidden, and an id past the last one.
        f.shop().OnBuy(c.id);
        EXPECT_EQ(f.stored("CurrentCash"), c.cashAfter) << c.cash << " buys " << c.id;
        EXPECT_EQ(f.stored("CharactersUnlocked"), c.ownedAfter) << c.cash << " buys " << c.id;
        EXPECT_EQ(f.shown("Canvas/characterScreen/lowCoins"), !c.bought) << c.cash << " buys " << c.id;
        // Card 0 never offers a purchase, hence the floor of 1. With a count of 2 only card 2
        // keeps its widgets; with 0 both card 1 and card 2 do.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(f.widgetsShown(i), i >= std::max(1, c.ownedAfter)) << c.cash << " buys " << c.id << ", card " << i;
        // The coin text is read after a frame has passed, unlike the store, the notice and the
        // widgets, which are checked straight after the purchase.
        f.frame();
        EXPECT_EQ(f.object("Canvas/characterScreen/ShopPanel/coins").getComponent<engine::Text>()->text(),
                  std::to_string(c.cashAfter));
    }
}

// Ownership is a single count and not a set, so paying for the third character also unlocks the
// second. One trip round the ring checks all three.
TEST(CharacterShop, BuyingTheThirdFirstMakesBothConfirmable)
{
    Shop f(1200, 0);
    f.buy(2);
    for (int expected : {1, 2, 0}) {
        f.click("NextCharacter");
        EXPECT_EQ(f.showing(), expected);
        EXPECT_TRUE(f.canConfirm()) << expected;
    }
}

// Stepping back from the first character wraps to the third. Buying the second then raises the
// count to 2, which covers indices 0 and 1 but not the 2 on show, so Next must stay hidden until
// the player steps to the one that was bought.
TEST(CharacterShop, BuyingAnotherCharacterDoesNotConfirmTheOneShown)
{
    Shop f(600, 0);
    f.click("PreviousCharacter");
    ASSERT_EQ(f.showing(), 2);
    f.buy(1);
    EXPECT_EQ(f.stored("CharactersUnlocked"), 2);
    EXPECT_FALSE(f.canConfirm());
    f.click("PreviousCharacter");
    EXPECT_EQ(f.showing(), 1);
    EXPECT_TRUE(f.canConfirm());
}

TEST(CharacterShop, StepsRoundTheRingBothWays)
{
    // A character can be confirmed when its index is below the owned count, with the first one
    // always allowed. At a count of 2, stepping forward shows 1, 2 and 0, which gives yes, no and
    // yes.
    const struct {
        const char* button;
        int owned;
        std::vector<int> shows;
        std::vector<bool> confirm;
    } cases[] = {
        {"NextCharacter", 0, {1, 2, 0}, {false, false, true}},
        {"NextCharacter", 2, {1, 2, 0}, {true, false, true}},
        {"PreviousCharacter", 0, {2, 1, 0}, {false, false, true}},
        {"PreviousCharacter", 3, {2, 1, 0}, {true, true, true}},
    };
    for (const auto& c : cases) {
        // A new scene for each case, so the steps start at the first character.
        Shop f(0, c.owned);
        for (size_t step = 0; step < c.shows.size(); ++step) {
            f.click(c.button);
            EXPECT_EQ(f.showing(), c.shows[step]) << c.button << " step " << step;
            EXPECT_EQ(f.canConfirm(), c.confirm[step]) << c.button << " owned " << c.owned << " step " << step;
        }
    }
}

TEST(CharacterShop, LeavingAndComingBackShowsTheFirstCharacterAgain)
{
    Shop f(0, 3);
    f.click("NextCharacter");
    f.click("NextCharacter");
    f.click("Back");
    EXPECT_TRUE(f.shown("Canvas/mainMenu"));
    EXPECT_FALSE(f.shown("Canvas/characterScreen"));
    f.click("Play");
    // The shop was left on the third character, so a 0 here means that coming back resets the
    // choice on show.
    EXPECT_EQ(f.showing(), 0);
    EXPECT_TRUE(f.canConfirm());
}

TEST(CharacterShop, ConfirmingTheThirdPutsItsLookOnTheHeroInTheLevel)
{
    Shop f(0, 3);
    f.click("PreviousCharacter");
    f.click("Next");
    // The chosen index counts from 1, unlike showing(): the third character is 3 here and entry 2
    // in the look tables below.
    EXPECT_EQ(game::StaticClass::of(f.runtime()).characterIndex, 3);
    EXPECT_TRUE(f.shown("Canvas/levelScreen"));
    EXPECT_TRUE(f.shown("Canvas/characterScreen")); // beneath the level screen
    EXPECT_FALSE(f.shown("characterPreview"));
    EXPECT_EQ(f.logCount("插屏"), 1u);
    EXPECT_EQ(f.hostCalls().back(), "NextStartCha");

    f.playLevel(2);
    const auto& robot = content::menus::robotLooks()[2];
    const auto& vehicle = content::menus::vehicleLooks()[2];
    auto parts = f.object("Player/Body").getComponentsInChildren<engine::MeshRenderer>(true);
    // An empty list would let the loop below pass without looking at anything.
    ASSERT_FALSE(parts.empty());
    for (auto* part : parts) {
        // The look goes on a material belonging to the part itself. Painting the shared one
        // instead would change whatever else draws with it, which is why the shared texture must
        // still be empty.
        ASSERT_TRUE(part->hasOwnMaterial()) << part->gameObject().name();
        EXPECT_EQ(part->drawnMaterial()->mainTexture, robot) << part->gameObject().name();
        EXPECT_EQ(part->sharedMaterial()->mainTexture, nullptr); // only this body changed
    }
    auto* hull = f.object("PlayerCar/Fuselage").getComponent<engine::MeshRenderer>().get();
    EXPECT_EQ(hull->drawnMaterial()->mainTexture, vehicle);
    EXPECT_EQ(f.object("PlayerCar/Tail").getComponent<engine::MeshRenderer>()->sharedMaterial(),
              hull->sharedMaterial()); // shared across the vehicle
}

TEST(CharacterShop, WithoutAChoiceTheLevelKeepsTheScenesLook)
{
    // Uses the plain menu scene and goes straight into the level, so no character is ever
    // confirmed and the body and hull must keep their untextured materials.
    MenuScene f("record", false);
    f.playLevel(1);
    for (auto* part : f.object("Player/Body").getComponentsInChildren<engine::MeshRenderer>(true))
        EXPECT_EQ(part->drawnMaterial()->mainTexture, nullptr) << part->gameObject().name();
    EXPECT_EQ(f.object("PlayerCar/Fuselage").getComponent<engine::MeshRenderer>()->drawnMaterial()->mainTexture, nullptr);
}

TEST(CharacterShop, AStoredCountAboveThreeOwnsAllAndIsToldOnceNotOnEveryVisit)
{
    Shop f(0, 7);
    // The shop's constructor opens the screen once and each round reopens it at the end, so the
    // message has had four chances to appear by the time it is counted.
    for (int visit = 0; visit < 3; ++visit) {
        for (int c = 0; c < 3; ++c)
            EXPECT_FALSE(f.widgetsShown(c)) << "character " << c;
        f.click("NextCharacter");
        f.click("NextCharacter");
        EXPECT_EQ(f.showing(), 2);
        EXPECT_TRUE(f.canConfirm());
        f.click("Back");
        f.click("Play");
    }
    // A stored 7 taken at face value would send the walk over the cards past the last one, at
    // index 2.
    EXPECT_EQ(f.logCount("no character panel 3"), 0u);
    size_t told = 0;
    for (const auto& l : f.runtime().log().lines())
        told += l.text.find("Stored CharactersUnlocked is 7, more than the 3 characters; counting 3") !=
                        std::string::npos
                    ? 1
                    : 0;
    EXPECT_EQ(told, 1u);
    EXPECT_EQ(f.stored("CharactersUnlocked"), 7) << "the stored value is the player's, not rewritten";
}
