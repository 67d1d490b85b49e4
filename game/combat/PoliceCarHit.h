// How a police car takes the hero's shots ("SplitCar"): it shakes, smokes, and after a few hits
// bursts, is thrown up and is gone, making room for the next car.
#pragma once

#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/Prefab.h"

namespace game {

class PoliceCarHit : public engine::Behaviour<PoliceCarHit> {
public:
    static constexpr std::string_view className = "PoliceCarHit";
    static void reflect(engine::ClassInfo& info);

    int32_t hitsToWreck = 3;
    engine::PrefabRef wreckEffect;

    void SplitCar();
    int32_t hits() const noexcept { return hits_; }
    bool wrecked() const noexcept { return wrecked_; }

private:
    int32_t hits_ = 0;
    bool wrecked_ = false;
};

} // namespace game
