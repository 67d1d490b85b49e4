// The character shop: steps through the three characters of the preview, buys locked ones with coins
// and confirms an owned one for the level screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

class CharacterSelectionHandler : public engine::Behaviour<CharacterSelectionHandler> {
public:
    static constexpr std::string_view className = "CharacterSelectionHandler";
    static void reflect(engine::ClassInfo& info);

    std::vector<engine::Ref<engine::GameObject>> characters; // 3, by character number
    engine::Ref<engine::GameObject> levelScreen;
    engine::Ref<engine::GameObject> nextButton;
    engine::Ref<engine::GameObject> lowCoins;
    engine::Ref<engine::GameObject> coins;
    // Per character, the panel whose children 0..2 are its purchase widgets.
    std::vector<engine::Ref<engine::GameObject>> characterProperties;
    engine::AudioClipRef buttonSound;
    engine::Ref<engine::GameObject> mainMenu;
    engine::Ref<engine::GameObject> characterPreview;
    bool c1 = true;
    bool c2 = false;
    bool c3 = false;

    void OnEnable() override;
    void Update() override;

    void OnButton(const std::string& name);
    void OnBuy(int32_t id);
    void UnlockCars();

    // 0, 1 or 2.
    int shownCharacter() const noexcept { return c3 ? 2 : (c2 ? 1 : 0); }
    bool owns(int character) const;

private:
    void showCharacter(int from, int to);
    void hidePurchaseWidgets(size_t character);
    int ownedCount();
    static constexpr int kCharacters = 3;
    bool toldOfCount_ = false;
};

} // namespace game
