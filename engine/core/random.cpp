/*
 * Draws all random values from one shared generator state: the double, int and float helpers each
 * go through NextU32, so an added or reordered draw changes what later callers get.
 */
#include "engine/core/random.h"

namespace engine {
namespace {

struct Pcg32 {
  std::uint64_t state = 0x853c49e6748fea9bULL;
  std::uint64_t inc = 0xda3e39cb94b95bdbULL;
  std::uint64_t seed = 0;
  std::uint32_t Next() {
    std::uint64_t old = state;
    state = old * 6364136223846793005ULL + inc;
    auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<std::uint32_t>(old >> 59u);
    // With rot 0 the mask turns a left shift by 32, which is undefined, into a shift by 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
  }
};

Pcg32& Gen() {
  static Pcg32 g;
  return g;
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
  Pcg32& g = Gen();
  g.seed = seed;
  g.state = 0;
  g.inc = (seed << 1u) | 1u;
  g.Next();
  g.state += seed ^ 0x853c49e6748fea9bULL;
  g.Next();
}

std::uint64_t Random::CurrentSeed() {
  return Gen().seed;
}
std::uint32_t Random::NextU32() {
  return Gen().Next();
}
double Random::NextDouble() {
  return NextU32() * (1.0 / 4294967296.0);
}

int Random::Range(int min, int max) {
  // An empty range returns without drawing, so the sequence does not advance.
  if (max <= min) return min;
  auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  // Lemire's multiply-shift; the bias for spans this small is far below anything a game sees.
  auto r = (static_cast<std::uint64_t>(NextU32()) * span) >> 32;
  return static_cast<int>(min + static_cast<std::int64_t>(r));
}

float Random::Value() {
  // The top 24 bits give 0 to 16777215, so the largest draw comes out as 1.0f.
  return static_cast<float>((NextU32() >> 8) * (1.0 / 16777215.0));
}

float Random::Range(float min, float max) {
  float t = Value();
  return min + (max - min) * t;
}

}  // namespace engine
