/*
 * Converts RequestType values to names and back through one table indexed by the enum's value, so
 * kNames must keep the enum's order.
 */
#include "ads/request_type.h"

#include <array>

#include "engine/core/format.h"

namespace pegstorm {

namespace {
constexpr std::array<std::string_view, 3> kNames = {"Inter", "Reward", "Banner"};
}  // namespace

std::string_view EnumName(RequestType type) {
  const int v = static_cast<int>(type);
  // A cast value such as 3 or -1 would index outside the table.
  if (v < 0 || v >= static_cast<int>(kNames.size())) return {};
  return kNames[static_cast<std::size_t>(v)];
}

bool EnumParse(std::string_view name, RequestType& out) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (engine::EqualsIgnoreCase(name, kNames[i])) {
      out = static_cast<RequestType>(i);
      return true;
    }
  }
  return false;
}

}  // namespace pegstorm
