// Loading tables from their resources: names, order, logs, missing tables, and clearing.
#include "refdata/ref_data_mgr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/routine/routine.h"
#include "engine/scene/scene.h"
#include "refdata/ref_creact_ball.h"
#include "refdata/ref_event_square_data.h"
#include "refdata/ref_floor_data.h"
#include "refdata/ref_language.h"
#include "refdata/ref_pill_data.h"
#include "refdata/ref_pinball_mouth_data.h"
#include "refdata/ref_shop.h"
#include "refdata/ref_units.h"
#include "table_fixture.h"

namespace pegstorm {
namespace {

using engine::LogLevel;
using RefDataLoad = testing::TableFixture;

TEST_F(RefDataLoad, LoadsTheResourceNamedAfterTheRowClass) {
  Write("floordata",
        "floors\nIndex\tPillCountType\tUnlockMoney\tUnlockUnit\n1\tOddnumber\t0\t0\n"
        "2\tEvennumber\t2.5\t2\n");
  // The map is the sole argument, so the resource name has to come from its row type: RefFloorData
  // reads floordata, without the prefix and in lower case.
  RefDataMgr::Instance().LoadGeneric(RefFloorData::cacheMap);
  ASSERT_EQ(RefFloorData::cacheMap.size(), 2u);
  const RefFloorData* f = RefFloorData::GetRef(2);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->PillCountType, FloorCountType::Evennumber);
  EXPECT_FLOAT_EQ(f->UnlockMoney, 2.5f);
  EXPECT_FLOAT_EQ(f->UnlockUnit, 2.0f);
  // The count of pending loads must return to 0 after a load, because Co_LoadGeneric keeps waiting
  // while it is above 0.
  EXPECT_EQ(RefDataMgr::pendings, 0);
  EXPECT_EQ(log.Texts(LogLevel::Info),
            (std::vector<std::string>{"LoadTable:<floordata> start ...",
                                      "LoadTable:<floordata> end !!! cnt:2"}));
}

// The test writes no file. A failed load still finishes like any other, with the count back at 0
// and an end line giving cnt:0, so a missing table cannot leave a routine waiting.
TEST_F(RefDataLoad, MissingTableLogsAndStaysEmpty) {
  RefDataMgr::Instance().LoadGeneric(RefCreactBall::cacheMap);
  EXPECT_TRUE(RefCreactBall::cacheMap.empty());
  EXPECT_EQ(RefDataMgr::pendings, 0);
  EXPECT_EQ(log.Texts(LogLevel::Error),
            std::vector<std::string>{"Failed Load_RefData from refdata/creactball"});
  EXPECT_TRUE(log.Contains(LogLevel::Info, "LoadTable:<creactball> end !!! cnt:0"));
}

TEST_F(RefDataLoad, InitBasicLoadsEightTablesInOrderAndNotTheDormantOnes) {
  // The file exists so that the failed lookup below proves InitBasic never asked for this table,
  // rather than that its resource was missing.
  Write("language", "d\nKey\tCN\nhello\t你好\n");
  RefDataMgr::Instance().InitBasic();
  std::vector<std::string> starts;
  for (const auto& text : log.Texts(LogLevel::Info))
    if (text.find("start") != std::string::npos) starts.push_back(text);
  EXPECT_EQ(starts, (std::vector<std::string>{
                        "LoadTable:<shop> start ...",
                        "LoadTable:<units> start ...",
                        "LoadTable:<pinballmouthdata> start ...",
                        "LoadTable:<eventsquaredata> start ...",
                        "LoadTable:<pilldata> start ...",
                        "LoadTable:<floordata> start ...",
                        "LoadTable:<creactball> start ...",
                        "LoadTable:<offlineearnings> start ...",
                    }));
  // One error for each of the eight tables. The count has to be taken before the lookup of
  // "hello", which logs an error of its own.
  EXPECT_EQ(log.CountOf(LogLevel::Error), 8u);  // nothing written but the language table
  EXPECT_EQ(RefLanguage::GetRef("hello"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "error RefLanguage key:hello"));
}

// Without its key column a string-keyed row is refused, not stored under an empty key. The key
// error is followed by the general row error, which carries the table name passed to
// LoadTableByText.
TEST_F(RefDataLoad, StringKeyedRowWithoutItsKeyColumnIsDropped) {
  D2TableMgr::LoadByTable(RefLanguage::cacheMap,
                          D2TableMgr::LoadTableByText("language", "d\nCN\tOther\na\tb\n", 2, 3));
  EXPECT_TRUE(RefLanguage::cacheMap.empty());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "RefLanguage: key column \"Key\" is missing"));
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "language表第3行解析错误 字段填写错误或是枚举不存在或是存在空行"));
}

