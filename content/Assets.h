// What content makes once and shares between the objects of a runtime: meshes, materials, textures, clips,
// prefabs and controllers. One owner per runtime (a state of it), so what one runtime made, or a run
// changed, is never what the next one is handed; and handed out const, so no user changes what the others
// draw or play (a user that needs its own takes a copy).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>

#include "engine/runtime/Runtime.h"

namespace content {

class Assets {
public:
    // What `make` made under `key` the first time this runtime asked for it.
    template <class T, class Make>
    std::shared_ptr<const T> get(std::string_view key, Make&& make)
    {
        auto it = made_.find(key);
        if (it == made_.end()) {
            std::shared_ptr<const T> made = std::forward<Make>(make)();
            it = made_.emplace(std::string(key), Entry{std::type_index(typeid(T)), std::move(made)}).first;
        } else if (it->second.type != std::type_index(typeid(T))) {
            throw std::logic_error("asset '" + std::string(key) + "' asked for as two different types");
        }
        return std::static_pointer_cast<const T>(it->second.thing);
    }
    size_t size() const noexcept { return made_.size(); }

private:
    struct Entry {
        std::type_index type;
        std::shared_ptr<const void> thing;
    };
    std::map<std::string, Entry, std::less<>> made_;
};

inline Assets& assets(engine::Runtime& rt) { return rt.state<Assets>(); }

} // namespace content
