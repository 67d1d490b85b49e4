// The main menu scene: title and menu, settings, exit confirmation, the character shop over a 3D
// preview, the level selection, loading, login, channel services and the privacy disclaimer.
#include <algorithm>
#include <string>

#include "content/Scenes.h"
#include "content/Assets.h"
#include "content/art/Score.h"
#include "content/art/Sky.h"
#include "content/gameplay/LevelTable.h"
#include "content/hero/HeroModels.h"
#include "content/menus/CharacterLooks.h"
#include "content/ui/SettingsPages.h"
#include "content/ui/UiBuilder.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipSynth.h"
#include "engine/platform/Settings.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderService.h"
#include "game/core/StoredKeys.h"
#include "game/core/Tags.h"
#include "game/hero/HeroGuns.h"
#include "game/level/LoadingHandler.h"
#include "game/menus/ChannelServices.h"
#include "game/menus/CharacterSelectionHandler.h"
#include "game/menus/DengLu.h"
#include "game/menus/DisclaimerHandler.h"
#include "game/menus/LevelSelectionHandler.h"
#include "game/menus/MenuSceneHandler.h"
#include "game/menus/NumberButton.h"
#include "game/menus/Overlays.h"

namespace content {

using engine::GameObject;

namespace {

// Alpha 0.6 keeps the menu faintly visible behind a dialog, while the box on top is nearly opaque
// so that its text stays readable.
const glm::vec4 kDim{0.0f, 0.0f, 0.0f, 0.6f};
const glm::vec4 kBox{0.06f, 0.09f, 0.16f, 0.97f};
const glm::vec4 kQuiet{0.25f, 0.35f, 0.55f, 1.0f};

// The menu and the shop both ask for the clip under this one key, so their clicks sound alike. The
// lambda holds the recipe for the clip.
engine::AudioClipRef clickSound(engine::Runtime& rt)
{
    return assets(rt).get<engine::AudioClip>("MainMenuScene.clickSound", [&] {
        return engine::ClipSynth::tone("Click", 900.0f, 0.06f, 0.4f, engine::ClipSynth::Wave::Triangle, 0.002f, 0.03f);
    });
}

// Gives the object a looping source of its own. The main menu and the loading panel each get one,
// both with the same menu clip.
engine::AudioSource& music(GameObject& on)
{
    auto& source = on.addComponent<engine::AudioSource>();
    source.clip = art::menuMusic(on.runtime());
    source.loop = true;
    source.playOnAwake = true;
    return source;
}

// Takes the presses that land on a panel, so the panels beneath cannot be used through it. A
// switched-off control: it catches the pointer, does nothing and is never pressed by name.
void blockPresses(GameObject& panel) { panel.addComponent<engine::Button>().setEnabled(false); }

// A full-screen layer that takes every press.
GameObject& layer(engine::Runtime& rt, const std::string& name, GameObject& parent, glm::vec4 color)
{
    GameObject& o = ui::panel(rt, name, parent, ui::stretch(), color);
    blockPresses(o);
    return o;
}

// The name does double duty: it names the object and is the argument OnButton receives. Renaming a
// button therefore changes what the handler is told, and also breaks the paths that buildMainMenu
// looks up by name.
engine::Button& menuButton(engine::Runtime& rt, game::MenuSceneHandler& menu, GameObject& parent, const std::string& name,
                           ui::Place place, const std::string& label, glm::vec4 color = {0.85f, 0.45f, 0.1f, 1.0f})
{
    return ui::button(rt, name, parent, place, label, color).callWith(menu, "OnButton", name);
}

// The 3D stage behind the menus: a camera (it carries the click sound's source), the light whose
// sound follows the sound slider, and the three characters of the shop.
GameObject& buildStage(engine::Runtime& rt, game::CharacterSelectionHandler& shop)
{
    GameObject& camera = rt.createObject("MainCamera");
    // The sideways offset of 2.6 moves the robot on show away from the middle of the picture, into
    // the half that the 560-wide panels leave free.
    camera.transform().setPosition({2.6f, 4.6f, 15.5f});
    camera.transform().setEulerAngles({8.0f, 180.0f, 0.0f});
    auto& lens = camera.addComponent<engine::Camera>();
    lens.backgroundColor = {0.05f, 0.08f, 0.15f, 1.0f};
    lens.fieldOfView = 42.0f;
    camera.addComponent<engine::AudioSource>();

    art::daySky(rt.service<engine::RenderService>().environment);
    GameObject& sun = rt.createObject("directionallight");
    sun.setTag(game::tags::DirectionalLight);
    sun.transform().setEulerAngles({40.0f, 150.0f, 0.0f});
    sun.addComponent<engine::Light>().intensity = 1.2f;
    auto& wind = sun.addComponent<engine::AudioSource>();
    wind.clip = engine::ClipSynth::noiseBurst("MenuWind", 3.0f, 0.05f, 1.0f, 2.0f, 5);
    wind.loop = true;
    wind.playOnAwake = true;

    // A turntable: the robot on show turns before the player, whichever is picked.
    GameObject& preview = rt.createObject("characterPreview");
    preview.addComponent<game::CharacterRotation>();
    for (int i = 0; i < 3; ++i) {
        GameObject& model = rt.createObject("Character" + std::to_string(i + 1), &preview);
        model.transform().setEulerAngles({0.0f, -20.0f, 0.0f});
        // One index picks the build, the look and the place in shop.characters, and the shop's
        // cards are numbered the same way. Keep the order equal everywhere, or a card would stand
        // for another robot than the one shown.
        hero::buildRobot(rt, model, hero::robotBuild(i));
        menus::dressRobot(model, i);
        // Only the first robot starts visible; all three stand at the same spot on the turntable,
        // so two active ones would overlap.
        model.setActive(i == 0);
        shop.characters.emplace_back(&model);
    }
    return preview;
}

void buildSettings(engine::Runtime& rt, GameObject& canvas, game::MenuSceneHandler& menu)
{
    // Every widget is built while the layer is active, and the layer is switched off at the end,
    // after the handler's slider references are set.
    GameObject& settings = layer(rt, "settings", canvas, kDim);
    GameObject& box = ui::panel(rt, "Box", settings, ui::centered({ui::kBoxWidth, ui::kBoxHeight}), kBox);
    ui::text(rt, "Heading", box, ui::at({0.5f, 0.86f}, {0, 0}, {560, 60}), "设置 / Settings", 40.0f);
    auto pages = ui::settingsPages(rt, box);
    auto& volumeLabel =
        ui::text(rt, "VolumeLabel", box, ui::centered({220, 50}, {ui::kLabelX - 10, ui::kSoundRow}), "音效 Sound", ui::kLeastText);
    // The handler keeps the slider's object, not the slider component, and the same holds for the
    // music slider. Both start at 1.0, the value passed here.
    menu.volumeSlider =
        &ui::slider(rt, "volumeSlider", box, ui::centered({300, 30}, {ui::kSliderX, ui::kSoundRow}), 1.0f).gameObject();
    auto& musicLabel =
        ui::text(rt, "MusicLabel", box, ui::centered({220, 50}, {ui::kLabelX - 10, ui::kMusicRow}), "音乐 Music", ui::kLeastText);
    menu.musicSlider =
        &ui::slider(rt, "musicSlider", box, ui::centered({300, 30}, {ui::kSliderX, ui::kMusicRow}), 1.0f).gameObject();
    // The labels and sliders are children of the box, not of a page, so they have to be handed to
    // the settings pages explicitly. A widget added to these two rows must join this list as well.
    ui::onOptionsPage(pages, {&volumeLabel.gameObject(), menu.volumeSlider.tryGet(), &musicLabel.gameObject(),
                              menu.musicSlider.tryGet()});
    // Both buttons are 220 wide and centred 130 to either side, which leaves a 40-wide gap in the
    // middle: Reset spans -240 to -20 and Cross 20 to 240.
    menuButton(rt, menu, box, "Reset", ui::centered({220, 56}, {-130, ui::kCloseRow}), "重置 Reset", kQuiet);
    menuButton(rt, menu, box, "Cross", ui::centered({220, 56}, {130, ui::kCloseRow}), "关闭 Close");
    settings.setActive(false);
    menu.settings = &settings;
}

void buildExitScreen(engine::Runtime& rt, GameObject& canvas, game::MenuSceneHandler& menu)
{
    // A full-screen layer rather than just a box, so while the question is up no button of the
    // menu beneath can be pressed.
    GameObject& exitScreen = layer(rt, "exitScreen", canvas, kDim);
    GameObject& box = ui::panel(rt, "Box", exitScreen, ui::centered({560, 300}), kBox);
    ui::text(rt, "Question", box, ui::at({0.5f, 0.72f}, {0, 0}, {520, 80}), "退出游戏? / Quit the game?", 38.0f);
    // "Yes" leaves the way the menu's Exit does: the host decides how the game ends.
    menuButton(rt, menu, box, "Yes", ui::centered({200, 64}, {-120, -60}), "是 Yes").callWith(menu, "OnButton", "Exit");
    // Its name reaches the menu as "No". The key and pad table in buildMainMenu names this button
    // for both of the screen's controls, so the path Box/No must stay valid.
    menuButton(rt, menu, box, "No", ui::centered({200, 64}, {120, -60}), "否 No", kQuiet);
    exitScreen.setActive(false);
    menu.exitScreen = &exitScreen;
}

// Left half: the shop's panel over the 3D preview that stands in the right half.
void buildCharacterScreen(engine::Runtime& rt, GameObject& canvas, game::MenuSceneHandler& menu,
                          game::CharacterSelectionHandler*& shopOut)
{
    // Fully transparent and without blockPresses, because the 3D preview has to show through the
    // right side. Only ShopPanel, made as a layer, stops presses from reaching the menu column
    // under it.
    GameObject& screen = ui::panel(rt, "characterScreen", canvas, ui::stretch(), {0, 0, 0, 0});
    auto& shop = screen.addComponent<game::CharacterSelectionHandler>();
    // Handed back because the shop is not complete yet: buildStage adds its characters, and
    // buildMainMenu sets its preview, level screen and main menu afterwards.
    shopOut = &shop;
    shop.buttonSound = clickSound(rt);
    GameObject& side = layer(rt, "ShopPanel", screen, {0.06f, 0.09f, 0.16f, 1.0f});
    // Replaces the layer's full stretch with a full-height strip from x 0 to 560 (centre 280,
    // width 560). That is the same rectangle as the main menu's Column, and the opaque colour
    // hides it completely.
    side.getComponent<engine::UiRect>()->place({0, 0}, {0, 1}, {280, 0}, {560, 0});
    ui::text(rt, "Heading", side, ui::at({0.5f, 1}, {0, -50}, {520, 60}), "选择角色 / Choose your robot", 34.0f);
    ui::text(rt, "CoinsLabel", side, ui::at({0.5f, 1}, {-60, -110}, {240, 44}), "金币 Coins:", 28.0f);
    auto& coins = ui::text(rt, "coins", side, ui::at({0.5f, 1}, {110, -110}, {160, 44}), "0", 32.0f);
    coins.gameObject().getComponent<engine::UiRect>()->color = {1.0f, 0.85f, 0.2f, 1.0f};
    shop.coins = &coins.gameObject();
    // This one goes to the menu handler, unlike the shop's other buttons, which call the shop.
    ui::button(rt, "RewardVideoFunction", side, ui::at({0.5f, 1}, {0, -165}, {440, 52}), "看视频 +500 金币 / Watch a video: +500",
               kQuiet)
        .call(menu, "RewardVideoFunction");

    std::vector<engine::Ref<GameObject>> marks;
    const char* names[] = {"泰坦 Titan", "金甲 Aurum", "赤焰 Blaze"};
    // Display text only. The buy buttons pass the card's index, not a price, so changing a string
    // here does not change what OnBuy is given.
    const char* prices[] = {"免费 Free", "500 金币", "1000 金币"};
    for (int i = 0; i < 3; ++i) {
        // Cards are 84 high at a pitch of 96, so 12 units separate them: their centres lie 255,
        // 351 and 447 below the panel's top edge.
        GameObject& card = ui::panel(rt, "CharacterProperties" + std::to_string(i + 1), side,
                                     ui::at({0.5f, 1}, {0, -255.0f - 96.0f * i}, {500, 84}), {0.12f, 0.16f, 0.26f, 1});
        // Children 0..2 are the purchase widgets: the price, the buy button and the lock mark.
        GameObject& price = ui::text(rt, "Price", card, ui::centered({150, 40}, {40, 0}), prices[i], 24.0f).gameObject();
        // The price, buy widget and lock must be created in this order and before any other child,
        // since they are addressed by child index. The first card has nothing to sell, so an empty
        // text fills slot 1 and keeps the lock at index 2.
        GameObject* buy = nullptr;
        if (i == 0) {
            buy = &ui::text(rt, "Buy", card, ui::centered({130, 56}, {180, 0}), "", 24.0f).gameObject();
        } else {
            auto& b = ui::button(rt, "Buy" + std::to_string(i), card, ui::centered({130, 56}, {180, 0}), "购买 Buy");
            // The button calls Press without a number; this component holds the number, the target
            // and the method name. One OnBuy can thus serve every card, receiving 1 for the second
            // robot and 2 for the third.
            auto& number = b.gameObject().addComponent<game::NumberButton>();
            number.target = &shop;
            number.method = "OnBuy";
            number.number = i;
            b.call(number, "Press");
            buy = &b.gameObject();
        }
        GameObject& lock = ui::lockIcon(rt, "Lock", card, ui::centered({40, 48}, {-222, 0}));
        ui::text(rt, "Name", card, ui::centered({200, 40}, {-110, 0}), names[i], 26.0f);
        // Beneath the buy button, so it reads only once the purchase widgets are gone.
        auto& owned = ui::text(rt, "Owned", card, ui::centered({130, 40}, {180, 0}), "已拥有 Owned", 22.0f);
        // The label shares the buy button's centre and width and is 40 high against 56, so the
        // button hides it entirely while it is there.
        owned.gameObject().getComponent<engine::UiRect>()->order = -1;
        if (i == 0) {
            // The first character is owned from the start: it never shows purchase widgets.
            price.setActive(false);
            buy->setActive(false);
            lock.setActive(false);
        }
        shop.characterProperties.emplace_back(&card);
        // The robot on show: a bright edge beside its card, and the card lit.
        GameObject& mark = ui::panel(rt, "OnShow", card, ui::at({0, 0.5f}, {-14, 0}, {12, 84}), {1.0f, 0.7f, 0.15f, 1});
        // Collected in card order, so marks[i] belongs to characterProperties[i]. The mark sits
        // left of the card, from 20 to 8 units outside its edge, which still falls inside the
        // panel because the 500-wide card leaves 30 on each side.
        marks.emplace_back(&mark);
    }
    // The shop's own handler gets this, not the menu's, so menuButton cannot be used here. The
    // arrows and Next below are bound the same way.
    ui::button(rt, "Back", side, ui::at({0.5f, 0}, {-130, 60}, {220, 64}), "返回 Back", kQuiet)
        .callWith(shop, "OnButton", "Back");

    // Right half, under the preview's feet, so that neither arrow covers the robot on show.
    ui::button(rt, "PreviousCharacter", screen, ui::at({0, 0}, {620, 60}, {80, 72}), "<")
        .callWith(shop, "OnButton", "PreviousCharacter");
    ui::button(rt, "NextCharacter", screen, ui::at({0, 0}, {720, 60}, {80, 72}), ">")
        .callWith(shop, "OnButton", "NextCharacter");
    auto& next = ui::button(rt, "Next", screen, ui::at({1.0f, 0}, {-170, 60}, {260, 72}), "出战 Next >")
                     .callWith(shop, "OnButton", "Next");
    // The shop keeps a reference to this button's object, whereas Back and the arrows are not
    // stored.
    shop.nextButton = &next.gameObject();

    auto& shown = screen.addComponent<game::ShownCard>();
    shown.shop = &shop;
    shown.marks = std::move(marks);
    // Must equal the colour the cards are built with above; otherwise a card that was lit once
    // would come back in a different shade from its neighbours.
    shown.plain = {0.12f, 0.16f, 0.26f, 1};
    shown.lit = {0.2f, 0.27f, 0.45f, 1};

    // In the shop's panel, between the robots and Back, clear of the preview's arrows.
    GameObject& low = ui::panel(rt, "lowCoins", screen, ui::at({0, 0}, {280, 160}, {520, 100}), {0.55f, 0.1f, 0.08f, 0.95f});
    ui::text(rt, "Notice", low, ui::stretch(), "金币不足 / Not enough coins", 34.0f);
    low.addComponent<game::LowCashHandler>();
    low.setActive(false);
    // The notice begins hidden, and this reference is how the shop reaches it. It spans x 20 to
    // 540 and y 110 to 210, above Back, which ends at y 92.
    shop.lowCoins = &low;
    screen.setActive(false);
    menu.characterScreen = &screen;
}

void buildLevelScreen(engine::Runtime& rt, GameObject& canvas, game::MenuSceneHandler& menu)
{
    GameObject& screen = layer(rt, "levelScreen", canvas, {0.04f, 0.06f, 0.1f, 1.0f});
    auto& selection = screen.addComponent<game::LevelSelectionHandler>();
    // Lives on the screen itself, so one notice serves the locks of all tiles. Its text and guide
    // stay unset until the hint is built after the loop.
    auto& notice = screen.addComponent<game::LockNotice>();
    ui::text(rt, "Heading", screen, ui::at({0.5f, 1}, {0, -70}, {800, 70}), "选择关卡 / Choose a level", 44.0f);
    // A tile for every level of the data: five to a row while three rows hold them, more to a row beyond, all
    // in the band between the heading and the hint.
    const int count = static_cast<int>(levelTable().size());
    // Adding 2 before dividing by 3 rounds up, so the tiles never need a fourth row. With 15
    // levels there are 5 columns; with 20, (20 + 2) / 3 gives 7 columns and the row count rounds
    // up to 3.
    const int cols = count <= 15 ? 5 : (count + 2) / 3;
    const int rows = (count + cols - 1) / cols;
    // The pitches shrink once the grid would outgrow a band about 1000 wide and 420 high. For 20
    // levels in 7 columns and 3 rows they are about 142.9 and 140, so a tile is about 112.9 by
    // 100.
    const float pitchX = std::min(200.0f, 1000.0f / static_cast<float>(cols));
    const float pitchY = std::min(190.0f, 420.0f / static_cast<float>(rows));
    const glm::vec2 tile{pitchX - 30.0f, pitchY - 40.0f};
    // True exactly when there are three rows: one or two rows keep the 190 pitch and a 150-high
    // tile, while three rows give 140 and a 100-high tile.
    const bool compact = tile.y < 150.0f;
    for (int n = 1; n <= count; ++n) {
        // Levels count from 1 and the grid from 0, hence the subtraction. Level 8 with 5 columns
        // lands in row 1, column 2, the middle of the second row. Subtracting half the column and
        // row span below centres the grid, and the row term is negated so that later rows go down.
        const int row = (n - 1) / cols, col = (n - 1) % cols;
        auto& button = ui::button(rt, "Level" + std::to_string(n), screen,
                                  ui::centered(tile, {pitchX * (static_cast<float>(col) - 0.5f * static_cast<float>(cols - 1)),
                                                      15.0f + pitchY * (0.5f * static_cast<float>(rows - 1) - static_cast<float>(row))}),
                                  std::to_string(n));
        // The digits scale with the tile height: 54 at 150, 36 at 100, and never below 30.
        button.gameObject().findChild("Label")->getComponent<engine::Text>()->fontSize = std::max(30.0f, 54.0f * tile.y / 150.0f);
        // Child 1: the lock overlay. Level 1 is playable from the first run.
        // Opaque, so that the big number does not show through; the overlay names the level itself, small.
        GameObject& lock = ui::panel(rt, "Lock", button.gameObject(), ui::stretch(), {0.2f, 0.13f, 0.09f, 1.0f});
        // On a compact tile the number moves nearer the top edge and takes the smallest allowed
        // size, which leaves the middle to the padlock.
        ui::text(rt, "Number", lock, ui::at({0.5f, 1}, {0, compact ? -24.0f : -32.0f}, {tile.x, 44}), std::to_string(n),
                 compact ? ui::kLeastText : 30.0f)
            .getComponent<engine::UiRect>()
            ->color = {0.7f, 0.62f, 0.55f, 1};
        // A short tile has room for the number and the padlock only.
        ui::lockIcon(rt, "Icon", lock, ui::at({0.5f, 0.5f}, {0, compact ? -18.0f : -2.0f}, {34, 40}));
        if (!compact)
            ui::text(rt, "Label", lock, ui::at({0.5f, 0}, {0, 28}, {170, 40}), "未解锁 Locked", 24.0f);
        // Starting state only. The overlay has to be the button's second child, after Label, so do
        // not add another child to the button before it.
        lock.setActive(n != 1);
        // The lock takes the tap itself and says which level opens it.
        auto& why = lock.addComponent<game::NumberButton>();
        // Press on the overlay leads to Explain with the level's number, while Press on the tile
        // beneath leads to OnLevelButton with the same number. The two paths need separate
        // NumberButtons because each holds a single target.
        why.target = &notice;
        why.method = "Explain";
        why.number = n;
        lock.addComponent<engine::Button>().call(why, "Press");
        auto& number = button.gameObject().addComponent<game::NumberButton>();
        number.target = &menu;
        number.method = "OnLevelButton";
        number.number = n;
        // Ties the tile to its own overlay, so the component that starts the level can reach the
        // lock belonging to it.
        number.lockOverlay = &lock;
        button.call(number, "Press");
        // Appended in level order, so levels[0] is level 1; the list is offset by one from the
        // numbers on the tiles.
        selection.levels.emplace_back(&button.gameObject());
    }
    menuButton(rt, menu, screen, "LevelBack", ui::at({0, 0}, {150, 60}, {240, 64}), "< 返回 Back", kQuiet);
    menuButton(rt, menu, screen, "LevelNext", ui::at({1, 0}, {-170, 60}, {280, 64}), "继续 Continue >");
    GameObject& guide = ui::panel(rt, "GuideControls", screen, ui::at({0.5f, 0}, {0, 150}, {700, 56}), {0, 0, 0, 0.55f});
    // The hint doubles as the notice's text, so an explanation about a locked level has this line
    // to appear in. The lock buttons already point at the notice, which is why filling it in after
    // the loop is enough.
    notice.text = &ui::text(rt, "Hint", guide, ui::stretch(), "点击已解锁的关卡开始 / Tap an unlocked level to play", 24.0f);
    notice.guide = &guide;
    guide.addComponent<game::GuideControls>();
    screen.setActive(false);
    menu.levelScreen = &screen;
}

// The service buttons sit in the menu's column, so the shop's panel covers them with the rest.
void buildServices(engine::Runtime& rt, GameObject& canvas, GameObject& column)
{
    // On objects of their own that stay active, so the host's answers reach them whatever is shown.
    auto& service = rt.createObject("kefu").addComponent<game::kefu>();
    auto& channel = ui::button(rt, "Kefu", column, ui::at({0.5f, 0}, {182, 40}, {176, 62}), "联系客服", kQuiet)
                        .call(service, "Kefu");
    // Takes the label of the Kefu button, so that button has to be created first.
    rt.createObject("InitQuDao").addComponent<game::InitQuDao>().text = channel.gameObject().findChild("Label")->getComponent<engine::Text>();
    ui::button(rt, "YinSi", column, ui::at({0.5f, 0}, {0, 40}, {176, 62}), "隐私政策\nPrivacy policy", kQuiet).call(service, "YinSi");

    GameObject& holder = rt.createObject("Disclaimer");
    auto& disclaimer = holder.addComponent<game::DisclaimerHandler>();
    // The disclaimer's counterpart of menuButton: the object's name is also the message. It
    // captures the handler by reference, which is fine because the lambda is used only within this
    // function.
    auto answer = [&](GameObject& box, const char* name, ui::Place place, const char* label, glm::vec4 color) -> engine::Button& {
        return ui::button(rt, name, box, place, label, color).callWith(disclaimer, "OnButton", name);
    };
    GameObject& first = layer(rt, "disclaimer", canvas, kDim);
    GameObject& box1 = ui::panel(rt, "Box", first, ui::centered({760, 440}), kBox);
    ui::text(rt, "Heading", box1, ui::at({0.5f, 0.88f}, {0, 0}, {700, 56}), "隐私声明 / Privacy notice", 38.0f);
    ui::text(rt, "Body", box1, ui::centered({700, 150}, {0, 40}),
             "本游戏仅在本机保存进度。登录与广告由渠道提供。\nThe game keeps its progress on this device only;\n"
             "login and adverts come from the store you installed it from.",
             22.0f);
    // A zero-alpha background makes it look like a plain text link. It calls its own method rather
    // than OnButton, so it does not count as an answer and the dialog stays as it is.
    ui::button(rt, "privacypolicy", box1, ui::centered({300, 44}, {0, -65}), "阅读隐私政策 Read the policy", {0, 0, 0, 0})
        .call(disclaimer, "privacypolicy");
    answer(box1, "Agree", ui::centered({240, 64}, {-140, -150}), "同意 Agree", {0.85f, 0.45f, 0.1f, 1.0f});
    // Does two things: it sends "disclaimer2" to the handler and hides the first dialog itself.
    // The other answers only send their name and leave switching the panels to the handler.
    answer(box1, "disclaimer2", ui::centered({240, 64}, {140, -150}), "不同意 Disagree", kQuiet).show(first, false);

    GameObject& second = layer(rt, "disclaimer2", canvas, kDim);
    GameObject& box2 = ui::panel(rt, "Box", second, ui::centered({720, 360}), kBox);
    ui::text(rt, "Body", box2, ui::centered({660, 140}, {0, 50}),
             "没有您的同意,登录和客服将无法使用。\nWithout your agreement login and customer service stay off.", 24.0f);
    answer(box2, "disclaimer2Agree", ui::centered({240, 64}, {-140, -110}), "同意 Agree", {0.85f, 0.45f, 0.1f, 1.0f});
    answer(box2, "disclaimer2Notagree", ui::centered({240, 64}, {140, -110}), "仍不同意 Decline", kQuiet);
    second.setActive(false);

    GameObject& warning = layer(rt, "warning", canvas, kDim);
    GameObject& box3 = ui::panel(rt, "Box", warning, ui::centered({680, 320}), {0.3f, 0.08f, 0.06f, 0.97f});
    ui::text(rt, "Body", box3, ui::centered({620, 120}, {0, 50}),
             "确定拒绝吗? 您可以随时在主菜单重新查看。\nDecline for sure? You can read it again from the menu.", 24.0f);
    answer(box3, "warningAgree", ui::centered({240, 64}, {-140, -95}), "同意 Agree", {0.85f, 0.45f, 0.1f, 1.0f});
    answer(box3, "warningNotagree", ui::centered({240, 64}, {140, -95}), "拒绝 Decline", kQuiet);
    // The second question and the warning both start hidden; only the first dialog can be open
    // when the scene starts.
    warning.setActive(false);

    // Asked once: after an answer a later launch opens straight on the menu; the menu can show it again.
    first.setActive(rt.settings().getInt(game::keys::disclaimerdone) == 0);
    // The handler sits on an object outside the canvas, so it keeps working while all three
    // dialogs are inactive; it knows them only through these references.
    disclaimer.disclaimer = &first;
    disclaimer.disclaimer2 = &second;
    disclaimer.warning = &warning;
    // Placed in the menu's column but answered by the disclaimer handler, which is why it is built
    // here and not with menuButton.
    answer(column, "Showdisclaimer", ui::at({0.5f, 0}, {-182, 40}, {176, 62}), "隐私声明\nPrivacy notice", kQuiet);
}

} // namespace

// Order matters throughout: the handler comes first because the buttons bind to it, each screen
// registers itself with the handler, and the lookups by name at the end need every panel to exist.
void buildMainMenu(engine::Runtime& rt)
{
    GameObject& handlerObject = rt.createObject("MenuSceneHandler");
    auto& menu = handlerObject.addComponent<game::MenuSceneHandler>();
    menu.buttonSound = clickSound(rt);

    auto& canvas = ui::canvas(rt, "Canvas");
    // The main menu sits in the left part of the screen, over the 3D stage.
    auto& mainMenu = ui::panel(rt, "mainMenu", canvas, ui::stretch(), {0, 0, 0, 0});
    music(mainMenu);
    menu.mainMenu = &mainMenu;
    // The nearly opaque strip holds the buttons, while the transparent mainMenu panel around it
    // leaves the robot visible on the right.
    GameObject& column = ui::panel(rt, "Column", mainMenu, ui::stretch(), {0.03f, 0.05f, 0.1f, 0.88f});
    column.getComponent<engine::UiRect>()->place({0, 0}, {0, 1}, {280, 0}, {560, 0});
    ui::text(rt, "Title", column, ui::at({0.5f, 1}, {0, -80}, {540, 110}), "COLOSSUS", 84.0f);
    ui::text(rt, "Subtitle", column, ui::at({0.5f, 1}, {0, -150}, {540, 40}), "巨型机器人 / Giant robot in the city", 24.0f);
    menuButton(rt, menu, column, "Play", ui::at({0.5f, 1}, {0, -240}, {360, 80}), "开始 Play");
    menuButton(rt, menu, column, "Settings", ui::at({0.5f, 1}, {0, -335}, {360, 64}), "设置 Settings", kQuiet);
    menuButton(rt, menu, column, "RateUs", ui::at({0.5f, 1}, {-92, -415}, {176, 56}), "评分 Rate", kQuiet);
    menuButton(rt, menu, column, "MoreGames", ui::at({0.5f, 1}, {92, -415}, {176, 56}), "更多 More", kQuiet);
    ui::text(rt, "OtherGames", column, ui::at({0.5f, 1}, {0, -475}, {360, 34}), "我们的其他游戏 / Our other games", 20.0f);
    // Four 80-wide buttons at a pitch of 90, centred on the column: x is -135, -45, 45 and 135.
    // They report as Game1 to Game4.
    for (int i = 0; i < 4; ++i)
        menuButton(rt, menu, column, "Game" + std::to_string(i + 1),
                   ui::at({0.5f, 1}, {-135.0f + 90.0f * i, -520}, {80, 56}), std::to_string(i + 1), kQuiet);
    menuButton(rt, menu, column, "Exit", ui::at({0.5f, 1}, {0, -600}, {360, 60}), "退出 Exit", {0.55f, 0.15f, 0.12f, 1});

    buildSettings(rt, canvas, menu);
    buildExitScreen(rt, canvas, menu);
    // Null until buildCharacterScreen fills it in. buildStage dereferences it, so the stage can
    // only be built after that call.
    game::CharacterSelectionHandler* shop = nullptr;
    buildCharacterScreen(rt, canvas, menu, shop);
    buildLevelScreen(rt, canvas, menu);
    GameObject& preview = buildStage(rt, *shop);
    menu.characterPreview = &preview;
    shop->characterPreview = &preview;
    // buildLevelScreen must have run by now, since it is what sets menu.levelScreen; earlier, the
    // shop would copy an empty reference.
    shop->levelScreen = menu.levelScreen;
    shop->mainMenu = &mainMenu;

    auto& loading = ui::panel(rt, "loading", canvas, ui::stretch(), {0.0f, 0.0f, 0.0f, 1.0f});
    blockPresses(loading);
    ui::text(rt, "Label", loading, ui::centered({600, 80}), "加载中... / Loading...", 44.0f);
    // The loading panel has a source of its own, so its music does not depend on the main menu
    // panel being active.
    music(loading);
    loading.addComponent<game::LoadingHandler>();
    loading.setActive(false);
    menu.loading = &loading;

    auto& login = ui::panel(rt, "DengLuPanel", canvas, ui::centered({520, 300}));
    // This panel is 520 by 300 rather than full-screen, so it blocks presses only within its own
    // area.
    blockPresses(login);
    ui::text(rt, "Title", login, ui::at({0.5f, 0.8f}, {0, 0}, {480, 60}), "登录 / Log in", 36.0f);
    auto& denglu = rt.createObject("DengLu").addComponent<game::DengLu>();
    denglu.sceneindex = 1;
    // The login component lives on a separate object and refers to the panel, so switching the
    // panel off leaves the component active.
    denglu.DengLuPanel = &login;
    ui::button(rt, "QQdengLu", login, ui::at({0.5f, 0.45f}, {0, 0}, {360, 60}), "QQ登录").call(denglu, "QQdengLu");
    ui::button(rt, "WeiXindengLu", login, ui::at({0.5f, 0.2f}, {0, 0}, {360, 60}), "微信登录")
        .call(denglu, "WeiXindengLu");
    login.setActive(false);

    // Has to run before the loop below, which finds Kefu, YinSi and Showdisclaimer by name and
    // uses the results without a null check, and before the covers are gathered from the canvas.
    buildServices(rt, canvas, column);
    // Two lines in the footer's buttons when both languages are shown.
    for (const char* footer : {"Kefu", "YinSi", "Showdisclaimer"})
        column.findChild(footer)->findChild("Label")->getComponent<engine::Text>()->fontSize = ui::kLeastText;

    auto& exitKey = mainMenu.addComponent<game::ExitKey>();
    // The quit question is passed on its own; the panels that can lie over the main menu go into
    // covers. A new full-screen panel belongs in that list too, under the exact name of its canvas
    // child.
    exitKey.exitScreen = menu.exitScreen;
    for (const char* cover : {"settings", "characterScreen", "levelScreen", "loading", "DengLuPanel", "disclaimer",
                              "disclaimer2", "warning"})
        exitKey.covers.emplace_back(canvas.findChild(cover));
    // Each row names a canvas panel and then two controls by their path inside it; an empty string
    // means that there is none. For example, "Column/Play" is the Play button in the mainMenu
    // panel's column. Renaming or moving such a control means changing its path here.
    ui::keysAndPad(canvas, {{"mainMenu", "Column/Play", ""}, {"settings", "", "Box/Cross"},
                            {"exitScreen", "Box/No", "Box/No"}, {"characterScreen", "Next", "ShopPanel/Back"},
                            {"levelScreen", "Level1", "LevelBack"}, {"DengLuPanel", "", ""},
                            {"disclaimer", "Box/Agree", ""}, {"disclaimer2", "Box/disclaimer2Agree", ""},
                            {"warning", "Box/warningAgree", ""}});
}

} // namespace content
