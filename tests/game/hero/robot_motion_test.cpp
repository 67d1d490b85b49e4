// The robot's weight in motion, in level 1 as the game builds it and driven by the keys as the window hands
// them over: the punch drawn back before it drives out, the walk's bob and sway, the slam raised and driven
// down as it lands, the jump sprung from a crouch; and with all of it, every blow lands on the frame and the
// spot it did on the bare poses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "content/gameplay/EnemyTemplates.h"
#include "engine/input/Input.h"
#include "game/combat/DamageManager.h"
#include "game/combat/DamagePackage.h"
#include "game/hero/RobotPoser.h"
#include "tests/support/HeroControls.h"

namespace {

using engine::GameObject;

// Sits on the gunner beside its own DamageManager and tallies what reaches it. The blows find
// ApplyDamage by the name registered in reflect, so renaming the method there would leave both
// counts at zero.
class Blows : public engine::Behaviour<Blows> {
public:
    static constexpr std::string_view className = "MotionBlows";
    static void reflect(engine::ClassInfo& info) { info.method<&Blows::ApplyDamage>("ApplyDamage"); }
    // Sorted by size alone: 100 is the fist's own contact, and every other amount counts as a
    // blast, so the punch's 20 and the slam's share one tally.
    void ApplyDamage(const game::DamagePackage& p) { (p.Damage == 100 ? fists : blasts)++; }
    int blasts = 0, fists = 0;
};

struct Stage : testing_support::HeroPlay {
    // With weight false the poser plays the bare poses. It is set before the test runs any frame
    // of its own, so a whole run is of one kind.
    explicit Stage(bool weight = true) { robot().getComponent<game::RobotPoser>()->flourish = weight; }
    // A gunner of the level's kind `distance` metres straight ahead, standing through every blow.
    Blows& gunner(float distance)
    {
        glm::vec3 at = robot().transform().position() + robot().transform().forward() * distance;
        at.y = 0.0f;
        GameObject& g = rt->instantiate(*content::enemyTemplate("EnemyGunner"), at, glm::quat(1, 0, 0, 0));
        g.getComponent<game::DamageManager>()->HP = 1000000;
        return g.addComponent<Blows>();
    }
    void key(const char* k, bool down) { rt->input().setKey(k, down); }
    // A part's place in the robot's own frame: x right, y up, z ahead.
    glm::vec3 local(const std::string& path)
    {
        // The world position is taken back through the robot's matrix, with w = 1 so that its
        // translation counts too. A reading therefore changes only when the part moves against the
        // robot, not when the robot walks or turns.
        const glm::vec3 w = object("Player/" + path).transform().position();
        return glm::vec3(glm::inverse(robot().transform().localToWorld()) * glm::vec4(w, 1.0f));
    }
    // Height against the part's own parent, unlike local(). For "Body" that is the pose's offset
    // alone, without the height the robot itself gains in a jump.
    float y(const std::string& path) { return object("Player/" + path).transform().localPosition().y; }
};

const char* const kFist = "Body/Torso/RightArm/RightForearm/RightFist";

// Per frame, what the game counts of a play: the blows the gunner took and where, the kicks, both bodies'
// places, and where the striking parts were while they could strike.
std::vector<std::string> play(bool weight)
{
    Stage s(weight);
    Blows& blows = s.gunner(3.5f);
    std::vector<std::string> frames;
    // Each entry lasts 24 frames and nullptr is a pause, so the 13 entries give 312 lines. Some
    // presses follow straight on the last, as the kick does the second punch, so that strikes are
    // also compared when they run together.
    const char* presses[] = {"L", nullptr, "L", "H", nullptr, "G", nullptr, nullptr, "J", nullptr, "W", "L", "H"};
    for (const char* k : presses) {
        if (k)
            s.key(k, true);
        for (int f = 0; f < 24; ++f) {
            // A strike's key is down for one frame only; W stays down for its whole entry and is
            // let go after the loop.
            if (f == 1 && k && std::string(k) != "W")
                s.key(k, false);
            s.confirmMessages();
            s.frame();
            std::ostringstream line;
            auto fist = s.object("Player/" + std::string(kFist)).getComponent<engine::BoxCollider>();
            const glm::vec3 at = s.object("Player/" + std::string(kFist)).transform().position();
            const glm::vec3 foot = s.object("Player/Body/RightLeg/RightShin/RightFoot").transform().position();
            // The counts are running totals, so a blow landing one frame late makes at least one
            // line differ. Positions are written at the stream's default six significant digits,
            // and the comparison is exact to that rounding.
            line << blows.fists << ' ' << blows.blasts << ' ' << s.logCount("Force Is Applied") << ' '
                 << s.logCount("Punch Occured") << ' ' << blows.gameObject().transform().position().x << ','
                 << blows.gameObject().transform().position().z << ' ' << s.robot().transform().position().x << ','
                 << s.robot().transform().position().y << ',' << s.robot().transform().position().z;
            // The fist's place is noted only while its collider is on, and the foot's only while a
            // kick may strike. Outside those frames the two kinds of pose are free to differ.
            if (fist->enabled())
                line << " fist " << at.x << ',' << at.y << ',' << at.z;
            if (game::FireManagerScript::shared(*s.rt).ShouldKick)
                line << " foot " << foot.x << ',' << foot.y << ',' << foot.z;
            frames.push_back(line.str());
        }
        if (k && std::string(k) == "W")
            s.key("W", false);
    }
    // Two plays in which nothing landed would also match, so each must show real blows. These are
    // EXPECTs because a function that returns a value cannot use ASSERT.
    EXPECT_GE(blows.fists, 2) << "the punches land";
    EXPECT_GE(s.logCount("Force Is Applied"), 1u) << "a kick lands";
    EXPECT_GE(blows.blasts, 2) << "the slam and the punches' blasts land";
    return frames;
}

} // namespace

