// Shows the phone's on-screen controls when they help: after a touch, or always, or never, as the player set.
#pragma once

#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

class OnScreenControls : public engine::Behaviour<OnScreenControls> {
public:
    static constexpr std::string_view className = "OnScreenControls";
    static void reflect(engine::ClassInfo& info);

    // The stored choice: 0 follows the last input, 1 always, 2 never.
    static constexpr std::string_view kSetting = "OnScreenControls";
    enum Mode { Auto = 0, Always = 1, Never = 2 };

    // The control sets it hides and shows (their objects stay active, so their logic and keys go on); marks
    // among them that are not controls stay in sight.
    std::vector<engine::Ref<engine::GameObject>> controls;

    void Update() override;
    bool shown() const noexcept { return shown_; }

private:
    bool shown_ = true;
};

} // namespace game
