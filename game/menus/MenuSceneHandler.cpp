// Main menu panels and buttons.
#include "game/menus/MenuSceneHandler.h"

#include <algorithm>
#include <cstdint>

#include "engine/messages/Fields.h"
#include "engine/platform/Settings.h"
#include "engine/platform/UrlOpener.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Widgets.h"
#include "game/core/StaticClass.h"
#include "game/core/StoredKeys.h"
#include "game/core/Tags.h"
#include "game/host/HostActivity.h"
#include "game/menus/MenuAudio.h"
#include "game/menus/StorePages.h"
#include "game/menus/LevelSelectionHandler.h"

namespace game {

// Runs the main menu by switching its panel objects on and off. Presses arrive through the method
// names registered here: OnButton picks an action from a text, while OnLevelButton takes a level
// number. The chosen level and the two volumes go into StaticClass, state shared with code outside
// the menu, and a level is written there before the loading panel is shown. Update copies the
// sliders into that state each frame and sets the audio sources from it. Coins and the one-time
// jump to the character screen go through the stored settings instead.
void MenuSceneHandler::reflect(engine::ClassInfo& info)
{
    info.method<&MenuSceneHandler::OnButton>("OnButton")
        .method<&MenuSceneHandler::OnLevelButton>("OnLevelButton")
        .method<&MenuSceneHandler::NextQuro>("NextQuro")
        .method<&MenuSceneHandler::RewardVideoFunction>("RewardVideoFunction")
        .method<&MenuSceneHandler::RewardCoins>("RewardCoins")
        .field("mainMenu", &MenuSceneHandler::mainMenu)
        .field("exitScreen", &MenuSceneHandler::exitScreen)
        .field("levelScreen", &MenuSceneHandler::levelScreen)
        .field("loading", &MenuSceneHandler::loading)
        .field("settings", &MenuSceneHandler::settings)
        .field("characterScreen", &MenuSceneHandler::characterScreen)
        .field("volumeSlider", &MenuSceneHandler::volumeSlider)
        .field("musicSlider", &MenuSceneHandler::musicSlider)
        .field("characterPreview", &MenuSceneHandler::characterPreview)
        .field("buttonSound", &MenuSceneHandler::buttonSound);
}

void MenuSceneHandler::Start()
{
    auto& stored = runtime().settings();
    // The flag works once: it is cleared before the jump, so the next start of this scene stays on
    // the main menu unless something sets it again.
    if (stored.getInt(keys::quroNext) == 1) {
        stored.setInt(keys::quroNext, 0);
        NextQuro();
    }
}

// Unlike "Play" in OnButton, this hides the main menu as well as showing the character screen.
void MenuSceneHandler::NextQuro()
{
    mainMenu->setActive(false);
    characterScreen->setActive(true);
}

void MenuSceneHandler::Update()
{
    // Both values are copied first, so the audio sources below follow this frame's slider
    // positions. With sound at 0.3 and music at 0.8 the menu music plays at 0.3.
    StaticClass::of(runtime()).volume = volumeSlider->getComponent<engine::Slider>()->value();
    StaticClass::of(runtime()).music = musicSlider->getComponent<engine::Slider>()->value();
    // The menu music never plays louder than the sound slider allows.
    if (mainMenu->activeInHierarchy())
        mainMenu->getComponent<engine::AudioSource>()->volume = std::min(StaticClass::of(runtime()).volume, StaticClass::of(runtime()).music);
    // The loading music follows the music slider alone, without the cap used for the menu.
    if (loading->activeInHierarchy())
        loading->getComponent<engine::AudioSource>()->volume = StaticClass::of(runtime()).music;
    runtime().findWithTag(tags::DirectionalLight)->getComponent<engine::AudioSource>()->volume = StaticClass::of(runtime()).volume;
}

void MenuSceneHandler::openPage(std::string_view url) { runtime().service<engine::UrlOpener>().open(url); }

void MenuSceneHandler::OnButton(const std::string& name)
{
    // Comes before the name is looked at, so a button with an empty name still clicks. If this
    // throws for want of a camera or audio source, the button's action does not run.
    playOnMainCamera(runtime(), buttonSound);
    if (name.empty())
        return;
    if (name == "Play") {
        characterScreen->setActive(true);
        logInfo("开始插屏");
        HostActivityCall(runtime(), "StartGameCha");
    } else if (name == "Exit") {
        logInfo("退出");
        HostActivityCall(runtime(), "Quit");
    } else if (name == "Settings") {
        settings->setActive(true);
    } else if (name == "Cross") {
        settings->setActive(false);
    } else if (name == "Game1" || name == "Game2" || name == "Game3" || name == "Game4") {
        // The fifth character is the digit: "Game3" gives '3' - '1' = 2, the third page. The exact
        // names tested above keep the index within 0 to 3, so a further game needs both a name
        // there and an entry in the array.
        openPage(pages::otherGames[static_cast<size_t>(name[4] - '1')]);
    } else if (name == "RateUs") {
        openPage(std::string(pages::storeDetails) + std::string(pages::appId));
    } else if (name == "MoreGames") {
        openPage(pages::developer);
    } else if (name == "Yes") {
        // Only the click: leaving is bound on the confirmation panel itself.
    } else if (name == "No") {
        exitScreen->setActive(false);
    } else if (name == "LevelBack") {
        characterPreview->setActive(true);
        characterScreen->setActive(true);
        levelScreen->setActive(false);
    } else if (name == "LevelNext") {
        // Before any level was picked in this run, carry on at the newest unlocked level.
        // As many levels as the level screen has tiles.
        const LevelSelectionHandler* tiles = levelScreen->getComponent<LevelSelectionHandler>().tryGet();
        // At least 1 even with no tiles, because std::clamp below needs its upper bound not to be
        // under its lower one. With ten tiles and no level picked, a stored count of 4 gives level
        // 4, 0 gives 1 and 15 gives 10.
        const int last = std::max(1, tiles ? static_cast<int>(tiles->levels.size()) : 1);
        if (StaticClass::of(runtime()).levelIndex < 1 || StaticClass::of(runtime()).levelIndex > last)
            StaticClass::of(runtime()).levelIndex = std::clamp(runtime().settings().getInt(keys::LevelsUnlocked), 1, last);
        loading->setActive(true);
        levelScreen->setActive(false);
    } else if (name == "Reset") {
        // Only the widgets are set here; Update carries the values on to the shared volumes.
        musicSlider->getComponent<engine::Slider>()->setValue(1.0f);
        volumeSlider->getComponent<engine::Slider>()->setValue(1.0f);
    }
}

void MenuSceneHandler::OnLevelButton(int32_t number)
{
    playOnMainCamera(runtime(), buttonSound);
    // Levels count from 1, as in LevelNext. The index is set before the loading panel is shown, so
    // code woken by that panel already finds the new level.
    StaticClass::of(runtime()).levelIndex = number;
    loading->setActive(true);
    mainMenu->setActive(false);
    levelScreen->setActive(false);
    if (number == 1)
        return;
    logError("只有第一关不弹的插屏");
    HostActivityCall(runtime(), "OneNOCha");
}

void MenuSceneHandler::RewardVideoFunction()
{
    // Only makes the host call; the balance itself changes in RewardCoins, which is registered
    // separately.
    logInfo("获得金币");
    HostActivityCall(runtime(), "AddCoin");
}

void MenuSceneHandler::RewardCoins()
{
    auto& stored = runtime().settings();
    // Saturating, so a huge balance cannot wrap round to a debt.
    int64_t cash = int64_t{stored.getInt(keys::CurrentCash)} + 500;
    // A balance of 2147483600 plus 500 is 2147484100 in 64 bits, and is stored as 2147483647.
    stored.setInt(keys::CurrentCash, static_cast<int32_t>(std::min<int64_t>(cash, INT32_MAX)));
}

} // namespace game
