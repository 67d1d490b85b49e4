// Scenes registered in build order, built by code, loaded at the start of the next frame.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Runtime;

// The handle of a background load. The scene becomes active at the start of the first frame in
// which activation is allowed.
class AsyncLoad {
public:
    bool allowSceneActivation = true;
    bool isDone() const noexcept { return done_; }
    // 0.9 while held back, 1 once active, as loading bars expect.
    float progress() const noexcept { return done_ ? 1.0f : 0.9f; }
    int sceneIndex() const noexcept { return index_; }

private:
    friend class SceneManager;
    int index_ = -1;
    bool done_ = false;
};

class SceneManager {
public:
    using Builder = std::function<void(Runtime&)>;

    // Adds a scene at the next build index; returns that index.
    int add(std::string name, Builder builder);
    int count() const noexcept { return static_cast<int>(scenes_.size()); }
    int indexOf(std::string_view name) const;
    const std::string& nameOf(int index) const { return scenes_.at(static_cast<size_t>(index)).name; }

    // Requests a load; false (and nothing requested) for an unknown name or index.
    bool load(std::string_view name);
    bool load(int index);
    std::shared_ptr<AsyncLoad> loadAsync(std::string_view name);
    std::shared_ptr<AsyncLoad> loadAsync(int index);

    int activeIndex() const noexcept { return active_; }
    std::string activeName() const { return active_ < 0 ? std::string() : nameOf(active_); }
    bool loadPending() const noexcept { return pending_.has_value(); }

private:
    friend class Runtime;
    struct Entry {
        std::string name;
        Builder builder;
    };
    // The index to load now, if any: a plain request first, else an allowed background load.
    std::optional<int> takeDueLoad();
    void markActive(int index) { active_ = index; }

    std::vector<Entry> scenes_;
    std::optional<int> pending_;
    std::vector<std::shared_ptr<AsyncLoad>> async_;
    int active_ = -1;
};

} // namespace engine
