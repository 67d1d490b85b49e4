// The flags that link controls to later contacts, one set per runtime, listed by name so that the scene
// reset can clear them and automation can read them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/runtime/Runtime.h"

namespace game {

struct FlagEntry {
    std::string name;  // the field's name, e.g. "JumpHappened"
    std::string owner; // its class, e.g. "JumpHandler"
    std::function<int64_t(engine::Runtime&)> get;
    std::function<void(engine::Runtime&, int64_t)> set;
    bool clearedByReset = true;
};

// A field of State, the per-runtime block its owner keeps in `Runtime::state`.
template <class State, class T>
FlagEntry flagField(std::string owner, std::string name, T State::*field, bool clearedByReset)
{
    return {std::move(name), std::move(owner),
            [field](engine::Runtime& rt) { return static_cast<int64_t>(rt.state<State>().*field); },
            [field](engine::Runtime& rt, int64_t v) { rt.state<State>().*field = static_cast<T>(v); }, clearedByReset};
}

// The list is one per process, one table in game/hero/GameFlags.cpp, above every owner it names: it names
// fields, the values live in each runtime's state.
class FlagRegistry {
public:
    static const std::vector<FlagEntry>& all();
    static const FlagEntry* find(const std::string& name)
    {
        for (const auto& e : all())
            if (e.name == name)
                return &e;
        return nullptr;
    }
    // Sets every flag of this runtime that the scene reset clears back to false.
    static void clearForReset(engine::Runtime& rt)
    {
        for (const auto& e : all())
            if (e.clearedByReset)
                e.set(rt, 0);
    }
};

} // namespace game
