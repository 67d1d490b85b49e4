// The bridge to the host application around the game: named calls out, callbacks by name in.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class HostError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An opaque handle on a host-side object; 0 is none. Each handle obtained must be released.
struct HostHandle {
    uint64_t id = 0;
};

struct HostCallback {
    std::string object;
    std::string method;
    std::optional<std::string> arg;
};

class HostBridge {
public:
    virtual ~HostBridge() = default;
    virtual std::string_view backendName() const = 0;
    // Whether the host can play a rewarded video and answer with its reward callback.
    virtual bool showsRewardedVideo() const { return false; }

    // The host runtime's player class, whose static "currentActivity" is the host's activity.
    virtual HostHandle playerClass() = 0;
    virtual HostHandle currentActivity(HostHandle playerClass) = 0;
    virtual void callMethod(HostHandle activity, std::string_view method) = 0;
    // Releasing a none handle does nothing.
    virtual void release(HostHandle handle) = 0;

    // Handles obtained and not yet released: 0 whenever no call is in progress.
    size_t openHandles() const noexcept { return open_.size(); }

    // Callbacks may come from another thread; the runtime delivers them at the start of a frame.
    void postCallback(HostCallback callback);
    std::vector<HostCallback> takeCallbacks();

    // Traced: every call and callback is written to the game's log with its frame and game time.
    void setTraced(bool on) noexcept { traced_ = on; }
    bool traced() const noexcept { return traced_; }

protected:
    HostHandle openHandle();
    void closeHandle(HostHandle handle);

private:
    uint64_t next_ = 1;
    bool traced_ = false;
    std::set<uint64_t> open_;
    std::mutex mutex_;
    std::vector<HostCallback> pending_;
};

// No host: every call fails when it asks for the activity.
class NoHost : public HostBridge {
public:
    std::string_view backendName() const override { return "none"; }
    HostHandle playerClass() override { return openHandle(); }
    HostHandle currentActivity(HostHandle) override { throw HostError("no host activity: the game runs without a host application"); }
    void callMethod(HostHandle, std::string_view) override { throw HostError("no host activity"); }
    void release(HostHandle h) override { closeHandle(h); }
};

// Records every call in order; tests can make chosen calls fail as a broken host would.
class RecordingHost : public HostBridge {
public:
    std::string_view backendName() const override { return "record"; }
    // Stands in for a phone's host: its answers come as callbacks the test or driver posts.
    bool showsRewardedVideo() const override { return true; }
    HostHandle playerClass() override { return openHandle(); }
    HostHandle currentActivity(HostHandle) override { return openHandle(); }
    void callMethod(HostHandle activity, std::string_view method) override;
    void release(HostHandle h) override { closeHandle(h); }

    const std::vector<std::string>& calls() const noexcept { return calls_; }
    // Calls since the last take (automation's "hostcalls").
    std::vector<std::string> takeCalls();
    void failOn(std::string method) { failing_.insert(std::move(method)); }

private:
    std::vector<std::string> calls_;
    size_t taken_ = 0;
    std::set<std::string> failing_;
};

// Makes the backend named "none" or "record"; null for any other name (a game brings its own hosts).
std::unique_ptr<HostBridge> makeHostBridge(std::string_view name);

} // namespace engine
