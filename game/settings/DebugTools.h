#pragma once
// Developer shortcuts (`ButtonDebug`, `Camera_Tracking`) exist only in builds made with the
// CMake option BB_DEBUG_TOOLS (the dev and debug presets turn it on; a release build leaves it
// off, so its scenes and reports hold no trace of them). Scene builders test this constant,
// or `#if BB_DEBUG_TOOLS` where they name the classes.
#ifndef BB_DEBUG_TOOLS
#define BB_DEBUG_TOOLS 0
#endif

namespace game {

inline constexpr bool kDebugTools = BB_DEBUG_TOOLS != 0;

}  // namespace game
