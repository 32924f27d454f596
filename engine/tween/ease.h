#pragma once
// Easing curves: how a tween's progress t in [0, 1] maps to the fraction of the way from its start
// value to its end value. Every curve gives 0 at t = 0 and 1 at t = 1; the Back and Elastic
// families leave [0, 1] in between (overshoot), Bounce touches 1 several times.
//
// Names follow the usual convention: In* starts slowly, Out* ends slowly, InOut* does both. The
// default of every tween is OutQuad (kDefaultEase); sequences default to Linear.

#include <string_view>

namespace engine {

enum class Ease : unsigned char {
  Linear = 0,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
};
inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased fraction for progress `t`. t outside [0, 1] is clamped first.
float EaseValue(Ease ease, float t);

// Member name ("OutBack"); "" for a value outside the enumeration.
std::string_view EnumName(Ease ease);
// Parses a member name, ignoring case. False (and `out` unchanged) for an unknown name.
bool EnumParse(std::string_view name, Ease& out);

}  // namespace engine
