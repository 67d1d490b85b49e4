// Login: at start-up asks the host to log in and hands over to the main menu; in the main menu
// the login panel follows the stored login flag.
#pragma once

#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

class DengLu : public engine::Behaviour<DengLu> {
public:
    static constexpr std::string_view className = "DengLu";
    static void reflect(engine::ClassInfo& info);

    int32_t sceneindex = 0;
    engine::Ref<engine::GameObject> DengLuPanel;

    void Start() override;
    void Update() override;

    void Login();
    void LoadStart();
    void QQdengLu();
    void WeiXindengLu();
    void QQCallBack();
    void LoginSetFalse();
    void LoginSetTrue();
};

} // namespace game
