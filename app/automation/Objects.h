// Naming scene objects in requests: by path, or by the id a find or list reply gave.
#pragma once

#include <string>
#include <vector>

#include "app/automation/Request.h"

namespace engine {
class GameObject;
class Runtime;
} // namespace engine

namespace app::automation {

// "#<slot>.<generation>": the same for the object's whole life, never given to another object.
std::string objectId(const engine::GameObject& o);
bool looksLikeId(const std::string& text);

// Every object a path or an id names; none is refused.
std::vector<engine::GameObject*> resolveAll(engine::Runtime& rt, const std::string& op, const std::string& pathOrId);
// Exactly one; a path that several siblings share is refused with the count.
engine::GameObject& resolveOne(engine::Runtime& rt, const std::string& op, const std::string& pathOrId);
// One, or with `all` every one at that path.
std::vector<engine::GameObject*> resolve(engine::Runtime& rt, const std::string& op, const std::string& pathOrId,
                                         bool all);

std::string pathList(const std::vector<engine::GameObject*>& objects);
Json describe(const engine::GameObject& o);

} // namespace app::automation
