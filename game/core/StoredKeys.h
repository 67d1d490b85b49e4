// Every key the game stores progress and options under; nothing else is written or read but the player's
// key bindings (game/core/Controls.h, "Key<action>" and "Pad<action>").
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

// Options, 0 when absent and 0 the default. Volumes and the sensitivity: 0 is 100 % (the default),
// else 1..100 %. Resolution scale: 0 is the renderer's default (100 %, 50 % on a software rasteriser), else
// 50..100 %.
inline constexpr std::string_view MasterVolume = "MasterVolume";
inline constexpr std::string_view EffectsVolume = "EffectsVolume";
inline constexpr std::string_view MouseSensitivity = "MouseSensitivity";
inline constexpr std::string_view InvertMouse = "InvertMouse";         // 0/1
inline constexpr std::string_view OnScreenControls = "OnScreenControls"; // 0 auto, 1 always, 2 never
inline constexpr std::string_view FullScreen = "FullScreen";           // 0/1
inline constexpr std::string_view VSyncOff = "VSyncOff";               // 0/1
inline constexpr std::string_view ResolutionScale = "ResolutionScale";
inline constexpr std::string_view ShadowQuality = "ShadowQuality"; // 0 high, 1 low, 2 off
// 0 auto (the cheap tier on a software rasteriser, the fine one on a GPU), 1 high, 2 low.
inline constexpr std::string_view RenderQuality = "RenderQuality";
// 0 both, Chinese first and English after it, as the texts were written; 1 Chinese only; 2 English only.
inline constexpr std::string_view Language = "Language";
// 0 the keys of the actions are shown beside the play while no on-screen controls are; 1 they are not.
inline constexpr std::string_view KeyHintsOff = "KeyHintsOff";

inline constexpr std::array<std::string_view, 12> options = {MasterVolume,     EffectsVolume, MouseSensitivity,
                                                             InvertMouse,      OnScreenControls, FullScreen,
                                                             VSyncOff,         ResolutionScale,  ShadowQuality,
                                                             RenderQuality,    Language,         KeyHintsOff};

} // namespace game::keys
