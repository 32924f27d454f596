/*
 * Checks the easing curves as pure functions of t, with no tween or clock involved. A table holds
 * the expected middle and extremes of each curve, and one test walks it, sampling EaseValue
 * densely between the ends. The other tests compare In curves with their Out partners and take the
 * enum names through EnumName and EnumParse and back. A curve added to the enum needs a row in the
 * table, or the size check fails.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/ease.h"

namespace engine {
namespace {

// Start, middle, end, and the extreme value reached in between (sampled): the overshooting
// curves must leave [0, 1] by their known amounts, the others must stay inside.
struct EaseRow {
  Ease ease;
  float mid;     // value at t = 0.5
  float lowest;  // minimum over t in [0, 1]
  float highest;
};

// The middles follow from each formula: InQuad gives 0.5 * 0.5 = 0.25 and OutQuad gives 1 - 0.25 =
// 0.75. Symmetric InOut curves pass through 0.5.
const EaseRow kRows[] = {
    {Ease::Linear, 0.5f, 0, 1},
    {Ease::InSine, 1 - std::cos(3.14159265f / 4), 0, 1},
    {Ease::OutSine, std::sin(3.14159265f / 4), 0, 1},
    {Ease::InOutSine, 0.5f, 0, 1},
    {Ease::InQuad, 0.25f, 0, 1},
    {Ease::OutQuad, 0.75f, 0, 1},
    {Ease::InOutQuad, 0.5f, 0, 1},
    {Ease::InCubic, 0.125f, 0, 1},
    {Ease::OutCubic, 0.875f, 0, 1},
    {Ease::InOutCubic, 0.5f, 0, 1},
    {Ease::InQuart, 0.0625f, 0, 1},
    {Ease::OutQuart, 0.9375f, 0, 1},
    {Ease::InOutQuart, 0.5f, 0, 1},
    {Ease::InQuint, 0.03125f, 0, 1},
    {Ease::OutQuint, 0.96875f, 0, 1},
    {Ease::InOutQuint, 0.5f, 0, 1},
    {Ease::InExpo, 0.03125f, 0, 1},
    {Ease::OutExpo, 0.96875f, 0, 1},
    {Ease::InOutExpo, 0.5f, 0, 1},
    {Ease::InCirc, 1 - std::sqrt(0.75f), 0, 1},
    {Ease::OutCirc, std::sqrt(0.75f), 0, 1},
    {Ease::InOutCirc, 0.5f, 0, 1},
    // Elastic rings around the ends: about -0.37 / 1.37 for In/Out, -0.12 / 1.12 for InOut.
    {Ease::InElastic, -0.015625f, -0.372f, 1},
    {Ease::OutElastic, 1.015625f, 0, 1.372f},
    {Ease::InOutElastic, 0.5f, -0.118f, 1.118f},
    // Back overshoots by about 10%: -0.1 below the start (In) or 1.1 above the end (Out).
    {Ease::InBack, -0.0876975f, -0.1f, 1},
    {Ease::OutBack, 1.0876975f, 0, 1.1f},
    {Ease::InOutBack, 0.5f, -0.1f, 1.1f},
    {Ease::InBounce, 0.234375f, 0, 1},
    {Ease::OutBounce, 0.765625f, 0, 1},
    {Ease::InOutBounce, 0.5f, 0, 1},
};

TEST(EaseTest, EveryCurveHasExactEndsItsMiddleAndItsOvershoot) {
  // An assertion, since the loop below would silently skip a curve without a row. It compares
  // counts only, so a duplicated row could hide a missing one.
  ASSERT_EQ(std::size(kRows), static_cast<std::size_t>(kEaseCount)) << "a curve has no row";
  for (const EaseRow& row : kRows) {
    SCOPED_TRACE(std::string(EnumName(row.ease)));
    // The ends are compared exactly, while the middle gets a tolerance for rounding in the curve's
    // arithmetic.
    EXPECT_EQ(EaseValue(row.ease, 0), 0.0f);
    EXPECT_EQ(EaseValue(row.ease, 1), 1.0f);
    EXPECT_NEAR(EaseValue(row.ease, 0.5f), row.mid, 1e-4f);
    // clamped outside [0, 1]
    EXPECT_EQ(EaseValue(row.ease, -0.5f), 0.0f);
    EXPECT_EQ(EaseValue(row.ease, 2.0f), 1.0f);
    // The starting values are the wrong way round on purpose: the first sample, 0 at t = 0, pulls
    // lo down from 1, and the last, 1 at t = 1, lifts hi from 0.
    float lo = 1, hi = 0;
    for (int i = 0; i <= 2000; ++i) {
      const float v = EaseValue(row.ease, static_cast<float>(i) / 2000);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    // The looser tolerance covers both the sampling step of 1/2000 and the rounded extremes in the
    // table.
    EXPECT_NEAR(lo, row.lowest, 0.01f);
    EXPECT_NEAR(hi, row.highest, 0.01f);
  }
}

TEST(EaseTest, InAndOutCurvesMirrorEachOther) {
  const Ease pairs[][2] = {{Ease::InSine, Ease::OutSine},     {Ease::InQuad, Ease::OutQuad},
                           {Ease::InCubic, Ease::OutCubic},   {Ease::InBack, Ease::OutBack},
                           {Ease::InBounce, Ease::OutBounce}, {Ease::InElastic, Ease::OutElastic},
                           {Ease::InExpo, Ease::OutExpo},     {Ease::InCirc, Ease::OutCirc}};
  for (const auto& p : pairs) {
    SCOPED_TRACE(std::string(EnumName(p[0])));
    // Samples t = 0.05, 0.15 and so on up to about 0.95. The rule is In(t) = 1 - Out(1 - t); for
    // the quadratic pair at 0.5 that is 0.25 = 1 - 0.75.
    for (float t = 0.05f; t < 1; t += 0.1f)
      EXPECT_NEAR(EaseValue(p[0], t), 1 - EaseValue(p[1], 1 - t), 1e-4f);
  }
}

TEST(EaseTest, NamesRoundTripIgnoringCase) {
  for (int i = 0; i < kEaseCount; ++i) {
    const Ease e = static_cast<Ease>(i);
    // For Linear itself the preset already equals the expected result, so there only the returned
    // true shows that the parse worked.
    Ease parsed = Ease::Linear;
    ASSERT_TRUE(EnumParse(EnumName(e), parsed)) << EnumName(e);
    EXPECT_EQ(parsed, e);
  }
  Ease e = Ease::Linear;
  EXPECT_TRUE(EnumParse("outback", e));
  EXPECT_EQ(e, Ease::OutBack);
  EXPECT_TRUE(EnumParse("INOUTSINE", e));
  EXPECT_EQ(e, Ease::InOutSine);
  // One letter too many must fail: the whole name has to match, not just its beginning.
  EXPECT_FALSE(EnumParse("OutBackk", e));
  EXPECT_FALSE(EnumParse("", e));
  EXPECT_EQ(e, Ease::InOutSine) << "a failed parse leaves the value alone";
  // A value outside the enum gives an empty name, which EnumParse refuses in turn, as checked
  // above.
  EXPECT_EQ(EnumName(static_cast<Ease>(200)), "");
  EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}

}  // namespace
}  // namespace engine
