// Mission staging inside a level: a typewriter message that stops time until confirmed, a mission
// panel, a goal volume and a checkpoint volume. Presentation only: no counter changes here.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Widgets.h"

namespace game {

class PlayingText : public engine::Behaviour<PlayingText> {
public:
    static constexpr std::string_view className = "PlayingText";
    static void reflect(engine::ClassInfo& info);

    std::vector<std::string> message;
    std::string currentWord;
    float letterPause = 0.1f;
    engine::Ref<engine::Text> myText;
    engine::Ref<engine::GameObject> LoadingBar;
    engine::Ref<engine::GameObject> OkButton;

    void Start() override;
    void Update() override;
    void okClick();

private:
    engine::Routine TypeText();
};

class MissionHandler : public engine::Behaviour<MissionHandler> {
public:
    static constexpr std::string_view className = "MissionHandler";
    static void reflect(engine::ClassInfo& info);
    engine::Ref<engine::GameObject> MissionPanel;
    void Ok();
};

class MissionAccomplisedScript : public engine::Behaviour<MissionAccomplisedScript> {
public:
    static constexpr std::string_view className = "MissionAccomplisedScript";
    static void reflect(engine::ClassInfo& info);
    engine::Ref<engine::GameObject> MissionAccomplishedText;
    void OnTriggerEnter(engine::Collider& other) override;
};

class Checkpoint : public engine::Behaviour<Checkpoint> {
public:
    static constexpr std::string_view className = "Checkpoint";
    static void reflect(engine::ClassInfo&) {}
    // Called in order of registration on each entry.
    std::vector<std::function<void()>> CheckpointActivated;
    void OnTriggerEnter(engine::Collider& other) override;
};

// The letters of a UTF-8 text, one code point each (a Chinese character is one letter).
std::vector<std::string> utf8Letters(const std::string& text);

} // namespace game
