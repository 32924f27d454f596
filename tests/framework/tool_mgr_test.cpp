// The shared helpers: number abbreviation, times, random ranges, Bezier points, colours.
#include "framework/tool_mgr.h"

#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "engine/core/debug.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/routine/routine.h"
#include "engine/scene/scene.h"
#include "framework/time_mgr.h"
#include "meta/settings_mgr.h"
#include "refdata/d2_table_mgr.h"
#include "refdata/ref_units.h"
#include "tests/support/temp_store.h"

namespace pegstorm {
namespace {

using engine::LogLevel;
using engine::Vector3;

// Every test starts with the units table its own Units call builds. The table sits in a static
// cache, so TearDown empties it as well as destroying the singletons. The tool reference is bound
// when the fixture is constructed and must not be used once TearDown has run.
class ToolMgrTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Debug::SetEchoToStderr(false); }
  void TearDown() override {
    RefUnits::cacheMap.Clear();
    SingletonRegistry::DestroyAll();
  }
  // A units table of the given suffixes, rows 0, 1, ...
  static void Units(std::initializer_list<const char*> parts) {
    // Units({"K", "M"}) gives a name line, a header line and then the tab-separated rows "0 K" and
    // "1 M", which go through the same loader calls as any table text.
    std::string text = "units\nUnitsID\tPart\n";
    int i = 0;
    for (const char* p : parts) text += std::to_string(i++) + "\t" + p + "\n";
    D2TableMgr::LoadByTable(RefUnits::cacheMap, D2TableMgr::LoadTableByText("units", text, 2, 3));
  }
  ToolMgr& tool = ToolMgr::Instance();
};

// From 1000 up the number is divided by 1000 until it is below that, and the count of divisions
// picks the suffix. The decimals depend on what remains: 1234 becomes 1.234 and shows two,
// "1.23K", while 123456 becomes 123.456 and shows one, "123.5K". Trailing zeros are dropped.
TEST_F(ToolMgrTest, ACNumAbbreviatesAsTheLabelsShowIt) {
  Units({"K", "M", "B", "T"});
  struct Case {
    double num;
    const char* text;
  } cases[] = {
      {0, "0"},           {999, "999"},      {999.4, "999"},
      {999.5, "1000"},  // below the limit: whole numbers, rounded
      {2.5, "3"},       // an exact half rounds away from zero
      {1000, "1K"},       {1234, "1.23K"},   {1005, "1K"},    // 1.005 is 1.00499... in binary
      {1050, "1.05K"},    {1100, "1.1K"},    {10000, "10K"},  // "10.00": zeros, then the point, go
      {10500, "10.5K"},   {100000, "100K"},  {123456, "123.5K"},
      {150500, "150.5K"}, {999999, "1000K"},  // the rounding does not carry into the next unit
      {1000000, "1M"},    {2500000, "2.5M"}, {1e9, "1B"},
      {-5000, "-5000"},  // below the limit
  };
  for (const auto& c : cases) EXPECT_EQ(tool.ACNum(c.num, false, 3), c.text) << c.num;
  // The second argument keeps one decimal below the limit, where 12.34 would otherwise round to
  // "12". From 1000 up it changes nothing here, as the next check shows.
  EXPECT_EQ(tool.ACNum(12.34, true, 3), "12.3");
  EXPECT_EQ(tool.ACNum(1234, true, 3), "1.23K");
}

TEST_F(ToolMgrTest, ACNumShowsNoSuffixBeyondTheUnitsTable) {
  // Two rows: the last one is never shown, so only K appears.
  Units({"K", "M"});
  EXPECT_EQ(tool.ACNum(1500, false, 3), "1.5K");
  // Two divisions ask for the second row, which is the last one here, so the scaled number stands
  // without a suffix.
  EXPECT_EQ(tool.ACNum(2e6, false, 3), "2");
  EXPECT_EQ(tool.ACNum(3e9, false, 3), "3");
  EXPECT_EQ(tool.ACNum(2.5e300, false, 3), "2.5");  // ends, after 100 divisions
  RefUnits::cacheMap.Clear();
  // With an empty table the division by 1000 still takes place; only the suffix is lost.
  EXPECT_EQ(tool.ACNum(1500, false, 3), "1.5");
}

TEST_F(ToolMgrTest, ACNumOfInfinityAndNaNIsAReadableSign) {
  Units({"K", "M", "B", "T"});
  EXPECT_EQ(tool.ACNum(std::numeric_limits<double>::infinity(), false, 3), "∞");
  EXPECT_EQ(tool.ACNum(-std::numeric_limits<double>::infinity(), false, 3), "-∞");
  EXPECT_EQ(tool.ACNum(std::nan(""), false, 3), "--");
  // An infinity that began as a float stays infinite when widened, and asking for a decimal does
  // not change the sign shown.
  EXPECT_EQ(tool.ACNum(static_cast<double>(std::numeric_limits<float>::infinity()), true, 3), "∞");
}

