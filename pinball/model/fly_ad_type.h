#pragma once
// The offer carried by the flying advertisement button: coins or double speed (ShowFlyAD).

#include <string_view>

#include "engine/core/format.h"

namespace pegstorm {

enum class FlyAdType {
  Coin = 0,
  DoubleSpeed = 1,
};

namespace detail {
inline constexpr std::string_view kFlyAdTypeNames[] = {"Coin", "DoubleSpeed"};
}  // namespace detail

// Member name, or "" for a value that is no member.
constexpr std::string_view EnumName(FlyAdType t) {
  const auto v = static_cast<std::size_t>(t);
  return v < std::size(detail::kFlyAdTypeNames) ? detail::kFlyAdTypeNames[v] : std::string_view{};
}

// Member name ignoring case; false (and `out` untouched) for anything else.
inline bool EnumParse(std::string_view text, FlyAdType& out) {
  for (std::size_t v = 0; v < std::size(detail::kFlyAdTypeNames); ++v) {
    if (engine::EqualsIgnoreCase(text, detail::kFlyAdTypeNames[v])) {
      out = static_cast<FlyAdType>(v);
      return true;
    }
  }
  return false;
}

}  // namespace pegstorm
