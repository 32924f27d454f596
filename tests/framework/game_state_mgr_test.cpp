// The top-level state machine: previous/current state, window groups closed, the state's window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/debug.h"
#include "framework/game_state.h"
#include "framework/game_state_mgr.h"

namespace pegstorm {
namespace {

// Records the window manager and battle calls as "close:<g>", "open:<name>", "startBattle".
class GameStateMgrTest : public ::testing::Test {
 protected:
  GameStateMgrTest() {
    mgr.SetWindowHooks({[this](int g) { calls.push_back("close:" + std::to_string(g)); },
                        [this](std::string_view n) { calls.push_back("open:" + std::string(n)); }});
    mgr.SetBattleHooks({[this] { calls.push_back("startBattle"); }});
  }
  ~GameStateMgrTest() override { SingletonRegistry::DestroyAll(); }

  static std::vector<std::string> ClosesThen(std::vector<std::string> rest) {
    std::vector<std::string> v = {"close:0", "close:1", "close:2", "close:3", "close:4"};
    v.insert(v.end(), rest.begin(), rest.end());
    return v;
  }

  GameStateMgr& mgr = GameStateMgr::Instance();
  std::vector<std::string> calls;
  engine::LogCapture log;
};

TEST_F(GameStateMgrTest, StartUpGoesLoadingThenMain) {
  EXPECT_EQ(mgr.curState, GameState::None);
  EXPECT_EQ(mgr.preState, GameState::None);
  mgr.SwitchState(GameState::Loading);
  EXPECT_EQ(calls, ClosesThen({"open:LoadingWindow"}));
  calls.clear();
  mgr.SwitchState(GameState::Main);
  EXPECT_EQ(calls, ClosesThen({"open:MainWindow"}));
  EXPECT_EQ(mgr.curState, GameState::Main);
  EXPECT_EQ(mgr.preState, GameState::Loading);
  EXPECT_EQ(log.CountOf(engine::LogLevel::Error), 0u);
}

struct StateCase {
  GameState state;
  std::vector<std::string> after;  // after the five group closes
};

class GameStateWindowTest : public GameStateMgrTest,
                            public ::testing::WithParamInterface<StateCase> {};

TEST_P(GameStateWindowTest, EachStateOpensItsWindow) {
  mgr.SwitchState(GetParam().state);
  EXPECT_EQ(calls, ClosesThen(GetParam().after));
  EXPECT_EQ(mgr.curState, GetParam().state);
  EXPECT_EQ(mgr.preState, GameState::None);
}

INSTANTIATE_TEST_SUITE_P(States, GameStateWindowTest,
                         ::testing::Values(StateCase{GameState::Loading, {"open:LoadingWindow"}},
                                           StateCase{GameState::Main, {"open:MainWindow"}},
                                           StateCase{GameState::Battle,
                                                     {"open:BattleWindow", "startBattle"}},
                                           StateCase{GameState::GameOver, {"open:GameOverWindow"}}),
                         [](const auto& info) { return std::string(EnumName(info.param.state)); });

TEST_F(GameStateMgrTest, SameStateLogsAndSwitchesAnyway) {
  mgr.SwitchState(GameState::Main);
  calls.clear();
  mgr.SwitchState(GameState::Main);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "The Same State, Please Check Code"));
  EXPECT_EQ(calls, ClosesThen({"open:MainWindow"}));
  EXPECT_EQ(mgr.preState, GameState::Main);
  EXPECT_EQ(mgr.curState, GameState::Main);

  // None is the starting state: switching to it first is a same-state switch too.
  SingletonRegistry::DestroyAll();
  engine::LogCapture log2;
  GameStateMgr::Instance().SwitchState(GameState::None);
  EXPECT_TRUE(log2.Contains(engine::LogLevel::Error, "The Same State, Please Check Code"));
}

TEST_F(GameStateMgrTest, NoneClosesGroupsAndOpensNothing) {
  mgr.SwitchState(GameState::Main);
  calls.clear();
  mgr.SwitchState(GameState::None);
  EXPECT_EQ(calls, ClosesThen({}));
  EXPECT_EQ(log.CountOf(engine::LogLevel::Error), 0u);
}

TEST_F(GameStateMgrTest, UndefinedValueLogsItsNumberAfterClosingGroups) {
  mgr.SwitchState(GameState::Main);
  calls.clear();
  mgr.SwitchState(static_cast<GameState>(7));
  EXPECT_EQ(log.Texts(engine::LogLevel::Error), (std::vector<std::string>{"Undefined:7"}));
  EXPECT_EQ(calls, ClosesThen({}));
  EXPECT_EQ(static_cast<int>(mgr.curState), 7);
  EXPECT_EQ(mgr.preState, GameState::Main);
}

TEST_F(GameStateMgrTest, WorksWithoutHooks) {
  mgr.SetWindowHooks({});
  mgr.SetBattleHooks({});
  mgr.SwitchState(GameState::Battle);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(mgr.curState, GameState::Battle);
}

TEST(GameStateEnum, NamesRoundTrip) {
  EXPECT_EQ(kGameStateCount, 5);
  for (int v = 0; v < kGameStateCount; ++v) {
    GameState s{};
    ASSERT_TRUE(EnumParse(EnumName(static_cast<GameState>(v)), s)) << v;
    EXPECT_EQ(static_cast<int>(s), v);
  }
  EXPECT_EQ(EnumName(GameState::GameOver), "GameOver");
  EXPECT_EQ(EnumName(static_cast<GameState>(5)), "");
  GameState s = GameState::Main;
  EXPECT_TRUE(EnumParse("loading", s));
  EXPECT_EQ(s, GameState::Loading);
  EXPECT_FALSE(EnumParse("Menu", s));
}

}  // namespace
}  // namespace pegstorm
