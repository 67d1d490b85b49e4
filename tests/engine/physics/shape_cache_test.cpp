// The physics shape cache across scene loads: it shares shapes between colliders, it does not keep them.
#include <gtest/gtest.h>

#include "engine/physics/PhysicsWorld.h"
#include "tests/support/GameFixture.h"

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
    // At most one scene's shapes and as many gone ones waiting for the sweep, however many loads came before
    // (a cache that kept them would hold twelve scenes' worth).
    EXPECT_LE(sizes.back(), sizes[1] * 2 + sizes[1] / 4) << "after the second load " << sizes[1] << ", after the last "
                                             << sizes.back();
}
