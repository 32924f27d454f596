// Start-up through the real scene and templates: the pool and the window manager come first, the
// Loading state's window gives way to the main window, and nothing logs an error. The state
// windows and the main window's children (the tutorial finger among them).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/core/debug.h"
#include "engine/core/time.h"
#include "engine/routine/routine.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"
#include "framework/component_types.h"
#include "framework/game_state_mgr.h"
#include "framework/launch.h"
#include "framework/object_pool.h"
#include "framework/send.h"
#include "framework/singleton.h"
#include "screens/battle_window.h"
#include "screens/game_over_window.h"
#include "screens/loading_window.h"
#include "screens/main_window.h"
#include "tests/support/temp_store.h"
#include "tests/support/world_teardown.h"
#include "tutorial/tutorial_mgr.h"
#include "ui/ui_root_two_d.h"
#include "ui/window_mgr.h"

namespace pegstorm {
namespace {

class StartUpWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Debug::SetEchoToStderr(false);
    RegisterComponentTypes();
  }
  void TearDown() override { test::TearDownWorld(); }
  // The program's start: the scene, the work before the first frame, the first frame.
  void StartGame() {
    ASSERT_TRUE(engine::Scene::Load("Scenes/Main"));
    BeforeFirstFrame();
    engine::Application::Frame(1.0f / 60);
  }
  engine::test::TempStore save;
};

TEST_F(StartUpWindowsTest, StartUpOpensTheMainWindowWithoutAnError) {
  engine::LogCapture log;
  StartGame();
  EXPECT_EQ(log.Texts(engine::LogLevel::Error), std::vector<std::string>{});
  const auto& inits = Launch::InstanceIfExists()->InitialisedManagers();
  ASSERT_GE(inits.size(), 2u);
  EXPECT_EQ(inits[0], "ObjectPool");
  EXPECT_EQ(inits[1], "WindowMgr");
  ASSERT_NE(ObjectPool::Instance().PoolTrans(), nullptr);
  EXPECT_EQ(engine::Scene::Find("Pool"), &ObjectPool::Instance().PoolTrans()->gameObject());

  auto& windows = WindowMgr::Instance();
  EXPECT_EQ(windows.openList, std::vector<std::string>{"MainWindow"});
  MainWindow* main = MainWindow::Instance();
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(main->gameObject().activeSelf());
  EXPECT_EQ(main->transform().parent(), &UIRootTwoD::Instance()->normalCanvas->transform());
  EXPECT_NE(engine::Scene::Find("UIRoot/NormalPanel/Win_MainWindow"), nullptr);
  // the loading window was opened by the Loading state and closed by the switch to Main
  LoadingWindow* loading = LoadingWindow::Instance();
  ASSERT_NE(loading, nullptr);
  EXPECT_FALSE(loading->hasOpen);
  EXPECT_FALSE(loading->gameObject().activeSelf());
  EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Main);
  EXPECT_EQ(GameStateMgr::Instance().preState, GameState::Loading);
  EXPECT_TRUE(engine::Application::GetSlots().tweens);
  // the children other parts look up are there
  for (const char* path : {"MainTop/imgLevel/Text", "MainTop/imgGold/Text",
                           "MainTop/imgMonster/Text", "MainTop/imgLevel/Image/Fill", "MainBottom",
                           "Reinforced panel", "FlyReward/Button/fly/Bonus_1",
                           "FlyReward/Button/fly/Bonus_2", "MainBoost/imgLevel/Text", "Finger"})
    EXPECT_NE(main->transform().Find(path), nullptr) << path;
}

TEST_F(StartUpWindowsTest, TheFingerIsTheTutorialsViewAndHidesAtItsEnd) {
  StartGame();
  MainWindow* main = MainWindow::Instance();
  ASSERT_TRUE(main->objFinger);
  ASSERT_TRUE(main->tutorialFinger);
  auto& tutorial = TutorialMgr::Instance();
  ASSERT_TRUE(tutorial.IsEqualsTutorial(TutorialType::BuyNewPillars));  // a fresh save
  EXPECT_TRUE(main->objFinger->activeSelf());                           // shown when it opened
  tutorial.SetTutorialProgress(static_cast<int>(TutorialType::End));
  tutorial.ShowTurorial();
  EXPECT_FALSE(main->objFinger->activeSelf());
}

TEST_F(StartUpWindowsTest, EveryStateOpensItsOwnWindowAndClosesTheLast) {
  StartGame();
  auto& states = GameStateMgr::Instance();
  auto& windows = WindowMgr::Instance();
  engine::LogCapture log;
  states.SwitchState(GameState::GameOver);
  EXPECT_EQ(windows.openList, std::vector<std::string>{"GameOverWindow"});
  EXPECT_TRUE(GameOverWindow::Instance()->mask);  // a modal window over a dimmed screen
  states.SwitchState(GameState::Battle);
  EXPECT_EQ(windows.openList, std::vector<std::string>{"BattleWindow"});
  engine::Application::Frame(0.5f);  // the game-over window's close animation ends
  EXPECT_FALSE(GameOverWindow::Instance()->gameObject().activeSelf());
  EXPECT_EQ(GameOverWindow::Instance()->mask, nullptr);
  states.SwitchState(GameState::Main);
  EXPECT_EQ(windows.openList, std::vector<std::string>{"MainWindow"});
  EXPECT_FALSE(BattleWindow::Instance()->gameObject().activeSelf());
  EXPECT_EQ(log.CountOf(engine::LogLevel::Error), 0u);
}

TEST_F(StartUpWindowsTest, TheLoadingWindowHearsProgressOnlyWhileOpen) {
  StartGame();
  auto& windows = WindowMgr::Instance();
  windows.OpenWindow<LoadingWindow>();
  LoadingWindow* loading = LoadingWindow::Instance();
  Send::SendMsg(SendType::LoadingProgress, 0.5f);
  EXPECT_FLOAT_EQ(loading->lastProgress, 0.5f);
  windows.CloseWindow<LoadingWindow>();
  Send::SendMsg(SendType::LoadingProgress, 0.9f);
  EXPECT_FLOAT_EQ(loading->lastProgress, 0.5f);
}

}  // namespace
}  // namespace pegstorm
