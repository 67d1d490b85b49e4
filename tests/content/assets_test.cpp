// What content makes and shares belongs to one runtime: a second game in the process is handed its own
// meshes, materials, clips and prefabs, never the first one's, and none of them can be changed in place.
#include <gtest/gtest.h>

#include <set>
#include <type_traits>

#include "content/art/Art.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/GameFixture.h"

using testing_support::GameFixture;

namespace {

struct Shared {
    std::set<const void*> meshes, materials, clips;
};

Shared sharedBy(engine::Runtime& rt)
{
    Shared s;
    for (auto* r : rt.findObjectsOfType<engine::MeshRenderer>(true)) {
        s.meshes.insert(r->mesh.get());
        s.materials.insert(r->sharedMaterial().get());
    }
    for (auto* a : rt.findObjectsOfType<engine::AudioSource>(true))
        s.clips.insert(a->clip.get());
    s.meshes.erase(nullptr), s.materials.erase(nullptr), s.clips.erase(nullptr);
    return s;
}

size_t common(const std::set<const void*>& a, const std::set<const void*>& b)
{
    size_t n = 0;
    for (const void* p : a)
        n += b.count(p);
    return n;
}

} // namespace

TEST(Assets, ASecondGameIsHandedItsOwnAndNothingIsChangedInPlace)
{
    static_assert(std::is_same_v<engine::MeshRef, std::shared_ptr<const engine::Mesh>>);
    static_assert(std::is_same_v<engine::MaterialRef, std::shared_ptr<const engine::Material>>);
    static_assert(std::is_same_v<engine::AudioClipRef, std::shared_ptr<const engine::AudioClip>>);

    GameFixture first;
    first.playLevel(1);
    first.frame(5);
    const Shared a = sharedBy(first.runtime());
    ASSERT_GT(a.meshes.size(), 3u);
    ASSERT_GT(a.materials.size(), 3u);

    GameFixture second;
    second.playLevel(1);
    second.frame(5);
    const Shared b = sharedBy(second.runtime());
    EXPECT_EQ(common(a.meshes, b.meshes), 0u);
    EXPECT_EQ(common(a.materials, b.materials), 0u);
    EXPECT_EQ(common(a.clips, b.clips), 0u);
    // Asked again, a runtime hands out what it made before.
    EXPECT_EQ(content::art::box(first.runtime()), content::art::box(first.runtime()));
}
