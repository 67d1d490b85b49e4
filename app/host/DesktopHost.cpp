// The desktop host's calls.
#include "app/host/DesktopHost.h"

#include <string>

#include "engine/platform/UrlOpener.h"
#include "engine/runtime/Runtime.h"
#include "game/menus/StorePages.h"

namespace app {

void DesktopHost::callMethod(engine::HostHandle activity, std::string_view method)
{
    // The base call comes first, so the call is on record before a callback acts on it. A callback
    // that was not supplied is skipped without an error.
    RecordingHost::callMethod(activity, method);
    if (method == "Quit" && quit_)
        quit_();
    else if (method == "YinSi" && openUrl_)
        openUrl_(game::pages::privacyPolicy);
}

void WebHost::callMethod(engine::HostHandle activity, std::string_view method)
{
    RecordingHost::callMethod(activity, method);
    // Thrown after the base call, so a refused method has been passed to the recorder too.
    if (method != "YinSi")
        throw engine::HostError("no host activity for " + std::string(method) + ": the game runs in a browser");
    if (openUrl_)
        openUrl_(game::pages::privacyPolicy);
}

std::unique_ptr<engine::HostBridge> makeHost(std::string_view name, engine::Runtime& runtime)
{
    // The callbacks keep this pointer, so the runtime must outlive the host. They look the opener
    // up on each call, so the service need not exist yet when the host is made.
    engine::Runtime* rt = &runtime;
    if (name == "web")
        return std::make_unique<WebHost>([rt](std::string_view url) { rt->service<engine::UrlOpener>().open(url); });
    if (name != "desktop")
        return engine::makeHostBridge(name);
    // The privacy page goes through the same opener as the menus' links.
    return std::make_unique<DesktopHost>([rt] { rt->quit(); },
                                         [rt](std::string_view url) { rt->service<engine::UrlOpener>().open(url); });
}

} // namespace app
