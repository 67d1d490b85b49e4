// Channel set-up and customer service.
#include "game/menus/ChannelServices.h"

#include "engine/input/Input.h"
#include "engine/messages/Fields.h"
#include "engine/runtime/Runtime.h"
#include "game/host/HostActivity.h"

namespace game {

// Passes channel requests to the host by name and turns an answer string into a button caption.
// Start asks through Init, and the answer arrives separately in InitCallBack, so the caption keeps
// its scene text until then. The kefu buttons log, call the host and take no answer.
void InitQuDao::reflect(engine::ClassInfo& info)
{
    info.method<&InitQuDao::Init>("Init").method<&InitQuDao::InitCallBack>("InitCallBack").field("text", &InitQuDao::text);
}

namespace {
// The channel is set up once a launch; the menu scene is built anew on every return, the host's answer is not.
struct Channel {
    bool asked = false;
    std::string caption;
};
} // namespace

void InitQuDao::Start()
{
    Channel& channel = runtime().state<Channel>();
    if (!channel.caption.empty())
        text->setText(channel.caption);
    if (channel.asked)
        return;
    channel.asked = true;
    Init();
}

void InitQuDao::Update()
{
    if (runtime().input().getKeyDown("K"))
        InitCallBack("1");
}

void InitQuDao::Init() { HostActivityCall(runtime(), "Init"); }

void InitQuDao::InitCallBack(const std::string& str)
{
    std::string caption;
    if (str == "0")
        caption = "联系客服";
    else if (str == "1")
        caption = "更多精彩";
    else
        return;
    runtime().state<Channel>().caption = caption;
    text->setText(caption);
}

void kefu::reflect(engine::ClassInfo& info) { info.method<&kefu::Kefu>("Kefu").method<&kefu::YinSi>("YinSi"); }

void kefu::Kefu()
{
    logInfo("联系客服");
    HostActivityCall(runtime(), "KeFu");
}

void kefu::YinSi()
{
    logInfo("隐私政策");
    HostActivityCall(runtime(), "YinSi");
}

} // namespace game
