// The top-level state machine: previous/current state, window groups closed, the state's window.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "engine/core/time.h"
#include "engine/routine/routine.h"
#include "engine/scene/scene.h"
#include "framework/game_state.h"
#include "framework/game_state_mgr.h"
#include "framework/load_scene_mgr.h"
#include "framework/send.h"

namespace pegstorm {
namespace {

// Records the window manager and battle calls as "close:<g>", "open:<name>", "startBattle".
class GameStateMgrTest : public ::testing::Test {
 protected:
  // Both sets of hooks append to the one calls vector, so a test checks the order across window
  // closes, window opens and the battle start, not just that each happened.
  GameStateMgrTest() {
    mgr.SetWindowHooks({[this](int g) { calls.push_back("close:" + std::to_string(g)); },
                        [this](std::string_view n) { calls.push_back("open:" + std::string(n)); }});
    mgr.SetBattleHooks({[this] { calls.push_back("startBattle"); }});
  }
  // The body runs before the members are destroyed, so the manager whose hooks point at calls goes
  // first. The next test then gets a new manager, starting at None.
  ~GameStateMgrTest() override { SingletonRegistry::DestroyAll(); }

  // Every switch closes groups 0 to 4 before it does anything else, so each expectation starts
  // with these five entries. ClosesThen({"open:MainWindow"}) gives six entries, and ClosesThen({})
  // gives the closes alone.
  static std::vector<std::string> ClosesThen(std::vector<std::string> rest) {
    std::vector<std::string> v = {"close:0", "close:1", "close:2", "close:3", "close:4"};
    v.insert(v.end(), rest.begin(), rest.end());
    return v;
  }

  // Bound once, when the fixture is built. After a test calls DestroyAll this reference no longer
  // names a live manager, and the test has to go through Instance() again.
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

// One row of the table below: the state to switch to and what must follow the closes.
struct StateCase {
  GameState state;
  std::vector<std::string> after;  // after the five group closes
};
// What the test listing shows for a case: without it a case prints as its raw bytes, pointers
// included, and the test's name changes from build to build.
void PrintTo(const StateCase& c, std::ostream* os) {
  *os << EnumName(c.state);
}

// Each row runs in a fixture of its own, which is why the previous state is None in every case.
class GameStateWindowTest : public GameStateMgrTest,
                            public ::testing::WithParamInterface<StateCase> {};

TEST_P(GameStateWindowTest, EachStateOpensItsWindow) {
  mgr.SwitchState(GetParam().state);
  EXPECT_EQ(calls, ClosesThen(GetParam().after));
  EXPECT_EQ(mgr.curState, GetParam().state);
  EXPECT_EQ(mgr.preState, GameState::None);
}

// The last argument names each case after its state, as in EachStateOpensItsWindow/Battle; gtest
// needs these names to be unique. None is not in the table because it opens no window, and has its
// own test below.
INSTANTIATE_TEST_SUITE_P(States, GameStateWindowTest,
                         ::testing::Values(StateCase{GameState::Loading, {"open:LoadingWindow"}},
                                           StateCase{GameState::Main, {"open:MainWindow"}},
                                           StateCase{GameState::Battle,
                                                     {"open:BattleWindow", "startBattle"}},
                                           StateCase{GameState::GameOver, {"open:GameOverWindow"}}),
                         [](const auto& info) { return std::string(EnumName(info.param.state)); });

// The error does not stop the switch: the groups close and the window opens again. The previous
// state is overwritten too, so after Main to Main both fields read Main and the earlier None is
// lost.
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
  // A second capture is needed because log already holds this message from the first half, so
  // checking log would pass whatever happened here.
  engine::LogCapture log2;
  GameStateMgr::Instance().SwitchState(GameState::None);
  EXPECT_TRUE(log2.Contains(engine::LogLevel::Error, "The Same State, Please Check Code"));
}

// Coming from Main, None is a different state, so no same-state error is logged.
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
  // The five states are 0 to 4, so 7 has no name and the log shows the number instead. The value
  // is stored all the same: curState becomes 7 and preState Main.
  mgr.SwitchState(static_cast<GameState>(7));
  EXPECT_EQ(log.Texts(engine::LogLevel::Error), (std::vector<std::string>{"Undefined:7"}));
  EXPECT_EQ(calls, ClosesThen({}));
  EXPECT_EQ(static_cast<int>(mgr.curState), 7);
  EXPECT_EQ(mgr.preState, GameState::Main);
}

// Battle is the state that uses both the window hooks and the battle hook, so this one switch
// covers both sets being empty.
TEST_F(GameStateMgrTest, WorksWithoutHooks) {
  mgr.SetWindowHooks({});
  mgr.SetBattleHooks({});
  mgr.SwitchState(GameState::Battle);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(mgr.curState, GameState::Battle);
}

// ---- scene loading ------------------------------------------------------------------------------

class LoadSceneTest : public GameStateMgrTest {
 protected:
  // The base constructor has already installed the state hooks, so loader entries and state
  // entries land in the same calls list. The resets drop routines and time left from an earlier
  // test.
  LoadSceneTest() {
    engine::Routines::Reset();
    engine::Time::Reset();
    loader.SetSceneHooks({[this](std::string_view n) { calls.push_back("load:" + std::string(n)); },
                          [this](std::string_view n) -> LoadSceneMgr::LoadProgress {
                            calls.push_back("loadAsync:" + std::string(n));
                            // Each poll returns the next script value and then stays on the last:
                            // 0.25, 0.5, 1, 1 and so on. The script must not be empty, since
                            // size() - 1 would wrap and at() would throw.
                            return
                                [this] { return script.at(std::min(read++, script.size() - 1)); };
                          }});
    Send::RegisterMsg(SendType::LoadingProgress,
                      BroadcastCallBack::Bind<&LoadSceneTest::OnLoadingProgress>(this));
  }
  // Runs before the base destructor, so routines and scene objects go while the managers still
  // exist.
  ~LoadSceneTest() override {
    engine::Routines::Reset();
    engine::Scene::Clear();
  }
  void OnLoadingProgress(std::span<std::any> objs) {
    calls.push_back("progress:" + engine::FormatGeneral(Send::Arg<float>(objs, 0)));
  }
  // Plays one frame of 0.02 s. The clock moves first, so the routines resume with the new frame's
  // time.
  static void Step() {
    engine::Time::BeginFrame(0.02f);
    engine::Routines::Tick();
  }

