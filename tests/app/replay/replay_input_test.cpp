// What a recorder sees of the inputs, and that feeding its events to another game gives the same input state.
#include <gtest/gtest.h>

#include <vector>

#include "app/replay/Playback.h"
#include "app/replay/ReplayFile.h"
#include "engine/input/Input.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Canvas.h"

using engine::InputEvent;

namespace {

struct Collect : engine::InputRecorder {
    std::vector<InputEvent> events;
    int frames = 0;
    void input(const InputEvent& e) override { events.push_back(e); }
    void frameStarted(float) override { ++frames; }
};

// Game code that touches its own input inside a frame: a replay runs it again, so it must not be recorded.
class SelfPresser : public engine::Behaviour<SelfPresser> {
public:
    static constexpr std::string_view className = "ReplayTestSelfPresser";
    static void reflect(engine::ClassInfo&) {}
    void Update() override { runtime().input().setKey("F", true); }
};

engine::RuntimeOptions quiet()
{
    engine::RuntimeOptions o;
    o.echoLog = false;
    return o;
}

void feed(engine::Runtime& rt)
{
    rt.input().setKey("Space", true); // holds Jump and moves no axis: one event, not three
    rt.input().press("G");
    rt.input().setAxis("Horizontal", 0.25f, "pad");
    rt.input().pressButton("Fire1");
    rt.service<engine::UiSystem>().pointerDown(-1, {10.0f, 20.0f}); // sets the mouse itself
}

} // namespace

TEST(ReplayInput, EachOutsideInputIsRecordedOnceAndFeedsTheSameStateAgain)
{
    engine::Runtime recorded(quiet());
    Collect rec;
    recorded.input().setRecorder(&rec);
    feed(recorded);

    using K = InputEvent::Kind;
    std::vector<K> kinds;
    for (const auto& e : rec.events)
        kinds.push_back(e.kind);
    EXPECT_EQ(kinds, (std::vector<K>{K::Key, K::Press, K::Axis, K::PressButton, K::PointerDown}));

    // Every event survives its line in the file bit for bit.
    for (const auto& e : rec.events) {
        app::replay::Entry in;
        in.frame = 3;
        in.input = e;
        app::replay::Entry out;
        std::string error;
        ASSERT_TRUE(app::replay::parseEntry(app::replay::entryLine(in), out, error)) << error;
        EXPECT_EQ(out.frame, 3u);
        EXPECT_EQ(out.input.kind, e.kind);
        EXPECT_EQ(out.input.name, e.name);
        EXPECT_EQ(out.input.source, e.source);
        EXPECT_EQ(out.input.value, e.value);
        EXPECT_EQ(out.input.at, e.at);
        EXPECT_EQ(out.input.number, e.number);
        EXPECT_EQ(out.input.down, e.down);
    }

    engine::Runtime replayed(quiet());
    for (const auto& e : rec.events)
        app::replay::apply(replayed, e);
    for (engine::Runtime* rt : {&recorded, &replayed}) {
        engine::Input& in = rt->input();
        EXPECT_TRUE(in.getButton("Jump"));
        EXPECT_TRUE(in.getKeyDown("G"));
        EXPECT_EQ(in.axis("Horizontal"), 0.25f);
        EXPECT_TRUE(in.getButtonDown("Fire1"));
        EXPECT_TRUE(in.getMouseButton(0));
        EXPECT_EQ(in.mousePosition(), glm::vec2(10.0f, 20.0f));
    }

    // Inside a frame nothing is recorded; the frame itself is.
    const size_t before = rec.events.size();
    recorded.createObject("presser").addComponent<SelfPresser>();
    recorded.frame(1.0f / 60.0f);
    EXPECT_EQ(rec.events.size(), before);
    EXPECT_TRUE(recorded.input().getKey("F"));
    EXPECT_EQ(rec.frames, 1);
}
