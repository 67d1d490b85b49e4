// The helicopter as the player sees it change and fly: a flash and sparks hide the swap of bodies each way,
// and the craft has its blades' blur, a tail rotor that spins, and struts under the skids.
#include <cmath>

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/input/Input.h"
#include "game/feedback/Debris.h"
#include "tests/support/HeroControls.h"

using engine::GameObject;

namespace {
struct Change : testing_support::HeroPlay {
    game::DebrisField& debris() { return *object("Debris").getComponent<game::DebrisField>(); }
    // The key is down for exactly one frame; the release is only seen by whichever frame the
    // caller runs next.
    void key(const char* k)
    {
        rt->input().setKey(k, true);
        frame();
        rt->input().setKey(k, false);
    }
    // Counts 60 frames to the second and drops any fraction, so 1.0 gives 60 frames. Messages are
    // confirmed before each frame.
    void run(float seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            confirmMessages();
            frame();
        }
    }
};
} // namespace

TEST(ChangeShow, AFlashHidesTheSwapEachWayAndTheCraftHasItsRotorsAndSkids)
{
    Change c;
    game::DebrisField& debris = c.debris();
    struct Way {
        const char* to;
        bool robotAfter;
    };
    // The order matters: the second pass starts from the helicopter that the first one leaves
    // behind.
    for (const Way way : {Way{"helicopter", false}, Way{"robot", true}}) {
        c.key("M");
        bool flashedBeforeSwap = false, flashedAtSwap = false;
        for (int i = 0; i < 60 * 4; ++i) {
            // Sampled on both sides of the frame, so a difference marks the very frame in which
            // the bodies change over.
            const bool robotBefore = c.robot().activeSelf();
            c.frame();
            const bool swapped = robotBefore != c.robot().activeSelf();
            const bool flash = debris.inUse(debris.Flashes) > 0;
            if (swapped)
                flashedAtSwap = flash && debris.inUse(debris.Sparks) > 0;
            else if (c.robot().activeSelf() != way.robotAfter)
                flashedBeforeSwap = flashedBeforeSwap || flash;
        }
        EXPECT_EQ(c.robot().activeSelf(), way.robotAfter) << way.to;
        EXPECT_TRUE(flashedAtSwap) << "to the " << way.to << ": the swap is hidden by a flash";
        EXPECT_FALSE(flashedBeforeSwap) << way.to;
        if (!way.robotAfter) {
            GameObject& heli = c.heli();
            ASSERT_NE(heli.findChild("TailRotor"), nullptr);
            GameObject& tail = *heli.findChild("TailRotor");
            EXPECT_GE(tail.children().size(), 2u) << "two tail blades";
            const glm::quat before = tail.transform().localRotation();
            c.frame(7);
            // The dot of two unit quaternions is the cosine of half the angle between them, so
            // below 0.999 means more than about 5 degrees in seven frames. The absolute value is
            // needed because q and -q are the same rotation.
            EXPECT_LT(std::abs(glm::dot(before, tail.transform().localRotation())), 0.999f) << "the tail rotor turns";
            int blur = 0, struts = 0;
            for (GameObject* part : heli.findChild("Rotor")->children())
                blur += part->name() == "BladeBlur";
            for (GameObject* part : heli.children())
                struts += part->name() == "Strut";
            EXPECT_GE(blur, 4) << "the blades' blur";
            EXPECT_EQ(struts, 4) << "two struts under each skid";
            c.run(1.0f);
        }
    }
}