TEST_F(RefDataLoad, ClearAllRunsWithTheSingletonReset) {
  Write("units", "d\nUnitsID\tPart\n0\tK\n1\tM\n");
  RefDataMgr::Instance().InitBasic();
  ASSERT_EQ(RefUnits::cacheMap.size(), 2u);
  // The tables are static and not part of the manager object, yet resetting the singletons has to
  // empty them too; ShippedTables relies on this in its TearDown.
  SingletonRegistry::DestroyAll();
  EXPECT_TRUE(RefUnits::cacheMap.empty());
  // and a fresh manager loads again
  RefDataMgr::Instance().LoadGeneric(RefUnits::cacheMap);
  EXPECT_EQ(RefUnits::cacheMap.size(), 2u);
}

// The timed variants, stepped frame by frame.
class RefDataRoutines : public testing::TableFixture {
 protected:
  void TearDown() override {
    // Routines go first, while the manager they may still be waiting on exists; the base TearDown
    // then destroys the singletons and the folder.
    engine::Routines::Reset();
    engine::Scene::Clear();
    engine::Time::Reset();
    TableFixture::TearDown();
  }
  static void Step() {
    // Time advances before the routines run, so they see the new frame's time.
    engine::Time::BeginFrame(1.0f / 60);
    engine::Routines::Tick();
  }
};

TEST_F(RefDataRoutines, CoLoadGenericLoadsAndEndsWhenNothingIsPending) {
  Write("units", "d\nUnitsID\tPart\n0\tK\n");
  // Start runs the routine up to its first wait, so both checks below hold before any Step.
  const auto h = engine::Routines::Start(
      nullptr, RefDataMgr::Instance().Co_LoadGeneric(RefUnits::cacheMap), "load");
  EXPECT_EQ(RefUnits::cacheMap.size(), 1u);  // the load itself is synchronous
  EXPECT_FALSE(engine::Routines::IsRunning(h));

  // another load still pending keeps the routine waiting
  RefDataMgr::pendings = 1;
  const auto waiting = engine::Routines::Start(
      nullptr, RefDataMgr::Instance().Co_LoadGeneric(RefUnits::cacheMap), "load");
  Step();
  EXPECT_TRUE(engine::Routines::IsRunning(waiting));
  RefDataMgr::pendings = 0;
  Step();
  EXPECT_FALSE(engine::Routines::IsRunning(waiting));
}

TEST_F(RefDataRoutines, InitRunsItsRoutinesOneAfterTheOther) {
  RefDataMgr& mgr = RefDataMgr::Instance();
  std::vector<std::string> order;
  // Returns a factory, as initRoutines holds callables that make a routine. Name and frames are
  // copied because the parameters die when make returns; order is a reference and must outlive the
  // routines.
  auto make = [&order](std::string name, int frames) {
    return [&order, name, frames]() -> engine::Routine {
      // The captures of a coroutine lambda live in the closure, not in the coroutine frame, so the
      // closure must stay alive across each co_await.
      return engine::FromLambda([&order, name, frames]() -> engine::Routine {
        order.push_back(name + " begins");
        for (int i = 0; i < frames; ++i) co_await engine::NextFrame{};
        order.push_back(name + " ends");
      });
    };
  };
  // The first routine is the longer one on purpose: run side by side, "b" would begin before "a
  // ends" and finish first, so the expected order can come only from running them in turn.
  mgr.initRoutines.push_back(make("a", 2));
  mgr.initRoutines.push_back(make("b", 1));
  const auto h = engine::Routines::Start(nullptr, mgr.Init());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "RefDataMgr Init Start!!!"));
  // The limit of ten frames is well above the three waits and keeps a stuck routine from hanging
  // the test; the next check then reports it.
  for (int i = 0; i < 10 && engine::Routines::IsRunning(h); ++i) Step();
  EXPECT_FALSE(engine::Routines::IsRunning(h));
  EXPECT_EQ(order, (std::vector<std::string>{"a begins", "a ends", "b begins", "b ends"}));
  const auto texts = log.Texts(engine::LogLevel::Info);
  EXPECT_EQ(texts.back(), "RefDataMgr Init End!!!");
}

TEST_F(RefDataRoutines, InitWithAnEmptyListEndsAtOnce) {
  const auto h = engine::Routines::Start(nullptr, RefDataMgr::Instance().Init());
  // No Step is made: with nothing to wait for, Init must run to its end inside Start.
  EXPECT_FALSE(engine::Routines::IsRunning(h));
  EXPECT_EQ(log.Texts(engine::LogLevel::Info),
            (std::vector<std::string>{"RefDataMgr Init Start!!!", "RefDataMgr Init End!!!"}));
}

