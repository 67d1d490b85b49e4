// Character shop.
#include "game/menus/CharacterSelectionHandler.h"

#include <algorithm>

#include "engine/messages/Fields.h"
#include "engine/platform/Settings.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Widgets.h"
#include "game/core/StaticClass.h"
#include "game/core/StoredKeys.h"
#include "game/host/HostActivity.h"
#include "game/menus/MenuAudio.h"

namespace game {

namespace {

// Runs the character shop on two pieces of state: the flags c1 to c3, which say who is on show,
// and the stored count of unlocked characters, which says who is owned. Enabling the screen resets
// it to character 0 and clears the purchase widgets of owned ones. The arrow buttons move the
// preview and its flags together, and the confirm button appears only for an owned character. A
// purchase writes coins and count in one call, then refreshes the button and the widgets from the
// new count.
engine::GameObject& element(const std::vector<engine::Ref<engine::GameObject>>& list, size_t i, const char* what)
{
    // Vector indexing does no check of its own; a list left short in the scene is reported here by
    // name and number.
    if (i >= list.size())
        throw engine::MissingObject(std::string("no ") + what + " " + std::to_string(i));
    return *list[i];
}

} // namespace

void CharacterSelectionHandler::reflect(engine::ClassInfo& info)
{
    info.method<&CharacterSelectionHandler::OnButton>("OnButton")
        .method<&CharacterSelectionHandler::OnBuy>("OnBuy")
        .method<&CharacterSelectionHandler::UnlockCars>("UnlockCars")
        .field("characters", &CharacterSelectionHandler::characters)
        .field("levelScreen", &CharacterSelectionHandler::levelScreen)
        .field("nextButton", &CharacterSelectionHandler::nextButton)
        .field("lowCoins", &CharacterSelectionHandler::lowCoins)
        .field("coins", &CharacterSelectionHandler::coins)
        .field("characterProperties", &CharacterSelectionHandler::characterProperties)
        .field("mainMenu", &CharacterSelectionHandler::mainMenu)
        .field("characterPreview", &CharacterSelectionHandler::characterPreview)
        .field("buttonSound", &CharacterSelectionHandler::buttonSound)
        .field("c1", &CharacterSelectionHandler::c1)
        .field("c2", &CharacterSelectionHandler::c2)
        .field("c3", &CharacterSelectionHandler::c3);
}

void CharacterSelectionHandler::OnEnable()
{
    // The flags must agree with the preview set below, since shownCharacter reads only them.
    c1 = true;
    c2 = false;
    c3 = false;
    UnlockCars();
    for (size_t i = 0; i < 3; ++i)
        element(characters, i, "character").setActive(false);
    element(characters, 0, "character").setActive(true);
    // Character 0 is owned whatever the store says, so owns need not be asked.
    nextButton->setActive(true);
}

void CharacterSelectionHandler::UnlockCars()
{
    // Ownership runs in order from 0: a count of 2 clears panels 0 and 1, and a count of 0 clears
    // none.
    for (int i = 0; i < ownedCount(); ++i)
        hidePurchaseWidgets(static_cast<size_t>(i));
}

int CharacterSelectionHandler::ownedCount()
{
    // A count above the three characters (an old or edited store) owns them all; it is said once,
    // not as a missing panel on every visit.
    const int32_t stored = runtime().settings().getInt(keys::CharactersUnlocked);
    if (stored > kCharacters && !toldOfCount_) {
        toldOfCount_ = true;
        logError("Stored CharactersUnlocked is " + std::to_string(stored) + ", more than the " +
                 std::to_string(kCharacters) + " characters; counting " + std::to_string(kCharacters));
    }
    // Capping keeps UnlockCars from asking for a fourth panel, which element would throw on.
    return std::min<int32_t>(stored, kCharacters);
}

void CharacterSelectionHandler::hidePurchaseWidgets(size_t character)
{
    const auto& widgets = element(characterProperties, character, "character panel").children();
    // Checked before the loop, so a short panel throws with none of its widgets hidden yet.
    if (widgets.size() < 3)
        throw engine::MissingObject("character panel " + std::to_string(character) + " has fewer than 3 widgets");
    for (size_t w = 0; w < 3; ++w)
        widgets[w]->setActive(false);
}

bool CharacterSelectionHandler::owns(int character) const
{
    // Character 0 is always owned; character k is owned while the stored count exceeds k.
    return character == 0 || runtime().settings().getInt(keys::CharactersUnlocked) >= character + 1;
}

void CharacterSelectionHandler::Update()
{
    // Read again on each update, so a changed balance shows without anyone telling this screen.
    coins->getComponent<engine::Text>()->setText(std::to_string(runtime().settings().getInt(keys::CurrentCash)));
}

void CharacterSelectionHandler::showCharacter(int from, int to)
{
    element(characters, static_cast<size_t>(from), "character").setActive(false);
    element(characters, static_cast<size_t>(to), "character").setActive(true);
    nextButton->setActive(owns(to));
    c1 = to == 0;
    c2 = to == 1;
    c3 = to == 2;
}

void CharacterSelectionHandler::OnButton(const std::string& name)
{
    playOnMainCamera(runtime(), buttonSound);
    if (name.empty())
        return;
    int shown = shownCharacter();
    if (name == "NextCharacter") {
        showCharacter(shown, (shown + 1) % 3);
    } else if (name == "PreviousCharacter") {
        // Adding 2 steps back without going negative: 0 goes to 2, and 2 goes to 1.
        showCharacter(shown, (shown + 2) % 3);
    } else if (name == "Next") {
        // Stored from 1 to 3, because GameCharacterSelector takes 0 as no choice and keeps the
        // scene's look.
        StaticClass::of(runtime()).characterIndex = shown + 1;
        levelScreen->setActive(true);
        characterPreview->setActive(false);
        logInfo("插屏");
        HostActivityCall(runtime(), "NextStartCha");
    } else if (name == "Back") {
        mainMenu->setActive(true);
        gameObject().setActive(false);
    }
}

void CharacterSelectionHandler::OnBuy(int32_t id)
{
    playOnMainCamera(runtime(), buttonSound);
    auto& stored = runtime().settings();
    const int32_t cash = stored.getInt(keys::CurrentCash);
    // The id is the character's number and unlocked is the count that owns it, one more than the
    // id; a count of 3 therefore covers character 1 as well.
    const struct {
        int32_t id, price, unlocked;
    } offers[] = {{2, 1000, 3}, {1, 500, 2}};
    for (const auto& offer : offers) {
        if (id != offer.id || cash < offer.price)
            continue;
        // The coins and the robot change together: a crash between them must not take one without the other.
        const int32_t owned = std::max(stored.getInt(keys::CharactersUnlocked), offer.unlocked);
        // With 1200 coins and a count of 0, offer 2 stores 200 and 3. Taking the larger count
        // keeps offer 1 from lowering a 3 to 2.
        stored.setInts({{keys::CurrentCash, cash - offer.price}, {keys::CharactersUnlocked, owned}});
        // The confirm button follows the character on show: buying another one must not let an
        // unowned character through.
        nextButton->setActive(owns(shownCharacter()));
        hidePurchaseWidgets(static_cast<size_t>(offer.id));
        UnlockCars();
        return;
    }
    // Reached when no offer matched with enough coins, such as 999 for character 2.
    logInfo("Low Cash");
    lowCoins->setActive(true);
    logInfo("视频加钱");
    HostActivityCall(runtime(), "AddCoin");
}

} // namespace game
