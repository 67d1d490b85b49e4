// Every key the game stores progress under; nothing else is written or read.
#pragma once

#include <array>
#include <string_view>

namespace game::keys {

inline constexpr std::string_view CurrentCash = "CurrentCash";
inline constexpr std::string_view LevelsUnlocked = "LevelsUnlocked";
inline constexpr std::string_view CharactersUnlocked = "CharactersUnlocked";
inline constexpr std::string_view quroNext = "quroNext";
inline constexpr std::string_view denglu = "denglu";
inline constexpr std::string_view disclaimerdone = "disclaimerdone";
inline constexpr std::string_view disclaimeryes = "disclaimeryes";
inline constexpr std::string_view disclaimerno = "disclaimerno";

inline constexpr std::array<std::string_view, 8> all = {CurrentCash, LevelsUnlocked, CharactersUnlocked, quroNext,
                                                        denglu,      disclaimerdone, disclaimeryes,      disclaimerno};

} // namespace game::keys