TEST_F(ToolMgrTest, ACNumWritesEachNotationOverTheEdges) {
  // Fourteen rows are needed for the largest value: the float maximum is about 340.28 after twelve
  // divisions by 1000, which reads row 11, "ah". In the same way 1e15 takes five divisions and
  // reads row 4, "aa".
  Units({"K", "M", "B", "T", "aa", "ab", "ac", "ad", "ae", "af", "ag", "ah", "ai", "aj"});
  const double inf = std::numeric_limits<double>::infinity();
  const double fmax = std::numeric_limits<float>::max();  // money's ceiling, 3.4028235e38
  struct Case {
    double num;
    const char* suffix;
    const char* scientific;
    const char* full;
  } cases[] = {
      {0, "0", "0", "0"},
      {999, "999", "999", "999"},
      {999.6, "1000", "1000", "1000"},  // below the limit every notation rounds the same
      {1000, "1K", "1e3", "1,000"},
      {1234, "1.23K", "1.23e3", "1,234"},
      {9995, "9.99K", "9.99e3", "9,995"},   // 9.995 is 9.99499.. in binary
      {999999, "1000K", "1e6", "999,999"},  // the mantissa's rounding carries into the power
      {123456789, "123.5M", "1.23e8", "123,456,789"},
      {1e15, "1aa", "1e15", "1,000,000,000,000,000"},
      {fmax, "340.3ah", "3.4e38", "340,282,346,638,528,859,811,704,183,484,516,925,440"},
      {-5, "-5", "-5", "-5"},
      {-5000, "-5000", "-5e3", "-5,000"},
      {inf, "∞", "∞", "∞"},
      {-inf, "-∞", "-∞", "-∞"},
      {std::nan(""), "--", "--", "--"},
  };
  // The notations part ways on negative numbers. Suffix treats -5000 as below the limit and writes
  // it plainly, while Scientific and Full go by its magnitude and give "-5e3" and "-5,000".
  for (const auto& c : cases) {
    EXPECT_EQ(tool.ACNum(c.num, false, 3, NumberNotation::Suffix), c.suffix) << c.num;
    EXPECT_EQ(tool.ACNum(c.num, false, 3, NumberNotation::Scientific), c.scientific) << c.num;
    EXPECT_EQ(tool.ACNum(c.num, false, 3, NumberNotation::Full), c.full) << c.num;
  }
  // Full keeps the requested decimal after grouping, so 1234.56 rounds to "1,234.6". Scientific
  // has no power to write below 1000 and falls back to the plain "12.3".
  EXPECT_EQ(tool.ACNum(1234.56, true, 3, NumberNotation::Full), "1,234.6");
  EXPECT_EQ(tool.ACNum(12.34, true, 3, NumberNotation::Scientific), "12.3");
}

// The overload without a notation asks the settings at each call, so a change shows in the very
// next label.
TEST_F(ToolMgrTest, ACNumFollowsThePlayersNotationSetting) {
  Units({"K", "M", "B", "T"});
  engine::test::TempStore save;
  EXPECT_EQ(tool.ACNum(1234, false, 3), "1.23K");  // nothing stored: the game's own
  SettingsMgr::Instance().SetNumberNotation(NumberNotation::Scientific);
  EXPECT_EQ(tool.ACNum(1234, false, 3), "1.23e3");
  SettingsMgr::Instance().SetNumberNotation(NumberNotation::Full);
  EXPECT_EQ(tool.ACNum(1234, false, 3), "1,234");
}

// The argument is the number of divisions by 1000, so 1 reads row 0. Zero and negative counts have
// no row and give an empty text.
TEST_F(ToolMgrTest, GetUnitReadsRowUnitsMinusOne) {
  Units({"K", "M", "B"});
  EXPECT_EQ(tool.GetUnit(0), "");
  EXPECT_EQ(tool.GetUnit(-1), "");
  EXPECT_EQ(tool.GetUnit(1), "K");
  EXPECT_EQ(tool.GetUnit(2), "M");
  EXPECT_EQ(tool.GetUnit(3), "");  // the last row is never shown
}

