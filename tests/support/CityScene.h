// A small hand-built street for the city tests: ground with a navigation source, a hero, and the vitals bars.
#pragma once

#include <cmath>
#include <string>

#include "engine/navigation/NavMeshSource.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Widgets.h"
#include "game/city/GettingSpawnPoints.h"
#include "game/core/StaticClass.h"
#include "game/core/Tags.h"
#include "game/level/HealthStaminaHandler.h"
#include "tests/support/Trace.h"

namespace city_test {

// Builds one runtime holding a flat street, a tagged hero and a vitals object with its bars, and
// leaves the city scripts under test to be added by each test. A test places the hero, steps time
// by frames or by seconds, and then reads the bars through the public pointers or counts lines in
// the runtime's log.
inline constexpr float kFrame = 1.0f / 60.0f;

class CityScene {
public:
    CityScene() : rt(testing_support::quietOptions())
    {
        auto& ground = rt.createObject("Ground");
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<engine::BoxCollider>(glm::vec3(300, 1, 300));
        ground.addComponent<engine::NavMeshSource>(glm::vec3(0.0f), glm::vec3(300, 1, 300), true);

        hero = &rt.createObject("Hero");
        hero->setTag(game::tags::Player);
        // The hero waits near a corner, away from the origin, until a test calls placeHero. The
        // plate reaches 150 on each side, so 140 still has ground under it.
        hero->transform().setPosition(kFar);
        hero->addComponent<engine::CharacterController>(1.5f, 7.0f, glm::vec3(0, 3.5f, 0));

        // The bars only: the handler stays disabled so no regeneration blurs the drains measured.
        auto& vitalsObject = rt.createObject("HealthHandler");
        vitalsObject.setTag(game::tags::HealthHandler);
        auto& vitals = vitalsObject.addComponent<game::HealthStaminaHandler>();
        vitals.setEnabled(false);
        auto bar = [&](const char* name) {
            auto& image = rt.createObject(name, &vitalsObject).addComponent<engine::Image>();
            return &image;
        };
        health = bar("HealthBar");
        stars = bar("Stars");
        vitals.HealthBar = health;
        vitals.StaminaBar = bar("StaminaBar");
        vitals.ExpBar = bar("ExpBar");
        vitals.Stars = stars;
        // Half full, so that a gain and a loss can both be seen.
        stars->setFillAmount(0.5f);
    }

    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            rt.frame(kFrame);
    }
    // Rounds to the nearest frame, since a product just under a whole number would lose a frame if
    // cut off: 1.99 s is 119.4, so 119 frames.
    void run(double seconds) { frames(static_cast<int>(std::lround(seconds * 60.0))); }
    double now() const { return rt.time().time(); }
    void placeHero(glm::vec3 p) { hero->transform().setPosition(p); }
    // Lines of the log that begin with this text.
    size_t linesStarting(const std::string& prefix)
    {
        // Searching backwards from position 0 can match only at the very start of a line, so text
        // further in does not count. An empty prefix matches every line.
        size_t n = 0;
        for (const auto& l : rt.log().lines())
            if (l.text.rfind(prefix, 0) == 0)
                ++n;
        return n;
    }
    size_t errors()
    {
        size_t n = 0;
        // The comparison adds 1 for an error line and 0 for any other level.
        for (const auto& l : rt.log().lines())
            n += l.level == engine::LogLevel::Error;
        return n;
    }

    static constexpr glm::vec3 kFar{140.0f, 0.0f, 140.0f};
    engine::Runtime rt;
    engine::GameObject* hero = nullptr;
    engine::Image* health = nullptr;
    engine::Image* stars = nullptr;
};

} // namespace city_test
