// The battle at its peak: three enemies standing (too strong to die), a hero of level 100 throwing
// ten weapons a volley every 1.5 s, so that a volley is always in flight, with the hit texts it
// raises. The battle's managers run as the game starts them, without the board's view (its cost
// is bench_board's), so one whole engine frame here is the battle's share of a game frame:
// behaviours (animators, poses, effects), the battle's per-frame steps, tweens, routines, late
// update and the store's end of frame.
//   - BM_BattlePeak/Daggers and /Bombs: one 0.02 s frame; the target is 100 us, no allocation
//     once warm. The time includes topping the stocks up after each volley (as arriving attack
//     balls would); allocs/iter counts the frame alone.
#include <benchmark/benchmark.h>

#include "battle/battlefield_mgr.h"
#include "battle/battlefield_view_mgr.h"
#include "battle/enemy_mgr.h"
#include "battle/player_mgr.h"
#include "bench/support/alloc_counter.h"
#include "engine/app/application.h"
#include "engine/core/debug.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/render/screen.h"
#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"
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
#include "tests/support/world_teardown.h"
#include "tutorial/tutorial_mgr.h"

namespace {

using namespace pegstorm;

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

void StartBattle() {
  engine::Debug::SetEchoToStderr(false);
  pegstorm::test::TearDownWorld();
  engine::Store& s = engine::Store::Active();
  s.DeleteAll();
  s.SetInt("TutorialProgressName", 16);
  s.SetInt("SaveArriveWorld", 7);
  s.SetInt("SaveArriveWorldEnemyCount", 7);
  s.SetInt("SavePlayerLevelName", 100);  // ten weapons a volley, one every 1.5 s
  engine::Random::Seed(1);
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

// Every seat's enemy as strong as it never dies; the hero as strong as it never dies.
void KeepAlive() {
  for (auto& [k, slot] : EnemyMgr::Instance().enemyDic) {
    if (slot->IsClear() || slot->curHp() <= 0) continue;
    slot->hp = 1e9f;
    if (slot->curHp() < 1e8f) slot->SetCurHp(1e9f);
    slot->hideHp = 1e9f;
  }
  PlayerInfo& hero = *PlayerMgr::Instance().playerInfo;
  if (hero.CurrentHp() < hero.hp * 0.5f) hero.SetCurrentHp(hero.hp);
}

void TopUp(PlayetAttactEventType kind) {
  PlayerInfo& hero = *PlayerMgr::Instance().playerInfo;
  const auto have =
      kind == PlayetAttactEventType::Bomb ? hero.BombList().size() : hero.WeaponsList().size();
  for (auto n = have; n < 10; ++n) hero.GetItemInfo(3, kind);
}

void BM_BattlePeak(benchmark::State& state, PlayetAttactEventType kind) {
  StartBattle();
  // three enemies seated and ready, then a minute of volleys to warm every pool
  for (int i = 0; i < 1500; ++i) {
    KeepAlive();
    engine::Application::Frame(0.02f);
  }
  for (int i = 0; i < 3000; ++i) {
    KeepAlive();
    TopUp(kind);
    engine::Application::Frame(0.02f);
  }
  std::uint64_t frameAllocs = 0;
  for (auto _ : state) {
    KeepAlive();
    TopUp(kind);  // at most ten stock writes after a volley
    const auto a = bench::AllocCount();
    engine::Application::Frame(0.02f);
    frameAllocs += bench::AllocCount() - a;
  }
  state.counters["allocs/iter"] = bench::PerIteration(state, frameAllocs);
  int seated = 0;
  for (auto& [k, seat] : EnemyMgr::Instance().enemySeatDic)
    seated += seat->enemyBasisViewInfo ? 1 : 0;
  state.counters["enemies"] = seated;
  state.counters["tweens"] = engine::Tweens::ActiveCount();
}
BENCHMARK_CAPTURE(BM_BattlePeak, Daggers, PlayetAttactEventType::Sword)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BattlePeak, Bombs, PlayetAttactEventType::Bomb)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
