#pragma once
// Integer arithmetic of game values that a long run or an edited save can push past the int
// range (a ball's attack value, a square's product): it stops at the range's ends instead of
// wrapping, which in C++ is undefined behaviour.
//
//   value = SaturatingAdd(value, gain);                  // INT_MAX stays INT_MAX
//   int v = SaturatingInt(multiplier * static_cast<float>(value));   // NaN reads 0

#include <cmath>
#include <limits>

namespace pegstorm {

inline int SaturatingAdd(int a, int b) {
  int r = 0;
  if (__builtin_add_overflow(a, b, &r)) {
    return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
  }
  return r;
}

// Truncation toward zero, as static_cast<int> does inside the range; the range's ends outside
// it, and 0 for NaN.
inline int SaturatingInt(double v) {
  if (std::isnan(v)) return 0;
  // 2^31 is exact in double; every double below it truncates into the range
  if (v >= 2147483648.0) return std::numeric_limits<int>::max();
  if (v <= -2147483649.0) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

}  // namespace pegstorm
