// Addresses of the maker's web pages that the menus open in the browser.
#pragma once

#include <array>
#include <string_view>

namespace game::pages {

inline constexpr std::string_view appId = "com.colossus.robothero";
// The store's details page of an application is this address followed by its identifier.
inline constexpr std::string_view storeDetails = "https://colossus.invalid/store/apps/details?id=";
inline constexpr std::array<std::string_view, 4> otherGames = {
    "https://colossus.invalid/store/apps/details?id=com.colossus.citytanks",
    "https://colossus.invalid/store/apps/details?id=com.colossus.skyracer",
    "https://colossus.invalid/store/apps/details?id=com.colossus.mechdefense",
    "https://colossus.invalid/store/apps/details?id=com.colossus.harbourrescue",
};
inline constexpr std::string_view developer = "https://colossus.invalid/store/apps/developer?id=Colossus+Games";
inline constexpr std::string_view privacyPolicy = "https://colossus.invalid/privacy";

} // namespace game::pages
