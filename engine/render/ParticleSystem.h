// Puffs, sparks and debris: particles simulated on the CPU each frame and drawn as camera-facing sprites.
#pragma once

#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/platform/Random.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"

namespace engine {

class ParticleSystem : public Behaviour<ParticleSystem> {
public:
    static constexpr std::string_view className = "ParticleSystem";
    static void reflect(ClassInfo& info);
    ~ParticleSystem() override;

    // Seconds one cycle of emission lasts; a looping system starts the next cycle at once.
    float duration = 5.0f;
    bool loop = true;
    bool playOnAwake = true;
    float startLifetime = 2.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    glm::vec4 startColor{1.0f};
    float emissionRate = 10.0f; // particles a second while playing
    int maxParticles = 1000;
    float gravityModifier = 0.0f;
    // Particles leave along the object's up direction, spread within this cone (degrees; 180 = every way).
    float coneAngle = 25.0f;
    // Fades to transparent over its life, and shrinks or grows to endSize times its start size.
    float endSize = 1.0f;
    TextureRef texture; // empty: a soft round sprite
    // Not 0: the system scatters its particles by a stream of its own from this seed, so an effect that is
    // only shown never draws on the game's random numbers.
    uint64_t ownSeed = 0;

    void play();
    // Stops emitting; particles already out live their lives.
    void stop();
    void clear() { particles_.clear(); }
    void emit(int count);
    bool isPlaying() const noexcept { return playing_; }
    int particleCount() const noexcept { return static_cast<int>(particles_.size()); }
    float time() const noexcept { return time_; }

    struct Particle {
        glm::vec3 position;
        glm::vec3 velocity;
        glm::vec4 color;
        float size;
        float startSize;
        float age;
        float lifetime;
    };
    const std::vector<Particle>& particles() const noexcept { return particles_; }
    // Advances by `dt` seconds; Update calls it with the scaled frame time.
    void simulate(float dt);

    void Awake() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<Particle> particles_;
    Random own_{0};
    uint64_t ownSeeded_ = 0;
    float time_ = 0.0f;
    float emitDebt_ = 0.0f;
    bool playing_ = false;
    bool registered_ = false;
    friend class RenderService;
};

} // namespace engine
