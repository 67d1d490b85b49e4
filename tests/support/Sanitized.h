// Whether this build runs under AddressSanitizer: tests that start many children of the game take fewer rounds.
#pragma once

namespace testing_support {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

// The rounds of a test that starts a child each round: the full count, or a fifth of it when sanitized (a
// sanitized child starts several times slower, and the suite must fit two cores).
inline constexpr int childRounds(int full) { return kSanitized ? full / 5 : full; }

} // namespace testing_support
