// The player hears of a save that cannot be written: after three seconds of changes waiting, again
// every thirty while it lasts, and once when writing works again.
#include "framework/unwritten_save_notice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/store/store.h"
#include "tests/support/temp_store.h"

namespace pegstorm {
namespace {

TEST(UnwrittenSaveNotice, TellsAfterAFewSecondsAgainWhileItLastsAndWhenItIsOver) {
  engine::test::TempDir dir;
  double now = 0;
  engine::StoreDef def;
  def.path = dir.Path() / "save.db";
  def.clock = [&now] { return now; };
  ASSERT_TRUE(engine::Store::OpenActive(def));
  engine::Store& store = engine::Store::Active();
  std::vector<std::string> told;
  UnwrittenSaveNotice::Install([&told](std::string_view t) { told.emplace_back(t); });

  store.FailNextCommits(1000000);
  // One second of wall time per frame; the game changes a key every frame.
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      store.SetInt("Grade", static_cast<int>(now));
      engine::Application::Frame(1.0f / 60);
      now += 1;
    }
  };
  frames(3);  // failing since 0 s: 0, 1, 2 s
  EXPECT_TRUE(told.empty());
  frames(1);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("The game cannot save (3 s so far)"), std::string::npos) << told[0];
  frames(29);
  EXPECT_EQ(told.size(), 1u);
  frames(1);
  ASSERT_EQ(told.size(), 2u);
  EXPECT_NE(told[1].find("(33 s so far)"), std::string::npos) << told[1];

  store.FailNextCommits(0);
  frames(1);
  ASSERT_EQ(told.size(), 3u);
  EXPECT_EQ(told[2], "The game saves again: nothing was lost.");
  frames(10);
  EXPECT_EQ(told.size(), 3u);
  EXPECT_TRUE(engine::Store::CloseActive());
  UnwrittenSaveNotice::Install(nullptr);
}

}  // namespace
}  // namespace pegstorm
