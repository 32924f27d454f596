#pragma once
// The top-level state of the game. The game itself only goes None -> Loading -> Main.

#include <string_view>

#include "engine/core/format.h"

namespace pegstorm {

enum class GameState {
  None = 0,
  Loading = 1,
  Main = 2,
  Battle = 3,
  GameOver = 4,
};

namespace detail {
inline constexpr std::string_view kGameStateNames[] = {"None", "Loading", "Main", "Battle",
                                                       "GameOver"};
}  // namespace detail

// Number of members; a state switch closes the window groups 0 to kGameStateCount - 1.
inline constexpr int kGameStateCount = static_cast<int>(std::size(detail::kGameStateNames));

// Member name, or "" for a value that is no member.
constexpr std::string_view EnumName(GameState s) {
  const auto v = static_cast<std::size_t>(s);
  return v < std::size(detail::kGameStateNames) ? detail::kGameStateNames[v] : std::string_view{};
}

// Member name ignoring case; false (and `out` untouched) for anything else.
inline bool EnumParse(std::string_view text, GameState& out) {
  for (std::size_t v = 0; v < std::size(detail::kGameStateNames); ++v) {
    if (engine::EqualsIgnoreCase(text, detail::kGameStateNames[v])) {
      out = static_cast<GameState>(v);
      return true;
    }
  }
  return false;
}

}  // namespace pegstorm
