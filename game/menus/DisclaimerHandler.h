// The privacy disclaimer dialogue: two disclaimer panels and a warning, and the stored answer.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

class DisclaimerHandler : public engine::Behaviour<DisclaimerHandler> {
public:
    static constexpr std::string_view className = "DisclaimerHandler";
    static void reflect(engine::ClassInfo& info);

    engine::Ref<engine::GameObject> disclaimer;
    engine::Ref<engine::GameObject> disclaimer2;
    engine::Ref<engine::GameObject> warning;

    // Compares the button's name exactly with a fixed list; other names do nothing. No click sound.
    void OnButton(const std::string& name);
    void privacypolicy();

private:
    void recordAgreement();
    void recordRefusal();
};

// The splash screen's marker; it has no behaviour of its own.
class splashScript : public engine::Behaviour<splashScript> {
public:
    static constexpr std::string_view className = "splashScript";
    static void reflect(engine::ClassInfo&) {}
};

} // namespace game
