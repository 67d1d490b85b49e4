// Every screen of the game, in each language setting and on desktop, tablet and phone screens: each text fits
// its box whole and is large enough to read, each string reads in every language, and no two controls lie
// on each other. The screens are reached as a player reaches them, by taps, keys and touches.
#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/platform/Settings.h"
#include "engine/render/TextMetrics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerRouter.h"
#include "engine/ui/VirtualControls.h"
#include "engine/ui/Widgets.h"
#include "game/core/Language.h"
#include "game/core/StoredKeys.h"
#include "tests/support/GameFixture.h"

namespace {

using engine::GameObject;
using engine::ScreenRect;
using testing_support::GameFixture;

// The phone's size has to stay in this list: the check for the least text height runs only where
// the size equals kPhone.
const glm::ivec2 kSizes[] = {{1280, 720}, {1920, 1080}, {844, 390}, {1024, 768}};
const glm::ivec2 kPhone{844, 390};
constexpr float kLeastPixels = 12.0f; // on the phone
const int kModes[] = {game::language::Both, game::language::Chinese, game::language::English};
const char* modeName(int m) { return m == game::language::Both ? "中文 + English" : m == game::language::Chinese ? "中文" : "English"; }

// Looks for the lead byte of a UTF-8 sequence of three or more bytes: 中 is E4 B8 AD. An accented
// Latin letter such as é (C3 A9) stays below the limit. Without the cast, a signed char would hold
// E4 as a negative number and never match.
bool hasChinese(const std::string& s)
{
    return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xE0; });
}
// Plain ASCII letters only; digits and punctuation do not count as English.
bool hasLatin(const std::string& s)
{
    return std::any_of(s.begin(), s.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}
// Keeps the digits in order and drops the rest, so "Level 12: 3/5" becomes "1235" and can be
// compared across languages.
std::string figures(const std::string& s)
{
    std::string out;
    for (char c : s)
        if (c >= '0' && c <= '9')
            out += c;
    return out;
}

// An object counts as within itself, and the callers use that to pass over a control's own text as
// well as its children's.
bool within(const GameObject* g, const GameObject* ancestor)
{
    for (; g; g = g->parent())
        if (g == ancestor)
            return true;
    return false;
}

// A disabled button is not a control here, so text may lie over it; sliders, sticks and virtual
// buttons count by being present.
bool isControl(const GameObject& g)
{
    auto b = g.getComponent<engine::Button>();
    return (b && b->enabled()) || g.getComponent<engine::Slider>() || g.getComponent<engine::VirtualJoystick>() ||
           g.getComponent<engine::VirtualButton>();
}

// The problems of what is on screen now, each said once however many screens show it.
class Check {
public:
    // Keeps a reference to the fixture, which has to outlive the Check.
    explicit Check(GameFixture& f) : f_(f) {}

    // Looks at the current screen twelve times, three languages by four sizes. No frame runs in
    // between, so every look sees the game at the same moment. Afterwards the size is the phone's,
    // whatever it was before.
    void screen(const std::string& name)
    {
        auto& ui = f_.runtime().service<engine::UiSystem>();
        const int mode = game::language::current(f_.runtime());
        for (int m : kModes) {
            game::language::use(f_.runtime(), m);
            for (glm::ivec2 size : kSizes) {
                ui.setScreenSize(size);
                look(name + " in " + modeName(m) + " at " + std::to_string(size.x) + "x" + std::to_string(size.y), m,
                     size);
            }
        }
        // The player's own language setting is put back, so the walk through the game goes on as
        // it was.
        game::language::use(f_.runtime(), mode);
        ui.setScreenSize(kPhone);
        ++screens_;
    }

    // A tap on the centre of the named active button, on the phone's screen.
    void tap(const std::string& path)
    {
        // A failed ASSERT leaves only tap(), not the test: the walk goes on from whichever screen
        // is up, so later failures may stem from the first missing button.
        GameObject* g = f_.runtime().findPath(path);
        ASSERT_TRUE(g && g->activeInHierarchy()) << path;
        auto& ui = f_.runtime().service<engine::UiSystem>();
        ui.setScreenSize(kPhone);
        // The centre is read after the size is set, because the button's place depends on the
        // screen's size.
        const glm::vec2 at = ui.rectOf(*g->getComponent<engine::UiRect>()).center();
        // What the finger lands on is the button itself, not something drawn over it.
        EXPECT_EQ(ui.controlAt(at), g) << path << " is covered where it is tapped";
        auto& pointer = f_.runtime().service<engine::PointerRouter>();
        // Press and release fall on the same point, as in a click, and the frames after them let
        // the game act on it before the next look.
        pointer.mouseMove(at);
        pointer.mouseButton(0, true, at);
        pointer.mouseButton(0, false, at);
        f_.frame(2);
    }

    std::string report() const
    {
        std::ostringstream out;
        for (const auto& [what, where] : problems_)
            out << "  " << what << " (" << where.first << (where.second > 1 ? " and elsewhere" : "") << ")\n";
        return out.str();
    }
    size_t count() const { return problems_.size(); }
    int screens() const { return screens_; }

private:
    // The problem's text is the key, so one overlap met on three screens is one entry with a count
    // of 3 and the first place it was seen. Text that carries measured pixels differs by size and
    // makes entries of its own.
    void add(const std::string& where, const std::string& what)
    {
        auto& seen = problems_[what];
        if (seen.second++ == 0)
            seen.first = where;
    }

    // Checks each text alone first, then texts against controls, then controls against each other.
    // The order of `items` matters throughout: a later item is drawn over an earlier one.
    void look(const std::string& where, int mode, glm::ivec2 size)
    {
        auto& ui = f_.runtime().service<engine::UiSystem>();
        const auto items = ui.layout();
        const auto& metrics = engine::TextMetrics::shared();
        for (const auto& item : items) {
            auto text = item.object->getComponent<engine::Text>();
            if (!text || !text->enabled())
                continue;
            // `raw` is the text as set, `shown` what the language setting makes of it. Text that
            // was never set is skipped, but text that turns empty in one language is a problem.
            const std::string shown = text->shown(), raw = text->text();
            const std::string who = item.object->parent() ? item.object->parent()->name() + "/" + item.object->name()
                                                          : item.object->name();
            if (raw.empty())
                continue;
            const std::string label = who + " \"" + shown + "\"";
            // Every string in every language.
            if (shown.empty())
                add(where, label + ": empty in " + modeName(mode));
            if (mode == game::language::English && hasChinese(shown))
                add(where, label + ": Chinese in English only");
            // Only text that had Chinese to begin with must keep some, so a plain number or a
            // Latin name passes.
            if (mode == game::language::Chinese && hasChinese(raw) && !hasChinese(shown))
                add(where, label + ": no Chinese in Chinese only");
            if (mode == game::language::Both && hasChinese(shown) && !hasLatin(shown))
                add(where, label + ": no English in " + modeName(mode));
            // Compares the two single languages whatever mode is on: if the Chinese reads 50 and
            // the English only 5, one of them tells the player something false.
            if (figures(game::language::shown(raw, game::language::Chinese)) !=
                figures(game::language::shown(raw, game::language::English)))
                add(where, label + ": a figure is missing in one language");
            // Whole, in its box.
            const float px = text->fontSize * item.scale;
            // Text is wrapped to the box's width first, so text too long for it shows as too much
            // height: two lines of 20 px in a box 30 px high make 40 against 31. A word that had
            // to be split is reported in place of the height.
            const auto lines = metrics.wrap(shown, px, item.screen.w);
            if (!lines.brokenWord.empty())
                add(where, label + " breaks \"" + lines.brokenWord + "\" inside the word");
            else if (lines.height > item.screen.h + 1.0f)
                add(where, label + " is wider than its box (" + std::to_string(lines.lines.size()) + " lines in " +
                               std::to_string(static_cast<int>(item.screen.h)) + " px)");
            // The small allowance is for rounding in the scale: a font of 24 at a scale of 0.5 is
            // 12 px and passes.
            if (size == kPhone && px < kLeastPixels - 0.01f)
                add(where, label + " is " + std::to_string(px) + " px tall");
        }
        // Out of sight: covered whole by a panel drawn over it.
        auto covered = [&](size_t i, const ScreenRect& r) {
            // A single later item must cover all of `r`, with an enabled image that takes taps and
            // is more than half opaque. The item's own descendants are passed over, or a button's
            // own picture would hide it. Two panels covering half each do not count.
            for (size_t j = i + 1; j < items.size(); ++j) {
                const ScreenRect& c = items[j].screen;
                auto image = items[j].object->getComponent<engine::Image>();
                if (image && image->enabled() && image->raycastTarget && items[j].rect->color.a > 0.5f &&
                    !within(items[j].object, items[i].object) && c.x <= r.x && c.y <= r.y && c.x + c.w >= r.x + r.w &&
                    c.y + c.h >= r.y + r.h)
                    return true;
            }
            return false;
        };
        // Points into `items`, which does not change during the look, so comparing two of these
        // addresses compares drawing order.
        std::vector<const engine::UiSystem::Item*> controls;
        for (size_t i = 0; i < items.size(); ++i)
            if (isControl(*items[i].object) && !covered(i, items[i].screen))
                controls.push_back(&items[i]);
        // A label beside a control does not run under it: what the text covers, not its box.
        for (size_t i = 0; i < items.size(); ++i) {
            const auto& item = items[i];
            auto text = item.object->getComponent<engine::Text>();
            if (!text || !text->enabled() || text->shown().empty())
                continue;
            // Wrapped again for the width of the widest line, since a short label in a wide box
            // may sit well clear of a control that the box itself touches.
            const auto lines = metrics.wrap(text->shown(), text->fontSize * item.scale, item.screen.w);
            const ScreenRect& box = item.screen;
            // In a box at x = 100, 200 wide, a text 80 wide starts at 100 when aligned left, 220
            // when right and 160 when centred.
            const float x = text->align == engine::Text::Align::Left    ? box.x
                            : text->align == engine::Text::Align::Right ? box.x + box.w - lines.width
                                                                        : box.x + (box.w - lines.width) * 0.5f;
            const ScreenRect drawn{x, box.y + (box.h - lines.height) * 0.5f, lines.width, lines.height};
            if (covered(i, drawn))
                continue;
            // A control's own label is meant to lie on it and is passed over.
            for (const auto* c : controls) {
                if (within(item.object, c->object))
                    continue;
                const ScreenRect& s = c->screen;
                // The nearer right edge less the farther left edge: a text from 100 to 180 and a
                // control from 170 to 250 share 10 px. Things that lie apart give a negative
                // number.
                const float w = std::min(drawn.x + drawn.w, s.x + s.w) - std::max(drawn.x, s.x);
                const float h = std::min(drawn.y + drawn.h, s.y + s.h) - std::max(drawn.y, s.y);
                // Beneath a control that covers it whole, it is out of sight until the control goes.
                const bool beneath = &item < c && drawn.x >= s.x && drawn.y >= s.y && drawn.x + drawn.w <= s.x + s.w &&
                                     drawn.y + drawn.h <= s.y + s.h;
                // Both directions must overlap by more than half a pixel, so neighbours that only
                // touch are allowed.
                if (w > 0.5f && h > 0.5f && !beneath)
                    add(where, item.object->parent()->name() + "/" + item.object->name() + " \"" + text->shown() +
                                   "\" runs under " + c->object->name());
            }
        }
        for (const auto* a : controls) {
            // The half pixel on every side forgives rounding for controls set flush to an edge.
            const ScreenRect& r = a->screen;
            if (r.x < -0.5f || r.y < -0.5f || r.x + r.w > static_cast<float>(size.x) + 0.5f ||
                r.y + r.h > static_cast<float>(size.y) + 0.5f)
                add(where, a->object->name() + " is off the screen");
            for (const auto* b : controls) {
                // Comparing addresses takes each pair once and never a control with itself. Nested
                // controls overlap by design and are passed over.
                if (a >= b || within(a->object, b->object) || within(b->object, a->object))
                    continue;
                const ScreenRect& s = b->screen;
                const float w = std::min(r.x + r.w, s.x + s.w) - std::max(r.x, s.x);
                const float h = std::min(r.y + r.h, s.y + s.h) - std::max(r.y, s.y);
                if (w > 0.5f && h > 0.5f)
                    add(where, a->object->name() + " and " + b->object->name() + " overlap");
            }
        }
    }

private:
    GameFixture& f_;
    // Maps each problem to where it was first seen and how often; being sorted by text, the report
    // comes out in the same order whenever the problems are the same.
    std::map<std::string, std::pair<std::string, int>> problems_;
    int screens_ = 0;
};

TEST(InterfaceFit, EveryScreenInEveryLanguageAndSize)
{
    // Every fit below rests on measured text, so without the font the test stops here rather than
    // report on meaningless widths.
    ASSERT_TRUE(engine::TextMetrics::shared().hasFont()) << "the interface font is not installed";
    GameFixture f;
    Check check(f);
    f.runtime().service<engine::UiSystem>().setScreenSize(kPhone);
    f.load("StartUp");
    check.screen("start-up");

    f.load("MainMenu");
    check.screen("privacy notice");
    // The path runs through refusal on purpose, since that is how the second notice and the
    // warning are reached; agreeing on the warning then leads to the main menu.
    check.tap("Canvas/disclaimer/Box/disclaimer2");
    check.screen("privacy refused");
    check.tap("Canvas/disclaimer2/Box/disclaimer2Notagree");
    check.screen("privacy warning");
    check.tap("Canvas/warning/Box/warningAgree");
    check.screen("main menu");
    // The login screen is raised by a message from the host, not by a tap. A second message
    // follows once it has been looked at, before the walk returns to the menu's own buttons.
    f.runtime().deliverHostCallback({"DengLu", "LoginSetTrue", std::nullopt});
    f.frame();
    check.screen("login");
    f.runtime().deliverHostCallback({"DengLu", "QQCallBack", std::nullopt});
    f.frame();
    check.tap("Canvas/mainMenu/Column/Settings");
    check.screen("settings");
    check.tap("Canvas/settings/Box/KeysTab");
    check.screen("settings keys");
    check.tap("Canvas/settings/Box/Cross");
    // The key is only acted on when a frame runs, so the frame has to come before the look.
    f.runtime().input().press("Escape");
    f.frame();
    check.screen("exit question");
    check.tap("Canvas/exitScreen/Box/No");
    check.tap("Canvas/mainMenu/Column/Play");
    check.screen("shop");
    check.tap("Canvas/characterScreen/ShopPanel/CharacterProperties2/Buy1");
    check.screen("too few coins");
    check.tap("Canvas/characterScreen/Next");
    check.screen("level select");
    check.tap("Canvas/levelScreen/Level1");
    check.screen("loading");

    f.playLevel(2);
    check.screen("objective");
    check.tap("Canvas/objectiveScreen/ObjectiveOK");
    // Waits up to 600 frames for the mission text. If it never comes, the tap on its button below
    // fails by name instead of the loop hanging.
    for (int i = 0; i < 60 * 10 && !f.shown("Canvas/MissionText/OkButton"); ++i)
        f.frame();
    check.screen("mission text");
    check.tap("Canvas/MissionText/OkButton");
    auto& pointer = f.runtime().service<engine::PointerRouter>();
    // The finger stays down through the look and is lifted only after it. The point lies on the
    // 844 by 390 screen that the last tap left set.
    pointer.fingerDown(1, {100, 300}); // a finger on the stick: the phone's controls come up
    f.frame(10);
    check.screen("play on a phone");
    pointer.fingerUp(1, {100, 300});
    // A key press hands the game back to the desktop's controls, so both layouts of play are
    // looked at.
    f.runtime().input().press("W");
    f.frame(3);
    check.screen("play on a desktop");
    check.tap("Canvas/Pause");
    check.screen("pause");
    check.tap("Canvas/PausePanel/PauseSettings");
    check.screen("settings in play");
    check.tap("Canvas/SettingsPanel/KeysTab");
    check.screen("settings keys in play");
    check.tap("Canvas/SettingsPanel/Resume"); // back onto the pause panel it was opened from
    check.tap("Canvas/PausePanel/Resume");

    // The rest are panels a level ends on; they are shown the way the level shows them.
    for (const char* panel : {"Canvas/levelWin", "Canvas/GameOverPanel", "Canvas/levelFail", "Canvas/MissionPanel"}) {
        // Each panel is hidden again before the next is shown, or the controls of two end panels
        // would be reported as overlapping.
        GameObject& p = f.object(panel);
        p.setActive(true);
        check.screen(panel);
        p.setActive(false);
    }
    GameObject& robot = f.object("Canvas/RobotCanvas");
    GameObject& car = f.object("Canvas/CarCanvas");
    // The robot's controls go before the vehicle's come up, because both sets active at once would
    // be checked against each other.
    robot.setActive(false);
    car.setActive(true);
    f.frame();
    check.screen("helicopter on a desktop");
    pointer.fingerDown(1, {100, 300});
    f.frame(3);
    check.screen("helicopter on a phone");

    // Problems are gathered and judged once here, so a single run lists them all instead of
    // stopping at the first.
    EXPECT_EQ(check.count(), 0u) << check.screens() << " screens, problems:\n" << check.report();
}

} // namespace
