// FNV-1a, 64-bit: a cheap, stable fingerprint of bytes (state hashes, cache keys).
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, size_t n)
    {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    template <class T>
    void value(const T& v)
    {
        bytes(&v, sizeof v);
    }
};

} // namespace engine