// The tables shipped in assets/ load without a single error and hold what the board expects.
class ShippedTables : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Debug::SetEchoToStderr(false);
    const char* assets = std::getenv("PEGSTORM_ASSETS");
    // A fatal failure in SetUp makes googletest skip the test body, so no test runs against an
    // unset folder.
    ASSERT_NE(assets, nullptr) << "ctest sets PEGSTORM_ASSETS to the source tree's assets";
    engine::Resources::SetRoot(assets);
    RefDataMgr::Instance().InitBasic();
  }
  void TearDown() override { SingletonRegistry::DestroyAll(); }
  engine::LogCapture log;
};

TEST_F(ShippedTables, LoadWithoutErrors) {
  // On failure the error texts themselves are printed, which name the table, row and column at
  // fault.
  EXPECT_EQ(log.CountOf(LogLevel::Error), 0u)
      << ::testing::PrintToString(log.Texts(LogLevel::Error));
  EXPECT_EQ(RefFloorData::cacheMap.size(), 9u);
  EXPECT_EQ(RefPinballMouthData::cacheMap.size(), 3u);
  EXPECT_EQ(RefEventSquareData::cacheMap.size(), 6u);
  EXPECT_GE(RefUnits::cacheMap.size(), 30u);
  EXPECT_FALSE(RefShop::cacheMap.empty());
}

TEST_F(ShippedTables, FreeStartAndTutorialTargets) {
  // Floors 1 and 2 and launcher 1 cost nothing; everything after them costs something.
  int i = 0;
  // Iteration follows table order, so comparing the key with a running count also proves that the
  // floors are numbered from 1 without gaps.
  for (const auto& [index, floor] : RefFloorData::cacheMap) {
    ++i;
    EXPECT_EQ(index, i);
    EXPECT_EQ(floor->PillCountType, i % 2 ? FloorCountType::Oddnumber : FloorCountType::Evennumber);
    // Comparing two booleans checks both directions: floors 1 and 2 must be free, and from floor 3
    // on a price of 0 fails.
    EXPECT_EQ(floor->UnlockMoney == 0, i <= 2) << "floor " << i;
  }
  int m = 0;
  for (const auto& [index, mouth] : RefPinballMouthData::cacheMap) {
    EXPECT_EQ(index, ++m);
    EXPECT_EQ(mouth->UnlockMoney <= 0, m == 1) << "launcher " << m;
  }
  EXPECT_EQ(RefEventSquareData::GetRef(1)->EventType, PlayetAttactEventType::Sword);
  ASSERT_NE(RefEventSquareData::GetRef(2), nullptr);

  // Slots 1..5 on odd floors and 1..4 on even ones, in table order.
  for (const auto& [index, floor] : RefFloorData::cacheMap) {
    std::vector<int> slots;
    // The slots are gathered in table order and compared as a whole list, so a gap, a duplicate or
    // a swapped pair fails: an odd floor must give exactly 1, 2, 3, 4, 5.
    for (const auto& [key, pill] : RefPillData::cacheMap)
      if (pill->FloorId == index) slots.push_back(pill->PillId);
    const int count = floor->PillCountType == FloorCountType::Oddnumber ? 5 : 4;
    std::vector<int> expected;
    for (int p = 1; p <= count; ++p) expected.push_back(p);
    EXPECT_EQ(slots, expected) << "floor " << index;
  }

  // One extra-ball price per level up to the limit of three launchers, rising.
  float last = 0;
  for (int level = 0; level <= 21; ++level) {
    const RefCreactBall* row = RefCreactBall::GetRef(level);
    ASSERT_NE(row, nullptr) << level;
    // A price is Money scaled by 1000 for each Unit, so Money alone cannot be compared: 2 with
    // Unit 1 is 2000, more than 900 with Unit 0.
    const float price = row->Money * std::pow(1000.0f, row->Unit);
    // Strictly rising from last = 0, so level 0 must already cost something and two equal prices
    // fail.
    EXPECT_GT(price, last) << level;
    last = price;
  }
  EXPECT_EQ(RefUnits::GetRef(0)->Part, "K");
  EXPECT_EQ(RefUnits::GetRef(4)->Part, "aa");
  // Checked again at the end because a lookup of an absent key logs an error, so this also covers
  // the GetRef calls made above.
  EXPECT_EQ(log.CountOf(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace pegstorm
