#pragma once
// The one seedable random source of the whole run (PCG32). The same seed gives the same draws on
// every platform: no standard distribution is used, since their output is implementation-defined.

#include <cstdint>

namespace engine {

class Random {
 public:
  static void Seed(std::uint64_t seed);
  static std::uint64_t CurrentSeed();
  static std::uint32_t NextU32();
  // [0, 1)
  static double NextDouble();
  // min <= r < max; min when max <= min.
  static int Range(int min, int max);
  // min <= r <= max (both ends reachable).
  static float Range(float min, float max);
  // [0, 1] inclusive.
  static float Value();
};

}  // namespace engine
