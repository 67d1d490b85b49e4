// One blast can strike several things in a frame: they share one thump.
#include "game/feedback/HitMarker.h"

#include <algorithm>

#include "engine/messages/Fields.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderService.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/UiRect.h"

namespace game {

namespace {
// Shows and sounds a confirmation when a blow lands. Landed does the work of the moment: it places
// and sizes the mark, refills shown_ and plays the thump. Update then runs shown_ down from 1 to 0
// in real time and uses it as the mark's alpha.
constexpr float kShowSeconds = 0.3f;
constexpr double kSoundEvery = 0.08;
} // namespace

void HitMarker::reflect(engine::ClassInfo& info)
{
    info.field("Marker", &HitMarker::Marker)
        .field("Sound", &HitMarker::Sound)
        .field("Impact", &HitMarker::Impact)
        .field("size", &HitMarker::size)
        .field("shown", &HitMarker::shown_)
        .field("landed", &HitMarker::landed_);
}

void HitMarker::Landed(glm::vec3 at, bool finished)
{
    auto& rt = runtime();
    ++landed_;
    // A finishing blow stays red while its mark still shows, even if an ordinary blow lands
    // straight after; once the mark has faded, the earlier result no longer counts.
    finished_ = finished || (finished_ && shown_ > 0.0f);
    shown_ = 1.0f;
    glm::vec2 where{0.5f, 0.5f};
    auto& render = rt.service<engine::RenderService>();
    if (engine::Camera* cam = render.activeCamera()) {
        const glm::vec2 screen(render.screenSize());
        const glm::vec3 p = cam->worldToScreenPoint(at, screen);
        // Points behind the camera can still project inside the screen, hence the z test. The
        // position becomes a fraction of the screen with y flipped: y = 180 of 720 gives 0.75.
        if (p.z > 0.0f && p.x >= 0.0f && p.y >= 0.0f && p.x <= screen.x && p.y <= screen.y)
            where = {p.x / screen.x, 1.0f - p.y / screen.y};
    }
    auto& rect = *Marker->gameObject().getComponent<engine::UiRect>();
    rect.place(where, where, {0, 0}, glm::vec2(finished ? size * 1.4f : size));

    const double now = rt.time().unscaledTime();
    if (lastSound_ < 0.0 || now - lastSound_ >= kSoundEvery) {
        lastSound_ = now;
        Sound->playOneShot(Impact, finished ? 1.0f : 0.7f);
    }
}

void HitMarker::Update()
{
    shown_ = std::max(0.0f, shown_ - runtime().time().unscaledDeltaTime() / kShowSeconds);
    if (shown_ <= 0.0f)
        finished_ = false;
    auto& rect = *Marker->gameObject().getComponent<engine::UiRect>();
    // A blow that felled its target marks red, the others white.
    rect.color = finished_ ? glm::vec4(1.0f, 0.25f, 0.15f, shown_) : glm::vec4(1.0f, 1.0f, 1.0f, shown_);
}

} // namespace game
