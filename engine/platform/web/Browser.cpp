// Browser calls through emscripten's JavaScript glue; the longer pieces live in browser.js.
#include "engine/platform/web/Browser.h"

#include <emscripten.h>

namespace engine::web {

void mountLastingFolder(const std::string& path)
{
    EM_ASM({ Module.colossusMount(UTF8ToString($0)); }, path.c_str());
}

void persist()
{
    EM_ASM({
        if (Module.colossusStore)
            Module.colossusStore.persist();
    });
}

bool openTab(const std::string& url)
{
    return EM_ASM_INT({ return Module.colossusOpenTab(UTF8ToString($0)); }, url.c_str()) != 0;
}

bool pageHeld()
{
    return EM_ASM_INT({ return Module.colossusHeld ? (Module.colossusHeld() ? 1 : 0) : (document.hidden ? 1 : 0); }) != 0;
}

int timesHidden()
{
    return EM_ASM_INT({ return Module.colossusHides ? Module.colossusHides() : 0; });
}

bool hasTouchScreen()
{
    return EM_ASM_INT({ return (navigator.maxTouchPoints || 0) > 0 ? 1 : 0; }) != 0;
}

void runFrames(void (*frame)(void*), void* arg)
{
    // 0 frames a second: the browser's animation frame sets the pace; no endless loop is simulated.
    emscripten_set_main_loop_arg(frame, arg, 0, 0);
}

void setPageValue(const char* name, const std::string& json)
{
    EM_ASM({ Module[UTF8ToString($0)] = JSON.parse(UTF8ToString($1)); }, name, json.c_str());
}

} // namespace engine::web
