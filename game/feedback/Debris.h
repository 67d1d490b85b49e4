// Destruction that shows, at a fixed cost: the pieces of a fallen structure tumble down and settle, dust
// rises, heaps and wrecks burn and smoke for a while, a slam cracks the street, and a blast flashes, throws
// sparks and leaves smoke. Everything comes from pools made with the scene; when all of a kind are busy the
// oldest gives way. It steers nothing: no collider, no body, and random numbers of its own, so the play is
// the same with it or without it.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Runtime;
}

namespace game {

class DebrisField : public engine::Behaviour<DebrisField> {
public:
    static constexpr std::string_view className = "DebrisField";
    static void reflect(engine::ClassInfo& info);

    // The pools, made inactive by the scene. A piece has a MeshRenderer whose material is swapped for the
    // part it stands for; a crack is a few dark fissures lying flat; a flash is a glowing ball; the others
    // carry one ParticleSystem each (a burn: fire on the object, smoke on its first child).
    std::vector<engine::Ref<engine::GameObject>> Pieces;
    std::vector<engine::Ref<engine::GameObject>> Dust;
    std::vector<engine::Ref<engine::GameObject>> Burns;
    std::vector<engine::Ref<engine::GameObject>> Cracks;
    std::vector<engine::Ref<engine::GameObject>> Flashes;
    std::vector<engine::Ref<engine::GameObject>> Sparks;

    float settledSeconds = 6.0f; // a piece at rest lies this long before it sinks away
    float burnSeconds = 12.0f;
    float crackSeconds = 20.0f;

    // The one of this runtime's scene; null when the scene has none.
    static DebrisField* of(engine::Runtime& rt);

    // Breaks `structure`'s parts into pieces thrown out from `centre`, with dust and a burning heap, and
    // hides its own parts.
    void collapse(engine::GameObject& structure, glm::vec3 centre);
    // A flash, sparks and smoke: `size` 1 is a car's.
    void blast(glm::vec3 at, float size);
    // A flash and sparks with no smoke: what hides the hero's change of body.
    void burst(glm::vec3 at, float size);
    void crack(glm::vec3 at, float radius);
    void burn(glm::vec3 at, float seconds);

    // Pieces in the air or lying; pool entries of each kind in use.
    int piecesOut() const;
    int inUse(const std::vector<engine::Ref<engine::GameObject>>& pool) const;

    void Awake() override;
    void Update() override;

private:
    struct Piece {
        glm::vec3 velocity{0.0f};
        glm::vec3 spinAxis{0, 1, 0};
        float spin = 0.0f; // degrees a second
        float half = 0.5f; // half its height as it lies
        float rest = -1.0f; // seconds lying still; negative while it flies
        double started = 0.0;
    };
    struct Timed {
        float left = 0.0f;
        float length = 1.0f;
        double started = 0.0;
        float size = 1.0f;
    };
    void fit();
    int take(std::vector<engine::Ref<engine::GameObject>>& pool, std::vector<Timed>& timers);
    uint32_t next();
    float unit() { return static_cast<float>(next() >> 8) / static_cast<float>(1u << 24); }

    std::vector<Piece> pieces_;
    std::vector<Timed> dust_, burns_, cracks_, flashes_, sparks_;
    uint32_t rng_ = 0x2545f491u;
};

} // namespace game
