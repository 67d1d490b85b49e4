// Result-panel marker.
#include "game/level/OnPanel.h"

#include "game/host/HostActivity.h"

namespace game {

// Start runs once per component, so showing the panel again reports nothing.
void OnPanel::Start()
{
    logInfo("成功或失败插屏");
    HostActivityCall(runtime(), "OnPanelCha");
}

} // namespace game
