// The printf-based stand-ins for floating-point to_chars/from_chars (used where the standard
// library lacks them, as in the web build) give what the standard calls give here.
#include "engine/core/detail/float_chars.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace engine {
namespace {

// Picked for the edges: both zeros, decimals with no exact binary form, values on or near a
// rounding half, the smallest subnormal and the largest finite values.
const double kValues[] = {0.0,
                          -0.0,
                          1.0,
                          0.1,
                          2.6999998092651367,  // 2.7f
                          1234567.0,
                          12345678.0,
                          1e-5,
                          -3.25,
                          0.125,
                          2.5,
                          0.005,
                          1.005,
                          123456789012345678.0,
                          1e300,
                          5e-324,
                          std::numeric_limits<double>::max(),
                          static_cast<double>(std::numeric_limits<float>::max()),
                          static_cast<double>(std::numeric_limits<float>::min())};

// The reference text from the standard library. to_chars writes no terminator, so the string is
// cut at the returned end pointer.
std::string Std(double v, std::chars_format f, int p) {
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, v, f, p);
  return std::string(buf, r.ptr);
}

// Same shape as Std, so the two results compare as whole strings; `general` picks between the two
// functions under test.
std::string Ours(double v, bool general, int p) {
  char buf[400];
  auto r = general ? detail::ToCharsGeneral(buf, buf + sizeof buf, v, p)
                   : detail::ToCharsFixed(buf, buf + sizeof buf, v, p);
  EXPECT_EQ(r.ec, std::errc());
  return std::string(buf, r.ptr);
}

TEST(FloatChars, FormatsLikeToChars) {
  for (double v : kValues) {
    for (int p : {1, 7, 15, 17}) EXPECT_EQ(Ours(v, true, p), Std(v, std::chars_format::general, p));
    // Fixed notation writes out every integer digit, 301 of them for 1e300, so the huge values are
    // compared in general notation only.
    if (std::fabs(v) < 1e30) {
      for (int d : {0, 2, 15})
        EXPECT_EQ(Ours(v, false, d), Std(v, std::chars_format::fixed, d)) << v << " " << d;
    }
  }
  // "1.5e+10" takes 7 characters and the buffer holds 4, so the call must report the error instead
  // of cutting the text short.
  char small[4];
  EXPECT_EQ(detail::ToCharsGeneral(small, small + sizeof small, 1.5e10, 7).ec,
            std::errc::value_too_large);
}

// Error code, end position and value must all match. Many texts are valid only in part: "1e+"
// stops after "1", "0x10" after "0" and "infin" after "inf".
TEST(FloatChars, ParsesLikeFromChars) {
  const char* texts[] = {"0",      "-0",   "1",    "1.5",          ".5",      "5.",    "-2.25",
                         "1e3",    "1E-3", "1e",   "1e+",          "1e-x",    "12abc", "",
                         "-",      ".",    "+1",   " 1",           "0x10",    "1e400", "-1e400",
                         "1e-400", "inf",  "-INF", "Infinity",     "infin",   "nan",   "NaN(abc)",
                         "nan(",   "abc",  "1,5",  "3.4028235e38", "4.9e-324"};
  for (const char* t : texts) {
    std::string s(t);
    // Both start at the same odd value, so when a text is refused, as "abc" is, the final
    // comparison also shows whether the output was left alone in both.
    double a = 7, b = 7;
    auto ra = std::from_chars(s.data(), s.data() + s.size(), a, std::chars_format::general);
    auto rb = detail::FromCharsGeneral(s.data(), s.data() + s.size(), b);
    EXPECT_EQ(rb.ec, ra.ec) << '"' << t << '"';
    EXPECT_EQ(rb.ptr - s.data(), ra.ptr - s.data()) << '"' << t << '"';
    // NaN compares unequal even to itself, so it needs its own branch; the sign bit is compared
    // because "nan" may carry one.
    if (std::isnan(a)) {
      EXPECT_TRUE(std::isnan(b)) << t;
      EXPECT_EQ(std::signbit(a), std::signbit(b)) << t;
    } else {
      EXPECT_EQ(a, b) << '"' << t << '"';
    }
  }
}

}  // namespace
}  // namespace engine
