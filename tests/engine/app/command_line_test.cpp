#include "engine/app/command_line.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(CommandLine, ParsesEveryOption) {
  auto c = ParseCommandLine({"--headless",
                             "--seconds",
                             "5",
                             "--frames",
                             "30",
                             "--seed",
                             "9",
                             "--save",
                             "/tmp/s.db",
                             "--assets",
                             "a",
                             "--size",
                             "600x1000",
                             "--frame-dt",
                             "0.5",
                             "--realtime",
                             "--screenshot",
                             "x.png",
                             "--screenshot-at",
                             "2",
                             "--autobuy",
                             "--profile"});
  ASSERT_EQ(c.error, "");
  EXPECT_TRUE(c.headless && c.realtime && c.autobuy && c.profile);
  EXPECT_EQ(*c.seconds, 5);
  EXPECT_EQ(*c.frames, 30);
  EXPECT_EQ(*c.seed, 9u);
  EXPECT_EQ(c.savePath, "/tmp/s.db");
  EXPECT_EQ(c.assetsDir, "a");
  EXPECT_EQ(c.width, 600);
  EXPECT_EQ(c.height, 1000);
  EXPECT_FLOAT_EQ(c.frameDt, 0.5f);
  EXPECT_EQ(c.screenshot, "x.png");
  EXPECT_EQ(*c.screenshotAt, 2);
  auto t = ParseCommandLine({"--check-tables"});
  EXPECT_TRUE(t.checkTables);
  EXPECT_EQ(t.checkTablesDir, "");
  t = ParseCommandLine({"--check-tables", "dir", "--headless"});
  EXPECT_EQ(t.checkTablesDir, "dir");
  EXPECT_TRUE(t.headless);
}

TEST(CommandLine, RejectsBadValuesAndUnknownOptions) {
  std::vector<std::vector<std::string>> bad = {
      {"--bogus"},
      {"--seconds"},
      {"--seconds", "-1"},
      {"--seconds", "abc"},
      {"--seconds", "nan"},
      {"--frames", "0"},
      {"--frames", "1.5"},
      {"--seed", "-3"},
      {"--size", "540"},
      {"--size", "10x10"},
      {"--size", "axb"},
      {"--frame-dt", "0"},
      {"--save"},
      {"--screenshot", "x.jpg"},
      {"--screenshot-at", "1"},
      {"--seconds", "--headless"},
      // beyond what the game's types hold: more frames than a run counts, a frame time that
      // is 0 as a float, a seed past 64 bits
      {"--seconds", "1.6e17"},
      {"--frame-dt", "1e-50"},
      {"--frame-dt", "1e-30"},
      {"--screenshot", "x.png", "--screenshot-at", "1e300"},
      {"--frames", "9007199254740993"},
      {"--seed", "18446744073709551616"},
      {"--seed", "+1"},
      // a wall clock that would run past 64 bits while the game plays
      {"--clock", "9223372036854775807"},
      {"--clock", "-1"},
  };
  for (const auto& args : bad) {
    auto c = ParseCommandLine(args);
    EXPECT_NE(c.error, "") << args[0] << (args.size() > 1 ? " " + args[1] : "");
  }
}

// The headless run's frames and the screenshot's frame, worked out with the line.
TEST(CommandLine, WorksOutTheHeadlessRun) {
  struct Case {
    std::vector<std::string> args;
    std::int64_t frames, shot;
  } cases[] = {
      {{}, 300, 0},                                   // 5 s of 1/60 s
      {{"--seconds", "3600"}, 216000, 0},             // counted in frames, not summed
      {{"--frames", "7", "--seconds", "100"}, 7, 0},  // --frames wins
      {{"--seconds", "0.001"}, 1, 0},                 // at least one frame
      {{"--screenshot", "a.png"}, 300, 300},          // the last frame
      {{"--screenshot", "a.png", "--screenshot-at", "8"}, 480, 480},  // the run lasts until it
      {{"--screenshot", "a.png", "--screenshot-at", "0"}, 300, 1},
      // a moment past the end of a run of given length: its last frame
      {{"--seconds", "2", "--screenshot", "a.png", "--screenshot-at", "1e300"}, 120, 120},
      {{"--seconds", "2", "--screenshot", "a.png", "--screenshot-at", "1"}, 120, 60},
  };
  for (const auto& c : cases) {
    auto r = ParseCommandLine(c.args);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.headlessFrames, c.frames) << ::testing::PrintToString(c.args);
    EXPECT_EQ(r.shotFrame, c.shot) << ::testing::PrintToString(c.args);
  }
  auto seed = ParseCommandLine({"--seed", "18446744073709551615"});
  ASSERT_EQ(seed.error, "");
  EXPECT_EQ(*seed.seed, 18446744073709551615u);
  auto tiny = ParseCommandLine({"--frame-dt", "1e-30", "--frames", "10"});
  ASSERT_EQ(tiny.error, "");  // a tiny frame time is fine when the run is counted in frames
  EXPECT_EQ(tiny.frameDt, 1e-30f);
}

// A script plays headless until it ends (unless a length is given) and is the only player.
TEST(CommandLine, AScriptRunsHeadlessUntilItEnds) {
  auto c = ParseCommandLine({"--script", "t.play"});
  ASSERT_EQ(c.error, "");
  EXPECT_EQ(c.script, "t.play");
  EXPECT_TRUE(c.headless);
  EXPECT_EQ(c.headlessFrames, CommandLine::kMaxFrames);
  c = ParseCommandLine({"--script", "t.play", "--seconds", "2"});
  EXPECT_EQ(c.headlessFrames, 120) << "a given length caps it";
  EXPECT_NE(ParseCommandLine({"--script"}).error, "");
  EXPECT_NE(ParseCommandLine({"--script", "t.play", "--autobuy"}).error.find("two players"),
            std::string::npos);
}

}  // namespace
}  // namespace engine
