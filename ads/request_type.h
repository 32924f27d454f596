#pragma once
// The kinds of advertisement the bundle requests.

#include <string_view>

namespace pegstorm {

enum class RequestType {
  Inter = 0,   // interstitial
  Reward = 1,  // rewarded
  Banner = 2,
};

// The member's name ("Inter"); "" for a value that is no member.
std::string_view EnumName(RequestType type);
// The member named `name` (ignoring case); false, with `out` untouched, when there is none.
bool EnumParse(std::string_view name, RequestType& out);

}  // namespace pegstorm
