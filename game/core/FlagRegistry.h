// The process-wide flags that link controls to later contacts, listed by name so that the scene
// reset can clear them and automation can read them. Each owner registers its own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace game {

struct FlagEntry {
    std::string name; // the static field's name, e.g. "JumpHappened"
    std::string owner; // its class, e.g. "JumpHandler"
    std::function<int64_t()> get;
    std::function<void(int64_t)> set;
    bool clearedByReset = true;
};

class FlagRegistry {
public:
    static std::vector<FlagEntry>& all()
    {
        static std::vector<FlagEntry> entries;
        return entries;
    }
    // For `static inline const bool registered = FlagRegistry::add(...)` next to the flag.
    static bool add(FlagEntry entry)
    {
        all().push_back(std::move(entry));
        return true;
    }
    template <class T>
    static bool addField(std::string owner, std::string name, T& field, bool clearedByReset)
    {
        return add({std::move(name), std::move(owner), [&field] { return static_cast<int64_t>(field); },
                    [&field](int64_t v) { field = static_cast<T>(v); }, clearedByReset});
    }
    static const FlagEntry* find(const std::string& name)
    {
        for (const auto& e : all())
            if (e.name == name)
                return &e;
        return nullptr;
    }
    // Sets every flag that the scene reset clears back to false.
    static void clearForReset()
    {
        for (const auto& e : all())
            if (e.clearedByReset)
                e.set(0);
    }
};

} // namespace game
