/*
 * Exposes the curves to other modules and converts between Ease values and their names. Both
 * conversions go through one table, so a name from EnumName parses back to the same value.
 */
#include "engine/tween/ease.h"

#include "engine/core/format.h"
#include "engine/tween/detail/ease_curves.h"

namespace engine {

namespace {
// Indexed by enumerator value, so the order must match Ease exactly; a missing name would still
// compile and leave an empty last entry.
constexpr std::string_view kNames[kEaseCount] = {
    "Linear",    "InSine",     "OutSine",    "InOutSine",    "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",   "InOutCubic", "InQuart",      "OutQuart",  "InOutQuart", "InQuint",
    "OutQuint",  "InOutQuint", "InExpo",     "OutExpo",      "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc", "InElastic",  "OutElastic", "InOutElastic", "InBack",    "OutBack",    "InOutBack",
    "InBounce",  "OutBounce",  "InOutBounce"};
}  // namespace

float EaseValue(Ease ease, float t) {
  return detail::EaseCurve(ease, t);
}

std::string_view EnumName(Ease ease) {
  const int i = static_cast<int>(ease);
  // The range check matters because an Ease cast from a number can hold up to 255.
  return i >= 0 && i < kEaseCount ? kNames[i] : std::string_view{};
}

bool EnumParse(std::string_view name, Ease& out) {
  for (int i = 0; i < kEaseCount; ++i) {
    if (EqualsIgnoreCase(name, kNames[i])) {
      out = static_cast<Ease>(i);
      return true;
    }
  }
  return false;
}

}  // namespace engine