// Fractions of a second are cut off, not rounded: 125.7 becomes 125, shown as 2 minutes and 5
// seconds. Minutes have no upper limit of 59, so 6000 s is "100:00". The flag decides whether no
// time left reads "00:00" or "--:--".
TEST_F(ToolMgrTest, GetTimeDescShowsMinutesAndSeconds) {
  EXPECT_EQ(tool.GetTimeDesc(0, false), "--:--");
  struct Case {
    float seconds;
    const char* text;
  } cases[] =
      {
          {0, "00:00"},           {59.99f, "00:59"}, {9.5f, "00:09"},  {125.7f, "02:05"},
          {599.9f, "09:59"},      {600, "10:00"},    {6000, "100:00"}, {-3, "00:00"},
          {1e10f, "35791394:07"},  // clamped to the largest int
      };
  for (const auto& c : cases) EXPECT_EQ(tool.GetTimeDesc(c.seconds, true), c.text) << c.seconds;
  EXPECT_EQ(tool.GetTimeDesc(-3, false), "--:--");  // no time left
  EXPECT_EQ(tool.GetTimeDesc(std::nanf(""), true), "00:00");
}

TEST_F(ToolMgrTest, RangesKeepTheirEnds) {
  engine::Random::Seed(12345);
  std::set<int> withMax, plain;
  for (int i = 0; i < 1000; ++i) {
    withMax.insert(tool.RangeWithMax(0, 1));
    plain.insert(tool.Range(0, 1));
    const float f = tool.Range(2.0f, 3.0f);
    ASSERT_GE(f, 2.0f);
    ASSERT_LE(f, 3.0f);
    // The upper end is the largest int, so an implementation that simply added one to include it
    // would overflow. A wrapped result would fall below the lower end and fail the assertion.
    const int top =
        tool.RangeWithMax(std::numeric_limits<int>::max() - 1, std::numeric_limits<int>::max());
    ASSERT_GE(top, std::numeric_limits<int>::max() - 1);
  }
  EXPECT_EQ(withMax, (std::set<int>{0, 1}));
  // The plain integer range leaves out its upper end, so only 0 can come from (0, 1). With equal
  // ends, as checked below, it still returns that value.
  EXPECT_EQ(plain, std::set<int>{0});
  EXPECT_EQ(tool.RangeWithMax(5, 5), 5);
  EXPECT_EQ(tool.Range(5, 5), 5);
}

TEST_F(ToolMgrTest, RangeWithMaxIsUniformOverBothEnds) {
  // The enemy kind draw: six values, each about a sixth (fixed seed, so it cannot flake).
  engine::Random::Seed(2024);
  int counts[6] = {};
  for (int i = 0; i < 6000; ++i) {
    const int r = tool.RangeWithMax(0, 5);
    ASSERT_GE(r, 0);
    ASSERT_LE(r, 5);
    ++counts[r];
  }
  // The expected count is 6000 / 6 = 1000 with a standard deviation of about 29, so the bounds lie
  // some five deviations away. Leaving out the upper end would put the last count at 0.
  for (int c : counts) {
    EXPECT_GT(c, 850);
    EXPECT_LT(c, 1150);
  }
}

TEST_F(ToolMgrTest, BezierSamplesThenEndsAtTheEnd) {
  const Vector3 a{0, 0, 0}, m{1, 2, 0}, e{2, 0, 1};
  const auto pts = tool.Bezier(a, m, e, 5);
  ASSERT_EQ(pts.size(), 5u);
  // Samples are taken at i / count, here steps of 0.2. The fifth would be at 0.8, but the last
  // place is given to the end point itself so the path arrives exactly.
  const float ts[] = {0, 0.2f, 0.4f, 0.6f};
  for (int i = 0; i < 4; ++i) {
    const Vector3 p = ToolMgr::GetPoint(a, m, e, ts[i]);
    EXPECT_FLOAT_EQ(pts[i].x, p.x) << i;
    EXPECT_FLOAT_EQ(pts[i].y, p.y) << i;
    EXPECT_FLOAT_EQ(pts[i].z, p.z) << i;
  }
  EXPECT_EQ(pts[4], e);
  // At one half the weights are 0.25, 0.5 and 0.25, so x is 0.5 * 1 + 0.25 * 2 = 1, y is 0.5 * 2 =
  // 1 and z is 0.25 * 1.
  const Vector3 half = ToolMgr::GetPoint(a, m, e, 0.5f);
  EXPECT_FLOAT_EQ(half.x, 1.0f);
  EXPECT_FLOAT_EQ(half.y, 1.0f);
  EXPECT_FLOAT_EQ(half.z, 0.25f);
  EXPECT_EQ(tool.Bezier(a, m, e, 2.5f).size(), 3u);  // ceil of the count
  EXPECT_EQ(tool.Bezier(a, m, e, 1).size(), 1u);
}

