/*
 * Loads the main scene and steps engine frames to check what exists after the load, what the first
 * frame starts, and the order in which later frames run the managers. Loading alone creates the
 * framework components and leaves the game state at None; the first Application::Frame sets up the
 * managers and goes through Loading to Main. A test of ordinary frames therefore has to spend one
 * frame on start-up first. Other tests cover the component and plain singletons and the crash
 * handler. Managers, scene and store are process-wide, so the world is torn down after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/enemy_mgr.h"
#include "engine/app/application.h"
#include "engine/core/crash_handler.h"
#include "engine/core/debug.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/routine/routine.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene.h"
#include "engine/store/store.h"
#include "framework/co_delegator.h"
#include "framework/component_types.h"
#include "framework/game_state_mgr.h"
#include "framework/launch.h"
#include "framework/singleton.h"
#include "framework/sound_mgr.h"
#include "refdata/ref_data_mgr.h"
#include "refdata/ref_units.h"
#include "tests/support/temp_store.h"
#include "tests/support/world_teardown.h"

namespace pegstorm {
namespace {

class LaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Debug::SetEchoToStderr(false);
    RegisterComponentTypes();
  }
  void TearDown() override { test::TearDownWorld(); }
};

TEST_F(LaunchTest, StartUpRunsInTheFirstFrameInTheFixedOrder) {
  // Captures from before the load, so the final check for zero errors covers both the load and the
  // first frame.
  engine::LogCapture cap;
  std::vector<std::string> windowCalls;
  GameStateMgr::Instance().SetWindowHooks(
      {[&](int g) { windowCalls.push_back("close " + std::to_string(g)); },
       [&](std::string_view w) { windowCalls.push_back("open " + std::string(w)); }});
  ASSERT_TRUE(engine::Scene::Load("Scenes/Main"));
  // created: banner, version, settings, the two framework components
  auto texts = cap.Texts(engine::LogLevel::Info);
  // Guards the index below: the banner is entry 0 and the version entry 1.
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[1], " VelaFrameWork Version:0.2.4");
  EXPECT_EQ(engine::Application::SleepTimeout(), -1);
  EXPECT_EQ(engine::Application::VSyncCount(), 1);
  engine::GameObject* entry = engine::Scene::Find("Launch");
  ASSERT_NE(entry, nullptr);
  EXPECT_NE(entry->GetComponent<CoDelegator>(), nullptr);
  EXPECT_NE(entry->GetComponent<SoundMgr>(), nullptr);
  EXPECT_TRUE(entry->dontDestroyOnLoad());
  EXPECT_EQ(GameStateMgr::Instance().curState, GameState::None);

  // Start-up work waits for this frame; up to here the state is still None.
  engine::Application::Frame(1.0f / 60);
  EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Main);
  EXPECT_EQ(GameStateMgr::Instance().preState, GameState::Loading);
  std::vector<std::string> expected;
  // Two switches happen in the one frame, each closing groups 0 to 4 and then opening its window,
  // which makes 12 entries in all.
  for (int round = 0; round < 2; ++round) {
    for (int g = 0; g < 5; ++g) expected.push_back("close " + std::to_string(g));
    expected.push_back(round == 0 ? "open LoadingWindow" : "open MainWindow");
  }
  EXPECT_EQ(windowCalls, expected);
  EXPECT_GT(RefUnits::cacheMap.size(), 0u);
  // The whole list is compared in order, so adding, removing or moving a manager in the start-up
  // must be matched here.
  EXPECT_EQ(Launch::InstanceIfExists()->InitialisedManagers(),
            (std::vector<std::string>{
                "ObjectPool",        "WindowMgr",      "BattleMgr", "GradeMgr",
                "CurrencyMgr",       "ScoreMgr",       "ShopMgr",   "TaskMgr",
                "SignMgr",           "SettingsMgr",    "AdMgr",     "TutorialMgr",
                "BattlefieldMgr",    "PinballMgr",     "CameraMgr", "BattlefieldViewMgr",
                "PlayerMgr",         "PinballViewMgr", "EnemyMgr",  "StatsMgr",
                "OfflineEarningsMgr"}));
  // the sound manager made its two players before its first frame
  EXPECT_NE(entry->transform().Find("musicBg"), nullptr);
  EXPECT_NE(entry->transform().Find("soundGo"), nullptr);
  EXPECT_EQ(cap.CountOf(engine::LogLevel::Error), 0u);
}

// The step hook below captures nothing, so it reaches the test's local vector through this
// pointer, which is set only while the hook is installed.
std::vector<std::string>* g_steps = nullptr;

TEST_F(LaunchTest, EveryFrameRunsTheManagersInTheFixedOrderAndQuitStoresTheEnemies) {
  // Opened before the scene loads, so that what the game stores goes to a temporary save.
  engine::test::TempStore save;
  ASSERT_TRUE(engine::Scene::Load("Scenes/Main"));
  engine::Application::Frame(1.0f / 60);  // start-up
  std::vector<std::string> steps;
  g_steps = &steps;
  Launch::InstanceIfExists()->SetStepHook([](const char* s) { g_steps->emplace_back(s); });
  engine::Application::Frame(1.0f / 60);
  // The hook is removed before the pointer is cleared; the other way round, a frame in between
  // would write through null.
  Launch::InstanceIfExists()->SetStepHook(nullptr);
  g_steps = nullptr;
  // camera, advertisement timers, battlefield, board model, board view, enemies, hero, then the
  // statistics and the wall-clock time of the commit
  const std::vector<std::string> expected{
      "CameraMgr.Updata",  "AdMgr.Updata",          "BattlefieldMgr.Updata",
      "PinballMgr.Updata", "PinballViewMgr.Updata", "EnemyMgr.Update",
      "PlayerMgr.Updata",  "StatsMgr.Updata",       "OfflineEarningsMgr.Updata"};
  EXPECT_EQ(steps, expected);
  // The published order must match the order that was really run, so the two cannot drift apart.
  EXPECT_EQ(Launch::FrameOrder(), expected);
  // quit: a dying enemy is stored as gone
  EnemyBasisViewInfo& slot = *EnemyMgr::Instance().enemyDic.at(1);
  // Zero health with the clear flag still off is an enemy caught in the middle of dying. The quit
  // steps must store 1 for it; the default of 0 in the read makes a missing key fail the test.
  slot.m_IsClear = false;
  slot.m_curHp = 0;
  engine::Application::RunQuitSteps();
  EXPECT_TRUE(engine::Store::Active().GetInt("Enemy_1_SaveIsClear", 0) == 1);
}

TEST_F(LaunchTest, ComponentSingletonIsFoundOrMadeAndADuplicateDestroysItself) {
  // none in the scene: made on an object named after the type
  CoDelegator* made = CoDelegator::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->gameObject().name(), "CoDelegator");
  EXPECT_EQ(CoDelegator::Instance(), made);

  engine::LogCapture cap;
  auto* other = engine::GameObject::Create("Other");
  // The duplicate notices the existing instance as it is added and logs the warning then, but its
  // object stays until ProcessDestroys runs. The whole object goes, not just the component.
  other->AddComponent<CoDelegator>();
  EXPECT_TRUE(cap.Contains(engine::LogLevel::Warning, "has instance destory CoDelegator"));
  engine::Scene::ProcessDestroys();
  EXPECT_EQ(engine::Scene::Find("Other"), nullptr);
  EXPECT_EQ(CoDelegator::Instance(), made);

  // the instance gone: the next access finds or makes another
  engine::GameObject::Destroy(&made->gameObject());
  engine::Scene::ProcessDestroys();
  CoDelegator* again = CoDelegator::Instance();
  ASSERT_NE(again, nullptr);
  EXPECT_NE(engine::Scene::Find("CoDelegator"), nullptr);
}

TEST_F(LaunchTest, PlainSingletonIsMadeOnceAndTornDownByTheRegistry) {
  GameStateMgr& a = GameStateMgr::Instance();
  EXPECT_EQ(&a, &GameStateMgr::Instance());
  // Serves as a mark: the manager made after DestroyAll reads None, so it is not the old one. The
  // reference a must not be used past that call.
  a.curState = GameState::Main;
  SingletonRegistry::DestroyAll();
  // Asked before Instance(), which would create the manager again.
  EXPECT_FALSE(GameStateMgr::Exists());
  EXPECT_EQ(GameStateMgr::Instance().curState, GameState::None);
}

TEST_F(LaunchTest, CrashCallBackInstallsTheHandlerBesideTheSave) {
  // The crash record is placed in the save's folder, so the save has to be open before the scene
  // loads.
  engine::test::TempStore save;
  engine::LogCapture cap;
  ASSERT_TRUE(engine::Scene::Load("Scenes/Main"));
  auto infos = cap.Texts(engine::LogLevel::Info);
  auto at = std::find(infos.begin(), infos.end(), "【CrashCallBack :Try InitCarshCallBack");
  ASSERT_NE(at, infos.end());
  // Ensures there is an entry after the first message before it is read; the two messages must be
  // next to each other.
  ASSERT_NE(at + 1, infos.end());
  EXPECT_EQ(*(at + 1), "【CrashCallBack :InitCarshCallBack");
  EXPECT_TRUE(engine::CrashHandler::IsInstalled());
  EXPECT_EQ(engine::CrashHandler::RecordPath(), save.Dir() / "crash.log");
  // The handler belongs to the whole process, so it is shut down here rather than left pointing
  // into a temporary folder.
  engine::CrashHandler::Shutdown();
}

}  // namespace
}  // namespace pegstorm
