/*
 * Maps tween progress to an eased fraction with stateless functions. EaseCurve settles both ends
 * first, then picks a formula by enumerator; the Bounce cases all reshape OutBounce. Out formulas
 * are the In ones turned round, 1 - In(1 - t), and InOut joins half-size copies of both at t =
 * 0.5, with InOutBack and InOutElastic using constants of their own.
 */
#pragma once
// The easing formulas, inline so the tween update loop compiles them into its own switch.
// Module-internal: use engine::EaseValue (ease.h) elsewhere.

#include <cmath>

#include "engine/tween/ease.h"

namespace engine::detail {

inline float OutBounce(float t) {
  // Four parabolic arcs of falling heights; 7.5625 = 2.75^2 makes the first arc reach 1 at 1/2.75.
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    // Centres the arc on zero: it spans 1/2.75 to 2/2.75, and at either edge 7.5625 * (0.5/2.75)^2
    // = 0.25 lifts the 0.75 floor to 1, so neighbouring arcs meet.
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

inline float EaseCurve(Ease e, float t) {
  // Endpoints are exact for every curve (Expo and Elastic would miss them by ~1e-3).
  if (t <= 0) return 0;
  // The circle roots rely on this too: t = 1.2 would hand InCirc the root of 1 - 1.44.
  if (t >= 1) return 1;
  constexpr float kPi = 3.14159265358979f;
  constexpr float kBack = 1.70158f;             // ~10% overshoot
  constexpr float kBackInOut = kBack * 1.525f;  // the same overshoot over half the time
  const float u = 1 - t;
  switch (e) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
      return std::sin(t * kPi / 2);
    case Ease::InOutSine:
      return (1 - std::cos(kPi * t)) / 2;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1 - u * u;
    case Ease::InOutQuad:
      // For power n the factor is 2^(n-1), which makes the halves meet: 2 * 0.25 and 1 - 2 * 0.25
      // are both 0.5.
      return t < 0.5f ? 2 * t * t : 1 - 2 * u * u;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1 - u * u * u;
    case Ease::InOutCubic:
      return t < 0.5f ? 4 * t * t * t : 1 - 4 * u * u * u;
    case Ease::InQuart:
      return t * t * t * t;
    case Ease::OutQuart:
      return 1 - u * u * u * u;
    case Ease::InOutQuart:
      return t < 0.5f ? 8 * t * t * t * t : 1 - 8 * u * u * u * u;
    case Ease::InQuint:
      return t * t * t * t * t;
    case Ease::OutQuint:
      return 1 - u * u * u * u * u;
    case Ease::InOutQuint:
      return t < 0.5f ? 16 * t * t * t * t * t : 1 - 16 * u * u * u * u * u;
    case Ease::InExpo:
      return std::exp2(10 * t - 10);
    case Ease::OutExpo:
      return 1 - std::exp2(-10 * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(10 - 20 * t)) / 2;
    case Ease::InCirc:
      return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc:
      return std::sqrt(1 - u * u);
    case Ease::InOutCirc:
      return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (1 + std::sqrt(1 - 4 * u * u)) / 2;
    case Ease::InElastic:
      // One swing takes 0.3 of t. The 0.75 offset is a quarter period, so the sine reaches -1 at t
      // = 1 and the result 1.
      return -std::exp2(10 * t - 10) * std::sin((10 * t - 10.75f) * (2 * kPi / 3));
    case Ease::OutElastic:
      return std::exp2(-10 * t) * std::sin((10 * t - 0.75f) * (2 * kPi / 3)) + 1;
    case Ease::InOutElastic: {
      // Shared by both halves: at t = 0.5 it is sin(-pi/2) = -1, and each half gives 0.5.
      const float s = std::sin((20 * t - 11.125f) * (2 * kPi / 4.5f));
      return t < 0.5f ? -std::exp2(20 * t - 10) * s / 2 : std::exp2(10 - 20 * t) * s / 2 + 1;
    }
    case Ease::InBack:
      // Negative until t = 1.70158 / 2.70158, about 0.63.
      return t * t * ((kBack + 1) * t - kBack);
    case Ease::OutBack:
      return 1 - u * u * ((kBack + 1) * u - kBack);
    case Ease::InOutBack: {
      if (t < 0.5f) {
        const float a = 2 * t;
        return a * a * ((kBackInOut + 1) * a - kBackInOut) / 2;
      }
      const float a = 2 * u;
      return 1 - a * a * ((kBackInOut + 1) * a - kBackInOut) / 2;
    }
    case Ease::InBounce:
      return 1 - OutBounce(u);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
  }
  // Reached only by a value outside the enumeration, which then eases linearly.
  return t;
}

}  // namespace engine::detail
