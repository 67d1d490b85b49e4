// The name table. One per process on purpose: a name is a symbol, the same text the same id in every runtime,
// and holds no game state; what a game keeps lives in its runtime.
#include "engine/messages/Name.h"

#include <deque>
#include <unordered_map>

namespace engine {
namespace {

struct NameTable {
    std::deque<std::string> texts{std::string()};
    std::unordered_map<std::string_view, uint32_t> ids;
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
    auto it = t.ids.find(text);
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
    auto it = t.ids.find(text);
    if (it != t.ids.end())
        n.id_ = it->second;
    return n;
}

const std::string& Name::str() const { return table().texts[id_]; }

uint32_t Name::count() { return static_cast<uint32_t>(table().texts.size()); }

} // namespace engine
