// A headless game for tests: the real scenes, a recording host, settings in memory.
#pragma once

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/host/DesktopHost.h"
#include "content/Scenes.h"
#include "engine/audio/AudioService.h"
#include "engine/input/Input.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/Settings.h"
#include "engine/render/RenderService.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Widgets.h"
#include "game/core/StaticClass.h"

namespace testing_support {

class GameFixture {
public:
    // A data directory keeps the settings on disk, so that a second fixture on it is the game started again.
    explicit GameFixture(std::string host = "record", std::filesystem::path dataDir = {})
    {
        engine::RuntimeOptions o;
        o.echoLog = false;
        o.audioDevice = false;
        o.dataDir = std::move(dataDir);
        rt = std::make_unique<engine::Runtime>(o);
        rt->setHost(app::makeHost(host, *rt)); // the desktop host is the app's
        rt->service<engine::AudioService>();
        rt->service<engine::RenderService>();
        content::registerScenes(*rt);
    }

    engine::Runtime& runtime() { return *rt; }
    void load(const std::string& scene)
    {
        ASSERT_TRUE(rt->scenes().load(scene));
        frame();
    }
    void playLevel(int level)
    {
        game::StaticClass::of(*rt).levelIndex = level;
        load("GamePlay");
    }
    void frame(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            rt->frame(kFrame);
    }
    // Presses the one active button of that name, as a tap would.
    void click(const std::string& name)
    {
        std::vector<engine::Button*> found;
        for (auto* b : rt->findObjectsOfType<engine::Button>())
            if (b->gameObject().name() == name && b->canPress())
                found.push_back(b);
        ASSERT_EQ(found.size(), 1u) << "active buttons named " << name;
        found[0]->press();
    }
    // Plays on through the level's typed mission text: it stops time once typed, and its OK resumes.
    void confirmMission(int maxFrames = 60 * 30)
    {
        for (int i = 0; i < maxFrames; ++i) {
            engine::GameObject* ok = rt->findPath("Canvas/MissionText/OkButton");
            if (ok && ok->activeInHierarchy()) {
                click("OkButton");
                return;
            }
            frame();
        }
        ADD_FAILURE() << "the mission text never offered its OK";
    }
    // Reads and confirms a message that stops the game (the typed mission text, a mission done), as a player
    // would; true when one was confirmed.
    bool confirmMessages()
    {
        for (const char* path : {"Canvas/MissionText/OkButton", "Canvas/MissionPanel/MissionOK"}) {
            engine::GameObject* ok = rt->findPath(path);
            if (ok && ok->activeInHierarchy() && ok->getComponent<engine::Button>()->canPress()) {
                ok->getComponent<engine::Button>()->press();
                return true;
            }
        }
        return false;
    }
    // Walks the robot to `to` as a player does, turning with A and D and walking with W; true when it got within
    // `near` metres before `maxFrames` ran out.
    bool walkTo(glm::vec3 to, float near = 3.0f, int maxFrames = 60 * 20)
    {
        engine::GameObject& hero = object("Player");
        auto& in = rt->input();
        bool there = false;
        for (int i = 0; i < maxFrames && !there; ++i) {
            glm::vec3 d = to - hero.transform().position(), ahead = hero.transform().forward();
            d.y = ahead.y = 0.0f;
            there = glm::length(d) <= near;
            const float side = ahead.z * d.x - ahead.x * d.z; // above 0: the point is to the right
            const float off = glm::length(d) > 1e-3f && glm::length(ahead) > 1e-3f
                                  ? glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(ahead), glm::normalize(d)), -1.0f, 1.0f)))
                                  : 0.0f;
            in.setKey("W", !there && off < 10.0f);
            in.setKey("D", !there && off >= 3.0f && side > 0);
            in.setKey("A", !there && off >= 3.0f && side < 0);
            frame();
        }
        for (const char* k : {"W", "A", "D"})
            in.setKey(k, false);
        frame();
        return there;
    }

    engine::GameObject& object(const std::string& path)
    {
        engine::GameObject* o = rt->findPath(path);
        if (!o)
            throw std::runtime_error("no object " + path);
        return *o;
    }
    bool shown(const std::string& path) { return object(path).activeInHierarchy(); }
    size_t logCount(const std::string& text) { return rt->log().count(text); }
    std::vector<std::string> hostCalls()
    {
        auto* rec = dynamic_cast<engine::RecordingHost*>(&rt->host());
        return rec ? rec->calls() : std::vector<std::string>{};
    }
    float timeScale() { return rt->time().timeScale(); }
    std::string scene() { return rt->scenes().activeName(); }
    int stored(const std::string& key) { return rt->settings().getInt(key); }

    static constexpr float kFrame = 1.0f / 60.0f;
    std::unique_ptr<engine::Runtime> rt;
};

} // namespace testing_support
