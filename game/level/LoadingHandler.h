// The main menu's loading screen: loads the gameplay scene behind it, switching no sooner than 1.5 s.
#pragma once

#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/SceneManager.h"

namespace game {

class LoadingHandler : public engine::Behaviour<LoadingHandler> {
public:
    static constexpr std::string_view className = "LoadingHandler";
    static void reflect(engine::ClassInfo&) {}

    std::shared_ptr<engine::AsyncLoad> async;

    void Awake() override;
    void Start() override;

private:
    engine::Routine loading();
};

} // namespace game
