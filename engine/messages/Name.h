// Interned names: a string is hashed once, then compared and dispatched by a small id.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class Name {
public:
    Name() = default;
    Name(std::string_view text);
    Name(const char* text) : Name(std::string_view(text)) {}
    Name(const std::string& text) : Name(std::string_view(text)) {}

    uint32_t id() const noexcept { return id_; }
    const std::string& str() const;
    bool empty() const noexcept { return id_ == 0; }
    bool operator==(const Name& other) const noexcept { return id_ == other.id_; }
    // Looks a name up without interning it: empty when the text was never interned.
    static Name find(std::string_view text);
    // The name of an id handed out before (by id()).
    static Name fromId(uint32_t id) noexcept
    {
        Name n;
        n.id_ = id;
        return n;
    }
    static uint32_t count();

private:
    uint32_t id_ = 0;
};

} // namespace engine
