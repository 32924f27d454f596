// The coins that fly to the money counter: a flight throws its coins from the earning point and
// lands every one on the counter's icon, which pops; a flight while every coin is flying takes
// only what is free; an enemy beaten in the battlefield starts one from where it stood.
#include <gtest/gtest.h>

#include "battle/enemy_basis_view_info.h"
#include "battle/enemy_mgr.h"
#include "battle/enemy_seat_info.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui_pointer.h"
#include "tests/screens/game_fixture.h"
#include "ui/coin_flight.h"

namespace pegstorm::testing {
namespace {

class CoinFlightTest : public GameFixture {
 protected:
  static engine::Vector2 ScreenOf(const engine::GameObject& go) {
    engine::Vector2 p;
    EXPECT_TRUE(engine::UiPointer::ScreenPointOf(go, p));
    return p;
  }
};

TEST_F(CoinFlightTest, CoinsFlyFromTheEarningPointAndLandOnTheCounter) {
  StartGame();
  CoinFlight* flight = CoinFlight::Current();
  ASSERT_NE(flight, nullptr);
  ASSERT_NE(flight->target(), nullptr);
  const engine::Vector2 counter = ScreenOf(flight->target()->gameObject());
  const engine::Vector2 from{270, 400};
  CoinFlight::FromScreen(from);
  EXPECT_EQ(flight->flying(), CoinFlight::kCoinsPerFlight);
  // the first frames: thrown out around the earning point, not yet at the counter
  Frames(6);
  for (int i = 0; i < flight->transform().childCount(); ++i) {
    const engine::GameObject& coin = flight->transform().GetChild(i)->gameObject();
    if (!coin.activeSelf()) continue;
    const engine::Vector2 at = ScreenOf(coin);
    EXPECT_LT(engine::Vector2::Distance(at, from), 80.0f);
    EXPECT_GT(engine::Vector2::Distance(at, counter), 100.0f);
  }
  // the whole flight: every coin down, the counter popped and back to its size
  float largest = 1;
  for (int f = 0; f < 90; ++f) {
    Frame();
    largest = std::max(largest, flight->target()->localScale().x);
  }
  EXPECT_EQ(flight->flying(), 0);
  EXPECT_GT(largest, 1.1f);
  EXPECT_FLOAT_EQ(flight->target()->localScale().x, 1.0f);
}

TEST_F(CoinFlightTest, FlightsShareThePoolAndMakeNothingNew) {
  StartGame();
  CoinFlight* flight = CoinFlight::Current();
  ASSERT_NE(flight, nullptr);
  const int children = flight->transform().childCount();
  for (int i = 0; i < 10; ++i) CoinFlight::FromScreen({100.0f + 30 * i, 500});
  EXPECT_EQ(flight->flying(), flight->poolSize());
  EXPECT_EQ(flight->transform().childCount(), children);
  Frames(90);
  EXPECT_EQ(flight->flying(), 0);
  // and a flight from behind the camera throws nothing
  const engine::Camera* cam = engine::Camera::main();
  ASSERT_NE(cam, nullptr);
  CoinFlight::FromWorld(cam, cam->transform().position() - cam->transform().forward() * 5.0f);
  EXPECT_EQ(flight->flying(), 0);
}

TEST_F(CoinFlightTest, ABeatenEnemyPaysInFlyingCoins) {
  StartGame();
  EnemyBasisViewInfo* enemy = nullptr;
  for (int f = 0; f < 600 && !enemy; ++f) {  // the first enemy walks in within seconds
    Frame();
    for (auto& [seat, info] : EnemyMgr::Instance().enemySeatDic)
      if (info->enemyBasisViewInfo && info->enemyBasisViewInfo->itemGo)
        enemy = info->enemyBasisViewInfo;
  }
  ASSERT_NE(enemy, nullptr);
  ASSERT_EQ(CoinFlight::Current()->flying(), 0);
  enemy->Hit(enemy->m_curHp);
  EXPECT_EQ(CoinFlight::Current()->flying(), CoinFlight::kCoinsPerFlight);
}

}  // namespace
}  // namespace pegstorm::testing
