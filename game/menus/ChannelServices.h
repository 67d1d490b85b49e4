// The distribution channel's services beside the menus: channel set-up with the caption of its button,
// and the customer-service and privacy buttons.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/Widgets.h"

namespace game {

class InitQuDao : public engine::Behaviour<InitQuDao> {
public:
    static constexpr std::string_view className = "InitQuDao";
    static void reflect(engine::ClassInfo& info);

    engine::Ref<engine::Text> text; // caption of the channel button

    void Start() override;
    // K stands in for the host's answer on a machine with a keyboard.
    void Update() override;
    void Init();
    // "0" and "1" choose the caption; any other answer is ignored.
    void InitCallBack(const std::string& str);
};

class kefu : public engine::Behaviour<kefu> {
public:
    static constexpr std::string_view className = "kefu";
    static void reflect(engine::ClassInfo& info);

    void Kefu();
    void YinSi();
};

} // namespace game
