// The name table. One per process on purpose: a name is a symbol, the same text the same id in every runtime,
// and holds no game state; what a game keeps lives in its runtime. Runtimes may run on several threads (each
// runtime on one), so the table is locked: readers share, and a new name takes it alone.
#include "engine/messages/Name.h"

#include <deque>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace engine {
namespace {

struct NameTable {
    std::deque<std::string> texts{std::string()};
    std::unordered_map<std::string_view, uint32_t> ids;
    // The strings never move once made (a deque grows at its end), but its index does.
    mutable std::shared_mutex lock;
};

NameTable& table()
{
    static NameTable t;
    return t;
}

} // namespace

Name::Name(std::string_view text)
{
    if (text.empty())
        return;
    auto& t = table();
    {
        std::shared_lock read(t.lock);
        auto it = t.ids.find(text);
        if (it != t.ids.end()) {
            id_ = it->second;
            return;
        }
    }
    std::unique_lock write(t.lock);
    auto it = t.ids.find(text); // another thread may have added it since
    if (it != t.ids.end()) {
        id_ = it->second;
        return;
    }
    t.texts.emplace_back(text);
    id_ = static_cast<uint32_t>(t.texts.size() - 1);
    t.ids.emplace(t.texts.back(), id_);
}

Name Name::find(std::string_view text)
{
    Name n;
    auto& t = table();
    std::shared_lock read(t.lock);
    auto it = t.ids.find(text);
    if (it != t.ids.end())
        n.id_ = it->second;
    return n;
}

const std::string& Name::str() const
{
    auto& t = table();
    std::shared_lock read(t.lock);
    return t.texts[id_];
}

uint32_t Name::count()
{
    auto& t = table();
    std::shared_lock read(t.lock);
    return static_cast<uint32_t>(t.texts.size());
}

} // namespace engine
