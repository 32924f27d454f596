// Ten game-minutes of the whole game, started from its scene on a fresh save with the autobuy
// player, play alike twice with the same seed: a hash of the whole state (world, enemy counters,
// every slot, the seats, the hero, the board's money, pillars and balls) taken every game-second
// agrees, and another seed plays another game. The hash is printed, never pinned (another
// processor may round the solver's maths differently).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>

#include "battle/battlefield_mgr.h"
#include "battle/enemy_mgr.h"
#include "battle/player_mgr.h"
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
#include "framework/singleton.h"
#include "pinball/model/currency_mgr.h"
#include "pinball/model/pinball_mgr.h"
#include "pinball/view/ball_view_info.h"
#include "pinball/view/pinball_view.h"
#include "pinball/view/pinball_view_mgr.h"
#include "play/auto_buy.h"
#include "refdata/ref_data_mgr.h"
#include "tests/support/temp_store.h"
#include "tests/support/world_teardown.h"

namespace pegstorm {
namespace {

struct Hash {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  template <typename T>
  void Add(const T& v) {
    const auto* b = reinterpret_cast<const unsigned char*>(&v);
    for (std::size_t i = 0; i < sizeof v; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
};

void HashState(Hash& h) {
  h.Add(BattlefieldMgr::Instance().ArriveWorld());
  const EnemyMgr& em = EnemyMgr::Instance();
  h.Add(em.EnemyCount());
  h.Add(em.CreactEnemyCount());
  h.Add(em.creactEnemyTime);
  for (const auto& [k, slot] : em.enemyDic) {
    h.Add(slot->IsClear());
    h.Add(slot->curHp());
    h.Add(slot->hideHp);
    h.Add(static_cast<int>(slot->enemyType));
    h.Add(slot->enemySeatInfo ? slot->enemySeatInfo->seatindex : 0);
    if (slot->itemGo) h.Add(slot->itemGo->transform().position());
  }
  for (const auto& [k, seat] : em.enemySeatDic)
    h.Add(seat->enemyBasisViewInfo ? seat->enemyBasisViewInfo->enemyindex : 0);
  const PlayerInfo& hero = *PlayerMgr::Instance().playerInfo;
  h.Add(hero.PlayerLevel());
  h.Add(hero.PlayerExp());
  h.Add(hero.CurrentHp());
  h.Add(hero.PlayerIsDie());
  h.Add(hero.WeaponsList().size());
  h.Add(hero.BombList().size());
  h.Add(PlayerMgr::Instance().playerAttackTime);
  h.Add(CurrencyMgr::Instance().Money());
  if (const auto& view = PinballViewMgr::Instance().pinballView) {
    h.Add(view->pillarHitCount);
    for (const BallViewInfo* ball : view->ballViewInfos)
      if (ball->itemGo) h.Add(ball->itemGo->transform().position());
  }
}

struct RunResult {
  std::uint64_t hash = 0;
  int world = 0;
  long long beaten = 0;
};

RunResult PlayTenMinutes(std::uint64_t seed) {
  test::TearDownWorld();
  engine::Store::Active().DeleteAll();
  engine::Random::Seed(seed);
  RegisterComponentTypes();
  engine::Screen::SetSize(540, 960);
  EXPECT_TRUE(engine::Scene::Load("Scenes/Main"));
  BeforeFirstFrame();
  // the player acts at the input step, as the program's --autobuy does
  auto player = std::make_unique<AutoBuy>();
  engine::Application::GetSlots().input = [p = player.get()] { p->Tick(); };
  Hash hash;
  constexpr float dt = 0.05f;
  for (int frame = 1; frame <= 12000; ++frame) {  // 600 s
    engine::Application::Frame(dt);
    if (frame % 20 == 0) HashState(hash);
  }
  engine::Application::GetSlots().input = nullptr;
  RunResult r{hash.h, BattlefieldMgr::Instance().ArriveWorld(), EnemyMgr::Instance().beatenCount};
  player.reset();
  test::TearDownWorld();
  return r;
}

TEST(WholeGameDeterminismTest, TenMinutesWithTheSameSeedPlayAlikeAndAnotherSeedDiffers) {
  engine::Debug::SetEchoToStderr(false);
  engine::test::TempStore save;
  const RunResult a = PlayTenMinutes(1);
  const RunResult b = PlayTenMinutes(1);
  std::printf("whole game hash %016llx (world %d, %lld enemies beaten)\n",
              static_cast<unsigned long long>(a.hash), a.world, a.beaten);
  EXPECT_EQ(a.hash, b.hash);
  EXPECT_EQ(a.world, b.world);
  EXPECT_GT(a.beaten, 3) << "the battle did run";
  EXPECT_NE(PlayTenMinutes(2).hash, a.hash);
}

}  // namespace
}  // namespace pegstorm
