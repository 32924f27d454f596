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
  };
  for (const auto& args : bad) {
    auto c = ParseCommandLine(args);
    EXPECT_NE(c.error, "") << args[0] << (args.size() > 1 ? " " + args[1] : "");
  }
}

}  // namespace
}  // namespace engine
