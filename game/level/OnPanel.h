// Marks a result panel: its first showing tells the host.
#pragma once

#include "engine/scene/Component.h"

namespace game {

class OnPanel : public engine::Behaviour<OnPanel> {
public:
    static constexpr std::string_view className = "OnPanel";
    static void reflect(engine::ClassInfo&) {}
    void Start() override;
};

} // namespace game
