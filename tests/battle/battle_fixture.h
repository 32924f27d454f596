#pragma once
// The least world the battle needs: a temporary save, the log captured, a seeded random source,
// the shipped tables and templates, and the managers the battle reaches, initialised in the
// game's start-up order (money, timers, tutorial, world counter, board model, battlefield view,
// hero, enemies). Frames are whole engine frames (behaviours, routines, tweens, late update) with
// the battle's per-frame steps in the game's order. The board's view is left out: the battle
// does not read it, and tests of the whole game load the real scene instead.
//
// Restart() drops every manager and the scene and builds again from the same save, as a restart
// of the game does (the quit step EnemyMgr.Exit first).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "ads/sdk_bundle.h"
#include "battle/battlefield_mgr.h"
#include "battle/battlefield_view_mgr.h"
#include "battle/enemy_mgr.h"
#include "battle/player_mgr.h"
#include "battle/player_view.h"
#include "engine/app/application.h"
#include "engine/core/debug.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/render/screen.h"
#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene.h"
#include "engine/store/store.h"
#include "engine/tween/tween.h"
#include "framework/component_types.h"
#include "framework/object_pool.h"
#include "framework/singleton.h"
#include "pinball/model/ad_mgr.h"
#include "pinball/model/currency_mgr.h"
#include "pinball/model/pinball_mgr.h"
#include "refdata/ref_data_mgr.h"
#include "tests/pinball/model/model_fixture.h"
#include "tests/support/temp_store.h"
#include "tests/support/world_teardown.h"
#include "tutorial/tutorial_mgr.h"

namespace pegstorm::testing {

// Runs the battle's per-frame steps inside the engine frame's update step, in the game's order.
class BattleDriver : public engine::Behaviour {
 protected:
  int ExecutionOrder() const override { return -1000; }
  void Update() override {
    BattlefieldMgr::Instance().Updata();
    PinballMgr::Instance().Updata();
    EnemyMgr::Instance().Update();
    PlayerMgr::Instance().Updata();
  }
};

class BattleFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Debug::SetEchoToStderr(false);
    engine::Random::Seed(7);
    SDKBundle::ClearRecordedEvents();
    store_ = std::make_unique<engine::test::TempStore>();
  }
  void TearDown() override {
    msgs_.reset();
    ClearWorld();
    SDKBundle::ClearRecordedEvents();
    store_.reset();
    if (!assetRoot_.empty()) std::filesystem::remove_all(assetRoot_);
  }

  // The managers in the start-up order. A board with its tutorial done, so that nothing waits.
  void Build() {
    if (!msgs_) msgs_ = std::make_unique<MessageLog>();
    RefDataMgr::Instance().InitBasic();
    RegisterComponentTypes();
    engine::Screen::SetSize(540, 960);
    InstallFrameSteps();
    ObjectPool::Instance().Init();
    CurrencyMgr::Instance().Init();
    AdMgr::Instance().Init();
    TutorialMgr::Instance().Init();
    BattlefieldMgr::Instance().Init();
    PinballMgr::Instance().Init();
    BattlefieldViewMgr::Instance().Init();
    PlayerMgr::Instance().Init();
    EnemyMgr::Instance().Init();
    engine::GameObject::Create("BattleDriver")->AddComponent<BattleDriver>();
  }
  void Restart() {
    EnemyMgr::Instance().Exit();
    msgs_.reset();
    ClearWorld();
    store_->Reopen();
    if (!assetRoot_.empty()) engine::Resources::SetRoot(assetRoot_);
    Build();
  }
  // Whole engine frames of `dt` seconds.
  void Step(float dt, int frames = 1) {
    for (int i = 0; i < frames; ++i) engine::Application::Frame(dt);
  }
  // Frames of `dt` until `seconds` of game time have passed.
  void Run(float seconds, float dt = 0.02f) { Step(dt, static_cast<int>(seconds / dt + 0.5f)); }

  // A copy of the shipped assets folder (links to its parts) in which the test may add files.
  void UseOwnAssets() {
    const std::filesystem::path shipped = engine::Resources::Root();
    assetRoot_ = store_->Dir() / "assets";
    std::filesystem::create_directories(assetRoot_ / "ui");
    for (const auto& e : std::filesystem::directory_iterator(shipped)) {
      if (e.path().filename() == "ui") continue;
      std::filesystem::create_directory_symlink(e.path(), assetRoot_ / e.path().filename());
    }
    for (const auto& e : std::filesystem::directory_iterator(shipped / "ui"))
      std::filesystem::create_symlink(e.path(), assetRoot_ / "ui" / e.path().filename());
    engine::Resources::SetRoot(assetRoot_);
  }
  // Replaces the link to a shipped file, never the shipped file itself.
  void WriteAsset(std::string_view rel, std::string_view text) {
    std::filesystem::remove(assetRoot_ / rel);
    std::ofstream f(assetRoot_ / rel, std::ios::binary | std::ios::trunc);
    f << text;
  }

  EnemyMgr& Enemies() { return EnemyMgr::Instance(); }
  EnemyBasisViewInfo& Slot(int k) { return *EnemyMgr::Instance().enemyDic.at(k); }
  EnemyBasisViewInfo* OnSeat(int k) {
    return EnemyMgr::Instance().enemySeatDic.at(k)->enemyBasisViewInfo;
  }
  BattlefieldViewMgr& Views() { return BattlefieldViewMgr::Instance(); }
  PlayerView& HeroView() { return *BattlefieldViewMgr::Instance().playerView; }
  PlayerInfo& Hero() { return *PlayerMgr::Instance().playerInfo; }
  MessageLog& Msgs() { return *msgs_; }
  engine::Store& Save() { return engine::Store::Active(); }
  int World() const { return BattlefieldMgr::Instance().ArriveWorld(); }

  // Objects taken from the pool without a parent (scene roots) and those waiting in it.
  std::vector<engine::GameObject*> PooledRoots() {
    std::vector<engine::GameObject*> out;
    for (engine::Transform* r : engine::Scene::Roots()) {
      out.push_back(&r->gameObject());
      if (r->gameObject().name() == "Pool")
        for (engine::Transform* c : r->children()) out.push_back(&c->gameObject());
    }
    return out;
  }
  // A logged entry of `level` containing `part`.
  bool Logged(engine::LogLevel level, std::string_view part) const {
    for (const auto& e : log.Entries())
      if (e.level == level && e.text.find(part) != std::string::npos) return true;
    return false;
  }

  engine::LogCapture log;

 private:
  void ClearWorld() {
    test::TearDownWorld();
    RefDataMgr::ClearAll();
    engine::Prefab::ClearCache();
    engine::Resources::SetRoot({});
  }

  std::unique_ptr<engine::test::TempStore> store_;
  std::unique_ptr<MessageLog> msgs_;
  std::filesystem::path assetRoot_;
};

}  // namespace pegstorm::testing