TEST(RobotMotion, ThePunchIsDrawnBackDrivenOutAndSettlesPastRest)
{
    Stage s;
    const float rest = s.local(kFist).z;
    s.key("L", true);
    std::vector<float> ahead;
    for (int f = 0; f < 60; ++f) {
        s.frame();
        s.key("L", false);
        ahead.push_back(s.local(kFist).z - rest);
    }
    const auto out = std::max_element(ahead.begin(), ahead.end());
    // Searched only up to the furthest reach, so the swing past rest afterwards is not taken for
    // the draw back. Were the first frame the furthest, the range would be empty, back would equal
    // out, and the next line would fail.
    const auto back = std::min_element(ahead.begin(), out);
    ASSERT_LT(back, out);
    EXPECT_LT(*back, -0.3f) << "drawn back before the blow";
    EXPECT_GT(*out, 1.5f) << "driven out";
    EXPECT_LT(*std::min_element(out, ahead.end()), -0.15f) << "past rest as it comes back";
    EXPECT_NEAR(ahead.back(), 0.0f, 0.05f) << "and still at the end";
}

TEST(RobotMotion, EveryBlowLandsOnTheFrameAndTheSpotItDidOnTheBarePoses)
{
    const auto weighted = play(true), bare = play(false);
    ASSERT_EQ(weighted.size(), bare.size());
    for (size_t f = 0; f < bare.size(); ++f)
        ASSERT_EQ(weighted[f], bare[f]) << "frame " << f;
}

TEST(RobotMotion, TheWalkBobsAndSwaysAboveLegsThatWalkAsBefore)
{
    // Both robots get the same key and step frame by frame together, so their legs can be compared
    // within the same frame.
    Stage weighted, bare(false);
    float low = 1e9f, high = -1e9f, turnedMost = 0.0f;
    int dips = 0;
    float last = 0.0f, before = 0.0f;
    for (Stage* s : {&weighted, &bare})
        s->key("W", true);
    for (int f = 0; f < 120; ++f) {
        for (Stage* s : {&weighted, &bare})
            s->frame();
        const float h = weighted.y("Body/Torso");
        if (f >= 30) { // under way
            low = std::min(low, h);
            high = std::max(high, h);
            // A dip is a frame lower than both its neighbours, seen one frame late: heights 3.50,
            // 3.44, 3.47 count one at the third. Starting after frame 31 keeps all three heights
            // within the frames under way.
            dips += f > 31 && last < before && last < h;
        }
        before = last;
        last = h;
        const glm::quat hips = weighted.object("Player/Body/Pelvis").transform().localRotation();
        // The size of the turn from the unrotated pose, whatever its axis or side.
        turnedMost = std::max(turnedMost, glm::degrees(glm::angle(hips)));
        // Compared exactly, with no tolerance: the legs hang from Body, beside the torso and
        // pelvis, so the sway of those must not reach them.
        for (const char* leg : {"Body/LeftLeg", "Body/RightLeg/RightShin", "Body/RightLeg/RightShin/RightFoot"})
            ASSERT_EQ(weighted.local(leg), bare.local(leg)) << leg << " at frame " << f;
    }
    EXPECT_GT(high - low, 0.08f) << "the body rises and falls with the steps";
    EXPECT_GE(dips, 3) << "once a step";
    EXPECT_GT(turnedMost, 2.0f) << "the hips turn with the stepping leg";
    EXPECT_NEAR(bare.y("Body/Torso"), 3.5f, 1e-4f) << "the bare walk holds the body level";
}

TEST(RobotMotion, TheSlamAndTheJumpWindUpBeforeTheyGoAndSettleAfter)
{
    {
        SCOPED_TRACE("slam");
        Stage s;
        Blows& blows = s.gunner(5.0f);
        s.frame(12);
        s.key("G", true);
        std::vector<float> body;
        int blast = -1;
        float highestFist = -1e9f;
        for (int f = 0; f < 90; ++f) {
            s.frame();
            s.key("G", false);
            body.push_back(s.y("Body"));
            if (blast < 0 && blows.blasts > 0)
                blast = f;
            // Tested after blast is set, so the frame of the blow and those after it are left out
            // and only the wind-up counts.
            if (blast < 0)
                highestFist = std::max(highestFist, s.local(kFist).y);
        }
        ASSERT_GE(blast, 0) << "the pound lands";
        const int lowest = static_cast<int>(std::min_element(body.begin(), body.end()) - body.begin());
        // Only frames before the lowest are searched, so a rebound after the blow cannot pass for
        // the rise.
        EXPECT_GT(*std::max_element(body.begin(), body.begin() + lowest), 0.2f) << "up on its toes first";
        // Six frames either way: a blow on frame 40 allows the lowest point from 34 to 46.
        EXPECT_NEAR(lowest, blast, 6) << "down hardest as the blow lands";
        EXPECT_LT(body[static_cast<size_t>(lowest)], -1.0f);
        EXPECT_GT(highestFist, 7.0f) << "both fists raised overhead";
        EXPECT_NEAR(body.back(), 0.0f, 0.05f) << "and still after";
    }
    {
        SCOPED_TRACE("jump");
        Stage s;
        s.key("J", true);
        std::vector<float> body;
        for (int f = 0; f < 60; ++f) {
            s.frame();
            s.key("J", false);
            body.push_back(s.y("Body"));
        }
        const auto top = std::max_element(body.begin(), body.end());
        // The crouch must come before the top, so a dip on landing does not count.
        EXPECT_LT(*std::min_element(body.begin(), top), -0.3f) << "a crouch to spring from";
        EXPECT_GT(*top, 1.0f) << "the tuck over the top";
    }
}
