// Scene registry and load requests.
#include "engine/scene/SceneManager.h"

namespace engine {

// Keeps load requests until takeDueLoad collects them, one per call; load and loadAsync build
// nothing themselves. A scene's index is its position in scenes_, so entries must keep their
// order.
int SceneManager::add(std::string name, Builder builder)
{
    scenes_.push_back({std::move(name), std::move(builder)});
    return count() - 1;
}

int SceneManager::indexOf(std::string_view name) const
{
    for (size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].name == name)
            return static_cast<int>(i);
    // -1 fails the range test in load and loadAsync, which is how an unknown name is refused.
    return -1;
}

bool SceneManager::load(std::string_view name) { return load(indexOf(name)); }

bool SceneManager::load(int index)
{
    if (index < 0 || index >= count())
        return false;
    // A later request replaces one not yet taken.
    pending_ = index;
    return true;
}

std::shared_ptr<AsyncLoad> SceneManager::loadAsync(std::string_view name) { return loadAsync(indexOf(name)); }

std::shared_ptr<AsyncLoad> SceneManager::loadAsync(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    auto op = std::make_shared<AsyncLoad>();
    op->index_ = index;
    async_.push_back(op);
    return op;
}

std::optional<int> SceneManager::takeDueLoad()
{
    if (pending_) {
        int index = *pending_;
        pending_.reset();
        return index;
    }
    // The oldest allowed load wins; one held back is passed over and does not block those behind
    // it.
    for (size_t i = 0; i < async_.size(); ++i) {
        if (async_[i]->allowSceneActivation) {
            auto op = async_[i];
            async_.erase(async_.begin() + static_cast<std::ptrdiff_t>(i));
            op->done_ = true;
            return op->index_;
        }
    }
    return std::nullopt;
}

} // namespace engine
