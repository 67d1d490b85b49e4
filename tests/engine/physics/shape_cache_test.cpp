// The physics shape cache across scene loads: it shares shapes between colliders, it does not keep them.
#include <gtest/gtest.h>

#include "engine/physics/PhysicsWorld.h"
#include "tests/game/GameFixture.h"

using testing_support::GameFixture;

TEST(ShapeCache, ManyLoadsOfTheGameplaySceneKeepItBounded)
{
    GameFixture f;
    auto& physics = f.runtime().service<engine::PhysicsWorld>();
    std::vector<size_t> sizes;
    for (int load = 0; load < 12; ++load) {
        f.playLevel(1 + load % 10);
        f.frame(2);
        sizes.push_back(physics.cachedShapeCount());
    }
    // One scene's shapes, with room for what varies between levels, however many loads came before.
    EXPECT_LE(sizes.back(), sizes[1] * 3 / 2) << "after the second load " << sizes[1] << ", after the last "
                                             << sizes.back();
}
