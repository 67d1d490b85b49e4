// Keys, named buttons, axes from several sources and the mouse, as game code sees them between frames.
#include <gtest/gtest.h>

#include "engine/input/Input.h"

using engine::Input;

// Input is fed by hand, with no window behind it: the setters record state, the getters answer at
// once, and endFrame() retires the Down and Up edges while a held button stays held. Jump and the
// two axes answer to these keys without any binding being set up.
TEST(Input, KeysDriveBoundButtonsAndMovementAxes)
{
    Input in;
    in.setKey("Space", true);
    EXPECT_TRUE(in.getButtonDown("Jump"));
    EXPECT_TRUE(in.getButton("Jump"));
    in.endFrame();
    EXPECT_FALSE(in.getButtonDown("Jump"));
    EXPECT_TRUE(in.getButton("Jump"));
    in.setKey("Space", false);
    EXPECT_TRUE(in.getButtonUp("Jump"));
    EXPECT_FALSE(in.getButton("Jump"));

    // Keys held together and the axes they must give. Opposite keys cancel: A gives -1, D gives 1,
    // the sum is 0.
    struct Case {
        std::vector<const char*> keys;
        float h, v;
    } cases[] = {
        {{"D"}, 1, 0}, {{"A"}, -1, 0}, {{"W"}, 0, 1}, {{"Down"}, 0, -1}, {{"A", "D"}, 0, 0}, {{"Right", "Up"}, 1, 1},
    };
    for (const auto& c : cases) {
        for (auto* k : c.keys)
            in.setKey(k, true);
        EXPECT_EQ(in.axis("Horizontal"), c.h);
        EXPECT_EQ(in.axis("Vertical"), c.v);
        // Released again so that the next row starts from rest.
        for (auto* k : c.keys)
            in.setKey(k, false);
        EXPECT_EQ(in.axis("Horizontal"), 0.0f);
    }
}

TEST(Input, ButtonHeldWhileAnySourceHoldsItAndStrongestAxisWins)
{
    Input in;
    in.setButton("Fire1", true, "pad");
    in.setButton("Fire1", true, "touch:3");
    in.endFrame();
    // The other source still holds the button, so this release causes no Up edge.
    in.setButton("Fire1", false, "pad");
    EXPECT_TRUE(in.getButton("Fire1"));
    EXPECT_FALSE(in.getButtonUp("Fire1"));
    in.setButton("Fire1", false, "touch:3");
    EXPECT_TRUE(in.getButtonUp("Fire1"));

    // The value farthest from zero wins with its sign kept: -0.6 beats both 0 and 0.2. The later
    // 5.0 wins as well, but is limited to 1.
    in.setAxis("Horizontal", 0.0f, "keys");
    in.setAxis("Horizontal", -0.6f, "stick");
    EXPECT_FLOAT_EQ(in.axis("Horizontal"), -0.6f);
    in.setAxis("Horizontal", 0.2f, "pad");
    EXPECT_FLOAT_EQ(in.axis("Horizontal"), -0.6f);
    in.setAxis("Horizontal", 5.0f);
    EXPECT_FLOAT_EQ(in.axis("Horizontal"), 1.0f);

    // One call makes a whole press: down until endFrame(), then up, with no release to send.
    in.pressButton("Submit");
    EXPECT_TRUE(in.getButtonDown("Submit"));
    in.endFrame();
    EXPECT_FALSE(in.getButton("Submit"));
    EXPECT_TRUE(in.getButtonUp("Submit"));
}

TEST(Input, MouseButtonEdgesLastOneFrame)
{
    Input in;
    in.setMousePosition({10, 20});
    in.setMouseButton(0, true);
    EXPECT_TRUE(in.getMouseButtonDown(0));
    EXPECT_FALSE(in.getMouseButtonDown(1));
    in.endFrame();
    EXPECT_TRUE(in.getMouseButton(0));
    EXPECT_FALSE(in.getMouseButtonDown(0));
    in.setMouseButton(0, false);
    EXPECT_TRUE(in.getMouseButtonUp(0));
    EXPECT_EQ(in.mousePosition(), glm::vec2(10, 20));
    // A button that was never set reads as not held.
    EXPECT_FALSE(in.getMouseButton(7));
}