TEST_F(ToolMgrTest, BezierWithoutAPositiveCountIsTheEndPoint) {
  const Vector3 a{0, 0, 0}, m{1, 2, 0}, e{2, 0, 1};
  for (float count : {0.0f, -3.0f, std::nanf(""), std::numeric_limits<float>::infinity()})
    EXPECT_EQ(tool.Bezier(a, m, e, count), std::vector<Vector3>{e}) << count;
  // The overload that fills a given vector replaces its contents: the seven old points are gone,
  // leaving 10 and not 17.
  std::vector<Vector3> out(7);
  tool.Bezier(a, m, e, 10, out);
  EXPECT_EQ(out.size(), 10u);
}

TEST_F(ToolMgrTest, HexToColorReadsTheGamesColours) {
  engine::LogCapture log;
  EXPECT_EQ(tool.HexToColor("#FFFFFFFF"), engine::Color(1, 1, 1, 1));
  const engine::Color red = tool.HexToColor("#FF1C26FF");
  // The two digits of each channel are read as hexadecimal and divided by 255: 1C is 28 and 26 is
  // 38.
  EXPECT_FLOAT_EQ(red.g, 28 / 255.0f);
  EXPECT_FLOAT_EQ(red.b, 38 / 255.0f);
  EXPECT_EQ(tool.HexToColor("#31e51b"), tool.HexToColor("#31E51BFF"));  // alpha 1 when absent
  EXPECT_FLOAT_EQ(tool.HexToColor("#00000080").a, 128 / 255.0f);
  EXPECT_EQ(log.CountOf(LogLevel::Error), 0u);

  // In turn: no leading sign, a digit that is not hexadecimal, too few digits, an empty text,
  // seven digits and ten. Each gives transparent black and exactly one error, so the log is
  // cleared before each to compare its whole list.
  for (const char* bad : {"FF1C26FF", "#GG1C26FF", "#FFF", "", "#FF1C26F", "#FF1C26FF00"}) {
    log.Clear();
    EXPECT_EQ(tool.HexToColor(bad), engine::Color(0, 0, 0, 0)) << bad;
    EXPECT_EQ(log.Texts(LogLevel::Error),
              std::vector<std::string>{std::string("Hex ") + bad + " To Color Failed!"});
  }
}

TEST_F(ToolMgrTest, ShowRateLogsAndCounts) {
  engine::LogCapture log;
  tool.ShowRate();
  EXPECT_EQ(tool.ShowRateCount(), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Show Rate"));
}

TEST_F(ToolMgrTest, DelayCallBackRunsOnceAfterTheDelayInGameTime) {
  // A burst of three balls 0.1 s apart, in frames of 0.05 s at half speed (0.025 s of game time).
  std::vector<int> fired;
  for (int i = 0; i < 3; ++i) tool.DelayCallBack([&fired, i] { fired.push_back(i); }, i * 0.1f);
  const engine::RoutineHandle cancelled = tool.DelayCallBack([&fired] { fired.push_back(99); }, 0);
  // Stopped before the first tick, this routine never runs, although its delay is zero; 99 must
  // not appear in the list.
  engine::Routines::Stop(cancelled);
  tool.DelayCallBack(nullptr, 0);  // an empty callback is no call
  engine::Time::SetTimeScale(0.5f);
  std::vector<int> firedAtFrame;
  for (int frame = 1; frame <= 20; ++frame) {
    // The clock moves before the routines are ticked, so they see the new frame's time. Game time
    // is 0.1 s at frame 4 and 0.2 s at frame 8, which gives the frames expected below.
    engine::Time::BeginFrame(0.05f);
    const auto before = fired.size();
    engine::Routines::Tick();
    for (auto n = before; n < fired.size(); ++n) firedAtFrame.push_back(frame);
  }
  EXPECT_EQ(fired, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(firedAtFrame, (std::vector<int>{1, 4, 8}));
  // The fixture's TearDown does not touch routines, scene or clock; without these resets the half
  // speed would carry over into later tests.
  engine::Routines::Reset();
  engine::Scene::Clear();
  engine::Time::Reset();
}

TEST(TimeMgr, TakesTheTimeFromTheFirstElement) {
  TimeMgr& t = TimeMgr::Instance();
  std::any payload[] = {2.5f};
  t.OnTimeUpdate(payload);
  EXPECT_EQ(t.curTime, 2.5f);
  // This holds an int, and std::any matches the exact type without converting, so the handler
  // finds no float and keeps the earlier time. An empty payload is ignored too.
  std::any wrong[] = {3};
  t.OnTimeUpdate(wrong);
  t.OnTimeUpdate({});
  EXPECT_EQ(t.curTime, 2.5f);
  SingletonRegistry::DestroyAll();
}

}  // namespace
}  // namespace pegstorm
