// Host bridge backends.
#include "engine/platform/HostBridge.h"

namespace engine {

// The mutex covers pending_ alone; the handle bookkeeping in next_ and open_ takes no lock.
void HostBridge::postCallback(HostCallback callback)
{
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(callback));
}

std::vector<HostCallback> HostBridge::takeCallbacks()
{
    std::lock_guard lock(mutex_);
    // Swapping in an empty vector under the lock hands over the batch in posting order; a callback
    // posted later waits for the next take.
    return std::exchange(pending_, {});
}

HostHandle HostBridge::openHandle()
{
    // Ids count up from 1 and are not reused, so 0 stays free to mean none.
    HostHandle h{next_++};
    open_.insert(h.id);
    return h;
}

void HostBridge::closeHandle(HostHandle handle)
{
    if (handle.id != 0)
        open_.erase(handle.id);
}

void RecordingHost::callMethod(HostHandle activity, std::string_view method)
{
    if (activity.id == 0)
        throw HostError("no host activity");
    // Recorded before the failure check, so a call made to fail still shows in calls(), while one
    // without an activity does not.
    calls_.emplace_back(method);
    if (failing_.count(std::string(method)))
        throw HostError("host call " + std::string(method) + " failed");
}

std::vector<std::string> RecordingHost::takeCalls()
{
    // taken_ is an index into calls_, which keeps its old entries: with 5 calls and taken_ at 3,
    // the last two are returned.
    std::vector<std::string> out(calls_.begin() + static_cast<std::ptrdiff_t>(taken_), calls_.end());
    taken_ = calls_.size();
    return out;
}

void DesktopHost::callMethod(HostHandle activity, std::string_view method)
{
    // The base goes first because it throws on a none handle or a method set to fail, and then
    // neither function below runs.
    RecordingHost::callMethod(activity, method);
    if (method == "Quit" && quit_)
        quit_();
    else if (method == "YinSi" && openUrl_)
        openUrl_(kPrivacyUrl);
}

void WebHost::callMethod(HostHandle activity, std::string_view method)
{
    RecordingHost::callMethod(activity, method);
    if (method != "YinSi")
        throw HostError("no host activity for " + std::string(method) + ": the game runs in a browser");
    if (openUrl_)
        openUrl_(DesktopHost::kPrivacyUrl);
}

std::unique_ptr<HostBridge> makeHostBridge(std::string_view name, std::function<void()> quit,
                                           std::function<void(std::string_view)> openUrl)
{
    if (name == "none")
        return std::make_unique<NoHost>();
    if (name == "record")
        return std::make_unique<RecordingHost>();
    if (name == "desktop")
        return std::make_unique<DesktopHost>(std::move(quit), std::move(openUrl));
    if (name == "web")
        return std::make_unique<WebHost>(std::move(openUrl));
    return nullptr;
}

} // namespace engine
