// A driver on the real scenes in-process, with a snapshot of everything a refused request must leave alone.
#pragma once

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/automation/AutomationDriver.h"
#include "content/Scenes.h"
#include "engine/audio/AudioService.h"
#include "engine/platform/Settings.h"
#include "engine/render/RenderService.h"
#include "engine/messages/Name.h"
#include "engine/runtime/Runtime.h"
#include "game/core/StaticClass.h"
#include "tests/support/GameFixture.h"

namespace testing_support {

using Json = nlohmann::json;

// The game fixture's runtime (real scenes, headless, recording host) with a driver in front of it.
class DriverFixture : public GameFixture {
public:
    explicit DriverFixture(std::string host = "record") : GameFixture(std::move(host))
    {
        driver = std::make_unique<app::AutomationDriver>(*rt);
    }

    // The reply as JSON; a reply that is not one JSON object on one line fails the test.
    Json send(const std::string& line)
    {
        std::string reply = driver->handle(line);
        EXPECT_EQ(reply.find('\n'), std::string::npos) << reply;
        Json parsed = Json::parse(reply, nullptr, false);
        EXPECT_TRUE(parsed.is_object()) << reply;
        EXPECT_TRUE(parsed.is_object() && parsed.contains("ok") && parsed["ok"].is_boolean()) << reply;
        return parsed.is_object() ? parsed : Json::object();
    }
    // Sends and expects success.
    Json ok(const std::string& line)
    {
        Json r = send(line);
        EXPECT_EQ(r.value("ok", false), true) << line << " -> " << r.dump();
        return r;
    }
    void playLevelOne() { ok(R"({"op":"load","scene":"GamePlay"})"); }

    struct Snapshot {
        uint64_t frame;
        double time;
        float timeScale;
        int scene;
        bool loadPending;
        std::vector<std::pair<std::string, bool>> objects;
        std::vector<double> statics;
        std::vector<std::pair<std::string, int32_t>> settings;
        size_t logLines;
        uint32_t names;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot snapshot() const
    {
        using game::StaticClass;
        Snapshot s{rt->time().frameCount(), rt->time().time(), rt->time().timeScale(), rt->scenes().activeIndex(),
                   rt->scenes().loadPending(), {}, {}, rt->settings().all(), rt->log().lines().size(),
                   engine::Name::count()};
        for (const auto& o : rt->objects())
            s.objects.emplace_back(o->path(), o->activeSelf());
        s.statics = {double(StaticClass::of(*rt).levelIndex),  double(StaticClass::of(*rt).characterIndex),
                     double(StaticClass::of(*rt).targetEnemies), double(StaticClass::of(*rt).targetDestruction),
                     double(StaticClass::of(*rt).targetPeople),  StaticClass::of(*rt).volume,
                     StaticClass::of(*rt).music};
        return s;
    }
    bool shown(const std::string& path) const
    {
        auto* o = rt->findPath(path);
        return o && o->activeInHierarchy();
    }

    std::unique_ptr<app::AutomationDriver> driver;
};

} // namespace testing_support
