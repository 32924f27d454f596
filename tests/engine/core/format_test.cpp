/*
 * Pins the exact text that numbers and placeholder strings turn into, and which texts the number
 * parsers accept or refuse. The number formatters come in a returning and an appending form, and
 * each table row goes through both, so the two must agree. The tests share no state and can run in
 * any order.
 */
#include "engine/core/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace engine {
namespace {

// 2.6999998f rounds to 2.700000 at seven digits and loses its trailing zeros, giving "2.7".
// 12345678 needs eight digits, so it switches to an exponent; 0.0001 still prints plainly while
// 1e-5 does not. Negative zero loses its sign.
TEST(FormatGeneral, SingleShowsAtMostSevenDigits) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {0.0f, "0"},
      {-0.0f, "0"},
      {1.0f, "1"},
      {2.6999998f, "2.7"},
      {0.1f, "0.1"},
      {1234567.0f, "1234567"},
      {12345678.0f, "1.234568E+07"},
      {1e-5f, "1E-05"},
      {0.0001f, "0.0001"},
      {-3.25f, "-3.25"},
      {100.0f, "100"},
      {1.5e10f, "1.5E+10"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatGeneral(c.value), c.text) << c.value;
    std::string out = "x=";
    AppendGeneral(out, c.value);
    EXPECT_EQ(out, std::string("x=") + c.text) << "appended after what was there";
  }
  EXPECT_EQ(FormatGeneral(std::numeric_limits<float>::infinity()), "Infinity");
  EXPECT_EQ(FormatGeneral(std::nanf("")), "NaN");
}

// 1.125 is exact in binary, so it is a true half and goes up to 1.13; 1.005 is stored slightly
// below its decimal value and gives 1.00. A result that rounds to zero drops the minus sign, as
// -0.4 does.
TEST(FormatFixed, ExactBinaryValueDecidesAndHalvesRoundAway) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  } cases[] = {
      {2.5, 0, "3"},     {3.5, 0, "4"},        {-2.5, 0, "-3"},
      {0.4, 0, "0"},     {-0.4, 0, "0"},       {999.5, 0, "1000"},
      {999.4, 0, "999"}, {1.005, 2, "1.00"},   {1.125, 2, "1.13"},
      {1.23, 2, "1.23"}, {10.5, 1, "10.5"},    {0.0, 2, "0.00"},
      {0.05, 1, "0.1"},  {150.5, 1, "150.5"},  {1e20, 0, "100000000000000000000"},
      {0.05, 2, "0.05"}, {-0.05, 3, "-0.050"}, {1798148309.802, 3, "1798148309.802"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text) << c.value;
    std::string out = "x=";
    AppendFixed(out, c.value, c.decimals);
    EXPECT_EQ(out, std::string("x=") + c.text) << c.value;
  }
}

TEST(Format, CompositePlaceholders) {
  EXPECT_EQ(Format("{0}:{1}", "02", 5), "02:5");
  EXPECT_EQ(Format("{1}-{0}-{1}", 1, 2.5f), "2.5-1-2.5");
  EXPECT_EQ(Format("LoadTable:<{0}> end !!! cnt:{1}", "units", 30),
            "LoadTable:<units> end !!! cnt:30");
  EXPECT_EQ(Format("{{0}} {0}", 7), "{0} 7");
  // An index with no argument leaves the placeholder in the text as it was, and so does an
  // unclosed brace.
  EXPECT_EQ(Format("{2} stays", 1), "{2} stays");
  EXPECT_EQ(Format("a}b{0", 1), "a}b{0");
  // Read from the left: "{}" and "{ 0}" are not valid placeholders and stay, "}}" becomes "}", and
  // "{0}" becomes 1.
  EXPECT_EQ(Format("{}{ 0}}}{0}", 1), "{}{ 0}}1");
  EXPECT_EQ(Format("表:{0} , 行:{1}", "shop", 4), "表:shop , 行:4");
  EXPECT_EQ(Format("+{0}", 2.6999998f), "+2.7");
}

TEST(Parse, IntAcceptsWhiteSpaceAndSignOnly) {
  int v = -1;
  EXPECT_TRUE(ParseInt(" 42 ", v));
  EXPECT_EQ(v, 42);
  EXPECT_TRUE(ParseInt("-7", v));
  EXPECT_EQ(v, -7);
  EXPECT_TRUE(ParseInt("+3", v));
  EXPECT_EQ(v, 3);
  for (const char* bad : {"", "abc", "1.5", "12a", "- 1", "99999999999", "1,000"}) {
    // Set again for each text, so the check below proves that a refused text leaves the output
    // untouched. 99999999999 is refused because it does not fit an int.
    v = 5;
    EXPECT_FALSE(ParseInt(bad, v)) << bad;
    EXPECT_EQ(v, 5);
  }
}

// Commas between digits are skipped, so "1,000.5" is 1000.5, but a leading comma is refused. Too
// large a number still succeeds and gives infinity.
TEST(Parse, FloatUsesPointAndGroupSeparators) {
  float f = 0;
  EXPECT_TRUE(ParseFloat("1.5", f));
  EXPECT_EQ(f, 1.5f);
  EXPECT_TRUE(ParseFloat(" -0.25\r", f));
  EXPECT_EQ(f, -0.25f);
  EXPECT_TRUE(ParseFloat("1,000.5", f));
  EXPECT_EQ(f, 1000.5f);
  EXPECT_TRUE(ParseFloat("2e3", f));
  EXPECT_EQ(f, 2000.0f);
  EXPECT_TRUE(ParseFloat(".5", f));
  EXPECT_EQ(f, 0.5f);
  EXPECT_TRUE(ParseFloat("1e400", f));
  EXPECT_TRUE(std::isinf(f));
  for (const char* bad : {"", "abc", ",5", "1.2.3", "0x10", "1 2"}) {
    EXPECT_FALSE(ParseFloat(bad, f)) << bad;
  }
}

// Trim removes white space at the ends only, and a prefix does not count as equal.
TEST(Text, TrimAndCaseInsensitiveCompare) {
  EXPECT_EQ(Trim(" \t a b \r\n"), "a b");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_TRUE(EqualsIgnoreCase("sword", "Sword"));
  EXPECT_FALSE(EqualsIgnoreCase("sword", "Swords"));
}

}  // namespace
}  // namespace engine
