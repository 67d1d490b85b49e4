// Holds the mouse in the window while a desktop player plays, so that it turns the camera and the aim
// without leaving the window; lets it go for the panels, for touch and when the scene ends.
#pragma once

#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

class OnScreenControls;

class PointerLock : public engine::Behaviour<PointerLock> {
public:
    static constexpr std::string_view className = "PointerLock";
    static void reflect(engine::ClassInfo& info);

    // While the on-screen controls show, the pointer must reach them.
    engine::Ref<OnScreenControls> controls;

    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
};

} // namespace game
