// Worlds: the counter and its kinds, the views built per kind, the world change with its 4 s
// scroll behind the closed gate, the rating window on the first arrival in world 3, and the
// floating texts.

#include "battle/battle_mgr.h"
#include "engine/render/sprite.h"
#include "engine/ui/rich_text.h"
#include "framework/game_state_mgr.h"
#include "framework/local_save.h"
#include "framework/tool_mgr.h"
#include "tests/battle/battle_fixture.h"
#include "ui/window_mgr.h"

namespace pegstorm::testing {
namespace {

class WorldTest : public BattleFixture {
 protected:
  // Beats every enemy of the world now standing or walking (a hit far beyond their hit points)
  // and lets the 3 s death and removal run.
  void BeatStanding() {
    for (auto& [k, slot] : Enemies().enemyDic)
      if (!slot->IsClear()) slot->Hit(1e6f);
    Run(3.1f);
  }
  engine::GameObject* Backdrop(WorldType t) {
    auto it = Views().battlefieldViewDic.find(t);
    return it == Views().battlefieldViewDic.end() ? nullptr : it->second->itemGo;
  }
};

TEST(WorldKindTest, CountersCycleForestDesertSnowfieldWithoutZero) {
  const WorldType expected[] = {WorldType::Forest, WorldType::Desert, WorldType::Snowfield};
  for (int level = 1; level <= 9; ++level)
    EXPECT_EQ(BattlefieldMgr::GetArriveWorldLevelToWorldType(level), expected[(level - 1) % 3])
        << level;
}

TEST_F(WorldTest, AFreshInstallShowsTheForestAndABattleStateSwitchStartsTheBattle) {
  Build();
  EXPECT_EQ(World(), 1);
  ASSERT_EQ(Views().battlefieldViewDic.size(), 1u);
  engine::GameObject* forest = Backdrop(WorldType::Forest);
  ASSERT_NE(forest, nullptr);
  EXPECT_TRUE(forest->activeSelf());
  EXPECT_EQ(forest->transform().position(), engine::Vector3(0, 3, 0));
  EXPECT_TRUE(Views().IsCreactEnemy);
  // the hero stands on the world's player point
  EXPECT_EQ(HeroView().ItemGo->transform().position(),
            Views().GetCurentBattlefieldView()->traPlayerPoint->position());
  BattleMgr::Instance().Init();
  GameStateMgr::Instance().SwitchState(GameState::Battle);
  EXPECT_EQ(BattleMgr::Instance().state, BattleState::Game);
}

// Every world's trees and cacti stand on the feet line (1.25 above the world's root), neither
// floating nor sunk into the ground: their pictures' pivots are their feet.
TEST_F(WorldTest, EveryWorldsPropsStandOnTheGround) {
  for (int world : {1, 2, 3}) {
    Save().SetInt("SaveArriveWorld", world);
    if (world == 1)
      Build();
    else
      Restart();
    engine::GameObject* root = Views().GetCurentBattlefieldView()->itemGo;
    ASSERT_NE(root, nullptr);
    engine::Transform* backdrop = root->transform().Find("Backdrop");
    ASSERT_NE(backdrop, nullptr);
    const float feet = root->transform().position().y + 1.25f;
    int props = 0;
    for (engine::Transform* t : backdrop->children()) {
      if (t->gameObject().name().rfind("Prop", 0) != 0) continue;
      auto* r = t->gameObject().GetComponent<engine::SpriteRenderer>();
      ASSERT_TRUE(r && r->sprite) << t->gameObject().name();
      const float bottom =
          t->position().y - r->sprite->pivot.y * r->sprite->worldSize().y * t->lossyScale().y;
      EXPECT_NEAR(bottom, feet, 0.1f) << "world " << world << ", " << t->gameObject().name();
      ++props;
    }
    EXPECT_GE(props, 3) << "world " << world;
  }
}

TEST_F(WorldTest, CompletingAWorldScrollsFourSecondsWithTheGateClosedForEveryone) {
  Save().SetInt("SaveArriveWorld", 5);
  Save().SetInt("SaveArriveWorldEnemyCount", 0);
  Build();
  // a saved counter of 5 builds the Desert view only
  ASSERT_EQ(Views().battlefieldViewDic.size(), 1u);
  ASSERT_NE(Backdrop(WorldType::Desert), nullptr);
  Hero().GetItemInfo(3, PlayetAttactEventType::Sword);
  SDKBundle::ClearRecordedEvents();
  Msgs().Clear();
  Step(0.02f);  // nothing left: the world completes on the first frame
  EXPECT_EQ(World(), 6);
  EXPECT_EQ(SDKBundle::RecordedIds(), (std::vector<std::string>{"AccomplishScene:5"}));
  EXPECT_EQ(Msgs().Args(SendType::SceneChange), (std::vector<std::vector<std::string>>{{"6"}}));
  EXPECT_EQ(Save().GetInt("SaveArriveWorld", 0), 6);
  // the first change builds the Snowfield view; its first enemy stands on seat 1 already
  ASSERT_NE(Backdrop(WorldType::Snowfield), nullptr);
  ASSERT_NE(OnSeat(1), nullptr);
  EXPECT_TRUE(OnSeat(1)->isAttack);
  EXPECT_EQ(Enemies().EnemyCount(), 5);
  // the scroll: the gate is shut for board, enemies and hero alike; the hero keeps its dagger
  Run(3.9f);
  EXPECT_FALSE(Views().IsCreactEnemy);
  EXPECT_FALSE(PlayerMgr::Instance().IsCreactEnemy());
  EXPECT_EQ(Hero().WeaponsList().size(), 1u);
  EXPECT_EQ(OnSeat(2), nullptr) << "no enemy spawns while the worlds scroll";
  EXPECT_EQ(Hero().CurrentHp(), Hero().hp) << "no enemy attacks while the worlds scroll";
  Run(0.12f);
  EXPECT_TRUE(Views().IsCreactEnemy);
  EXPECT_TRUE(PlayerMgr::Instance().IsCreactEnemy());
  engine::GameObject* desert = Backdrop(WorldType::Desert);
  engine::GameObject* snow = Backdrop(WorldType::Snowfield);
  EXPECT_FALSE(desert->activeSelf());
  EXPECT_EQ(desert->transform().position(), engine::Vector3(8.5f, 3, 0));
  EXPECT_TRUE(snow->activeSelf());
  EXPECT_EQ(snow->transform().position(), engine::Vector3(0, 3, 0));
  // the hero's clock is 0.2 s short of a volley; the first enemy came in with the world
  EXPECT_LE(PlayerMgr::Instance().playerAttackTime, Hero().attcakSpeed - 0.2f + 0.1f);
  EXPECT_EQ(OnSeat(1)->itemGo->transform().position(),
            Views().GetCurentBattlefieldView()->enemyPoint[1].itemGo->transform().position());
  Run(0.3f);
  EXPECT_TRUE(Hero().WeaponsList().empty()) << "the first volley follows 0.2 s later";
  EXPECT_EQ(Msgs().Count(SendType::SceneChange), 1);
  // the next change builds the Forest view: all three exist, only the current one shows
  for (int round = 0; round < 20 && World() == 6; ++round) {
    Hero().Heart(1e6f);  // the hero must live for the world to end
    BeatStanding();
  }
  ASSERT_EQ(World(), 7);
  Run(4.1f);
  EXPECT_EQ(Views().battlefieldViewDic.size(), 3u);
  EXPECT_TRUE(Backdrop(WorldType::Forest)->activeSelf());
  EXPECT_FALSE(Backdrop(WorldType::Snowfield)->activeSelf());
  EXPECT_FALSE(Backdrop(WorldType::Desert)->activeSelf());
}

TEST_F(WorldTest, TheRatingWindowOpensOnceOnTheFirstArrivalInWorldThree) {
  UseOwnAssets();
  // the rating window's own template belongs to the screens; a plain window stands in for it
  WriteAsset("ui/Win_RatingWindow.json", R"({"name": "Win_RatingWindow", "layer": 5,
    "components": [{"type": "RectTransform"}, {"type": "BattleWindow"},
                   {"type": "WindowInfo", "fields": {"windowType": "Normal", "group": 6}}]})");
  Save().SetInt("SaveArriveWorld", 2);
  Save().SetInt("SaveArriveWorldEnemyCount", 0);
  Build();
  Step(0.02f);
  ASSERT_EQ(World(), 3);
  Run(3.9f);
  EXPECT_FALSE(WindowMgr::Instance().IsOpen("RatingWindow"));
  Run(0.2f);
  EXPECT_TRUE(WindowMgr::Instance().IsOpen("RatingWindow"));
  EXPECT_FALSE(LocalSave::GetBool("ShowRating", true));
  // a restart in world 3 opens nothing (no scroll at start), nor does the next Snowfield world
  Save().SetInt("ShowRating", 1);  // even were the flag back, no scroll means no window
  Restart();
  Run(1.0f);
  EXPECT_FALSE(WindowMgr::Instance().IsOpen("RatingWindow"));
  Save().SetInt("ShowRating", 1);
  Save().SetInt("SaveArriveWorld", 5);
  Save().SetInt("SaveArriveWorldEnemyCount", 0);
  for (auto k : {1, 2, 3}) Save().SetInt(engine::Format("Enemy_{0}_SaveIsClear", k), 1);
  Restart();
  Step(0.02f);
  ASSERT_EQ(World(), 6);
  Run(4.2f);
  EXPECT_FALSE(WindowMgr::Instance().IsOpen("RatingWindow"));
}

TEST_F(WorldTest, FloatingTextsShowTheirValueColourAndIconAndGoBackToThePool) {
  Build();
  BattlefieldViewMgr& v = Views();
  v.CreactStateSizeFont({1, 5, 0}, 12, false);
  v.CreactStateSizeFont({1, 5, 0}, 5, true);
  v.CreactEvemtMulFont({0, 0, 0}, 1234, PlayetAttactEventType::Sword);
  v.CreactAddMoneySizeFont({0, 5, 0}, 11);
  auto label = [this](const char* name, int nth) -> engine::RichText* {
    int seen = 0;
    for (engine::GameObject* go : PooledRoots()) {
      if (go->name() != name || !go->activeSelf()) continue;
      if (seen++ == nth)
        return go->transform().Find("number")->gameObject().GetComponent<engine::RichText>();
    }
    return nullptr;
  };
  engine::RichText* loss = label("AttackIncrease(Clone)", 0);
  engine::RichText* gain = label("AttackIncrease(Clone)", 1);
  ASSERT_NE(loss, nullptr);
  ASSERT_NE(gain, nullptr);
  EXPECT_EQ(loss->text(), " - 12");
  EXPECT_EQ(gain->text(), "+5");
  EXPECT_EQ(loss->color(), ToolMgr::Instance().HexToColor("#FF1C26FF"));
  EXPECT_EQ(gain->color(), ToolMgr::Instance().HexToColor("#31E51BFF"));
  engine::RichText* mul = label("state(Clone)", 0);
  ASSERT_NE(mul, nullptr);
  EXPECT_EQ(mul->text(), "1.23K");
  auto* icon = mul->gameObject()
                   .transform()
                   .parent()
                   ->Find("Image")
                   ->gameObject()
                   .GetComponent<engine::SpriteRenderer>();
  ASSERT_NE(icon, nullptr);
  ASSERT_NE(icon->sprite, nullptr);
  EXPECT_EQ(icon->sprite->name, "sword");
  EXPECT_EQ(label("Gold(Clone)", 0)->text(), "+11");
  Run(0.5f);
  EXPECT_EQ(loss->color().a, 1) << "opaque for 0.7 s";
  Run(0.6f);
  EXPECT_EQ(label("AttackIncrease(Clone)", 0), nullptr) << "back in the pool after 1 s";
  EXPECT_EQ(log.CountOf(engine::LogLevel::Error), 0u);
}

}  // namespace
}  // namespace pegstorm::testing
