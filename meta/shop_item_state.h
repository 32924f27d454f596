#pragma once
// State of a shop item of the meta-game shop; sent with UnLockItemSuccess.

#include <string_view>

#include "engine/core/format.h"

namespace pegstorm {

enum class ShopItemState {
  InUse = 0,
  CanUse = 1,
  Lock = 2,
};

namespace detail {
inline constexpr std::string_view kShopItemStateNames[] = {"InUse", "CanUse", "Lock"};
}  // namespace detail

// Member name, or "" for a value that is no member.
constexpr std::string_view EnumName(ShopItemState s) {
  const auto v = static_cast<std::size_t>(s);
  return v < std::size(detail::kShopItemStateNames) ? detail::kShopItemStateNames[v]
                                                    : std::string_view{};
}

// Member name ignoring case; false (and `out` untouched) for anything else.
inline bool EnumParse(std::string_view text, ShopItemState& out) {
  for (std::size_t v = 0; v < std::size(detail::kShopItemStateNames); ++v) {
    if (engine::EqualsIgnoreCase(text, detail::kShopItemStateNames[v])) {
      out = static_cast<ShopItemState>(v);
      return true;
    }
  }
  return false;
}

}  // namespace pegstorm