  LoadSceneMgr& loader = LoadSceneMgr::Instance();
  std::vector<float> script = {0.25f, 0.5f, 1.0f};
  std::size_t read = 0;
};

// The loader passes through Loading by itself: closes, LoadingWindow, the load, then closes again
// and the Battle entries. That is why preState is Loading and not Main.
TEST_F(LoadSceneTest, SynchronousLoadSwitchesThroughLoading) {
  mgr.SwitchState(GameState::Main);
  calls.clear();
  loader.LoadScene("Arena", GameState::Battle, true);
  std::vector<std::string> want = ClosesThen({"open:LoadingWindow", "load:Arena"});
  for (const auto& c : ClosesThen({"open:BattleWindow", "startBattle"})) want.push_back(c);
  EXPECT_EQ(calls, want);
  EXPECT_EQ(mgr.curState, GameState::Battle);
  EXPECT_EQ(mgr.preState, GameState::Loading);
}

// One LoadingProgress per frame while the progress is below 1, then the switch.
TEST_F(LoadSceneTest, AsynchronousLoadReportsProgressOncePerFrame) {
  mgr.SwitchState(GameState::Loading);
  calls.clear();
  // Start runs the routine up to its first wait, so the first poll (0.25) is reported before any
  // Step. LoadSceneAsyn does not switch to Loading itself, hence the switch above.
  engine::Routines::Start(nullptr, loader.LoadSceneAsyn("Arena", GameState::Main));
  EXPECT_EQ(calls, (std::vector<std::string>{"loadAsync:Arena", "progress:0.25"}));
  calls.clear();
  Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"progress:0.5"}));
  EXPECT_EQ(mgr.curState, GameState::Loading);
  calls.clear();
  // The third poll returns 1, which sends no progress message and goes straight to the switch; the
  // routine then ends and the count is back to 0.
  Step();
  EXPECT_EQ(calls, ClosesThen({"open:MainWindow"}));
  EXPECT_EQ(mgr.curState, GameState::Main);
  EXPECT_EQ(engine::Routines::Count(), 0);
}

TEST_F(LoadSceneTest, AsynchronousLoadThroughCoDelegator) {
  // Set before the load, since the first poll happens inside LoadScene.
  script = {1.0f};
  loader.LoadScene("Arena", GameState::Main, false);
  // Already complete when it begins: no progress message, the switch happens at once.
  EXPECT_EQ(mgr.curState, GameState::Main);
  EXPECT_EQ(mgr.preState, GameState::Loading);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "loadAsync:Arena"), 1);
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                          [](const std::string& c) { return c.starts_with("progress:"); }),
            0);
}

// With no progress function to poll, the asynchronous path counts as complete at once: the state
// is Main right after Start, without a Step.
TEST_F(LoadSceneTest, WithoutLoaderHooksTheSwitchStillHappens) {
  loader.SetSceneHooks({});
  loader.LoadScene("Arena", GameState::GameOver, true);
  EXPECT_EQ(mgr.curState, GameState::GameOver);
  engine::Routines::Start(nullptr, loader.LoadSceneAsyn("Arena", GameState::Main));
  EXPECT_EQ(mgr.curState, GameState::Main);
}

// Walks values 0 to 4 through name and back. Parsing accepts "loading" in lower case, returns
// false for an unknown name, and a value past the end has an empty name.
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
