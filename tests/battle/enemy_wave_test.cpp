// Enemy waves and units: appearance every 3 s into free seats, strength from the world and the
// place in the wave (single precision), walking, moving up, target queries with hideHp, bomb
// damage and its hand-back, attacks, the hit flash, death and removal, a restart mid-wave, and
// stored values read back into range.

#include <set>

#include "engine/anim/animator.h"
#include "engine/render/sprite.h"
#include "engine/ui/text.h"
#include "framework/local_save.h"
#include "tests/battle/battle_fixture.h"

namespace pegstorm::testing {
namespace {

class WaveTest : public BattleFixture {
 protected:
  // A world with `count` enemies still to come and nothing standing.
  void StartIn(int world, int count) {
    Save().SetInt("SaveArriveWorld", world);
    Save().SetInt("SaveArriveWorldEnemyCount", count);
    Build();
  }
  // Until every seat holds a ready enemy (three appear 3 s apart and walk in).
  void FillSeats() {
    for (int i = 0; i < 1000 && !(Ready(1) && Ready(2) && Ready(3)); ++i) Step(0.02f);
  }
  bool Ready(int seat) { return OnSeat(seat) && OnSeat(seat)->isAttack; }
  int ActiveNamed(std::string_view name) {
    int n = 0;
    for (engine::GameObject* go : PooledRoots())
      n += go->activeSelf() && go->name() == name ? 1 : 0;
    return n;
  }
};

TEST_F(WaveTest, AFreshInstallSpawnsItsOneEnemyAfterThreeSecondsAndItWalksToTheFrontSeat) {
  Build();
  EXPECT_EQ(Enemies().EnemyCount(), 1);
  Run(2.96f);
  EXPECT_EQ(OnSeat(1), nullptr);
  Run(0.06f);
  ASSERT_NE(OnSeat(1), nullptr);
  EnemyBasisViewInfo& e = *OnSeat(1);
  EXPECT_EQ(Enemies().EnemyCount(), 0);
  EXPECT_EQ(Msgs().Args(SendType::EnemyCountChange).back(), std::vector<std::string>{"0"});
  EXPECT_EQ(e.hp, 11);
  EXPECT_EQ(e.attack, 1);
  EXPECT_EQ(e.getMoney, 11);
  EXPECT_EQ(e.getExp, 5.5f);
  EXPECT_FALSE(e.isAttack);
  // it comes out at the world's spawn point and walks at 1 unit/s to the seat
  const engine::Vector3 seat = Enemies().enemySeatDic.at(1)->GetTargetPoint();
  const engine::Vector3 spawn = Views().GetCurentBattlefieldView()->traCreactEnemyPoint->position();
  const float walk = (spawn - seat).Magnitude();
  Run(walk - 0.2f);
  EXPECT_FALSE(e.isAttack);
  Run(0.3f);
  EXPECT_TRUE(e.isAttack);
  EXPECT_LT((e.itemGo->transform().position() - seat).Magnitude(), 1e-4f);
  EXPECT_TRUE(e.animator->GetBool("IsIdle"));
}

TEST_F(WaveTest, EnemiesAppearEveryThreeSecondsIntoFreeSeatsAndTheClockWaitsWhenAllAreTaken) {
  StartIn(7, 7);
  Run(2.96f);
  EXPECT_EQ(OnSeat(1), nullptr);
  Run(0.08f);
  EXPECT_NE(OnSeat(1), nullptr);
  Run(2.92f);
  EXPECT_EQ(OnSeat(2), nullptr);
  Run(0.08f);
  EXPECT_NE(OnSeat(2), nullptr);
  Run(3.06f);
  EXPECT_NE(OnSeat(3), nullptr);
  EXPECT_EQ(Enemies().EnemyCount(), 4);
  const float clock = Enemies().creactEnemyTime;
  Run(10.0f);
  EXPECT_EQ(Enemies().EnemyCount(), 4) << "no fourth enemy while three are seated";
  EXPECT_EQ(Enemies().creactEnemyTime, clock);
  // the three slots hold three different enemies, each drawn among the world's six kinds
  std::set<EnemyBasisViewInfo*> slots{OnSeat(1), OnSeat(2), OnSeat(3)};
  EXPECT_EQ(slots.size(), 3u);
  for (int seat = 1; seat <= 3; ++seat) {
    const int kind = static_cast<int>(OnSeat(seat)->enemyType);
    EXPECT_TRUE((kind >= 1 && kind <= 5) || kind == 6) << kind;  // world 7 is a Forest
  }
  // strength follows the place in the wave: 7th world, enemies 1, 2, 3
  EXPECT_EQ(OnSeat(1)->hp, 71);
  EXPECT_EQ(OnSeat(2)->hp, 72);
  EXPECT_EQ(OnSeat(3)->attack, 3 + 3);
}

TEST_F(WaveTest, StrengthIsComputedInSinglePrecision) {
  struct Case {
    int world, n;
    float hp, attack;
  } cases[] = {{1, 1, 11, 1},
               {2, 2, 22, 3},
               {10, 10, 110, 15},
               {1, 7, 17, 7},  // double precision would give 16
               {400, 200, 4200, 400}};
  for (const Case& c : cases) {
    Save().SetInt("SaveArriveWorld", c.world);
    Save().SetInt("SaveCurrentEnemyCount", c.n - 1);
    Save().SetInt("SaveArriveWorldEnemyCount", 5);
    for (auto k : {1, 2, 3}) Save().SetInt(engine::Format("Enemy_{0}_SaveIsClear", k), 1);
    Restart();
    Enemies().CreactEnemy();
    ASSERT_NE(OnSeat(1), nullptr);
    EXPECT_EQ(OnSeat(1)->hp, c.hp) << "world " << c.world << " enemy " << c.n;
    EXPECT_EQ(OnSeat(1)->attack, c.attack) << "world " << c.world << " enemy " << c.n;
  }
}

TEST_F(WaveTest, AHitOfElevenKillsAnElevenPointEnemyPaysOnceAndFreesTheSeatThreeSecondsLater) {
  Save().SetInt("SaveArriveWorldEnemyCount", 2);  // world 1 with a second enemy to come
  Build();
  Run(3.02f);
  EnemyBasisViewInfo& e = *OnSeat(1);
  const float money = CurrencyMgr::Instance().Money();
  Enemies().creactEnemyTime = -100;  // the second enemy waits
  e.Hit(11);
  EXPECT_EQ(e.curHp(), 0);
  EXPECT_EQ(CurrencyMgr::Instance().Money(), money + 11);
  EXPECT_EQ(Hero().PlayerExp(), 5.5f);
  EXPECT_EQ(e.animator->currentStateName(), "Walk") << "the trigger is taken next frame";
  Step(0.02f);
  EXPECT_EQ(e.animator->currentStateName(), "Die");
  EXPECT_EQ(ActiveNamed("Gold(Clone)"), 1);
  const int texts = ActiveNamed("AttackIncrease(Clone)");
  // a second hit while dying shows nothing and pays nothing
  e.Hit(5);
  EXPECT_EQ(ActiveNamed("AttackIncrease(Clone)"), texts);
  EXPECT_EQ(CurrencyMgr::Instance().Money(), money + 11);
  Run(2.9f);
  EXPECT_FALSE(e.IsClear());
  Run(0.2f);
  EXPECT_TRUE(e.IsClear());
  EXPECT_EQ(OnSeat(1), nullptr);
  EXPECT_EQ(Enemies().beatenCount, 1);
  EXPECT_EQ(World(), 1) << "one enemy still to come";
}

TEST_F(WaveTest, TheHitPointLabelRoundsUpSoALivingEnemyNeverReadsZero) {
  Build();
  Run(3.02f);
  EnemyBasisViewInfo& e = *OnSeat(1);  // world 1: eleven points
  ASSERT_NE(e.txtHp, nullptr);
  EXPECT_EQ(e.txtHp->text(), "11");
  struct Case {
    float hit;
    const char* text;
  } cases[] = {{0.5f, "11"}, {0.25f, "11"}, {9.5f, "1"}, {0.45f, "1"}};  // 10.5, 10.25, 0.75, 0.3
  for (const auto& c : cases) {
    e.Hit(c.hit);
    ASSERT_GT(e.curHp(), 0);
    EXPECT_EQ(e.txtHp->text(), c.text) << e.curHp();
  }
}

// A struck enemy's drawings (every pose's, shown or not) flash white and fade back within a
// tenth of a second of frame time; a blow on a dead one shows nothing.
TEST_F(WaveTest, AHitFlashesTheEnemyWhiteAndItFadesBackInATenthOfASecond) {
  Build();
  Run(3.02f);
  EnemyBasisViewInfo& e = *OnSeat(1);  // world 1: eleven points
  ASSERT_NE(e.itemGo, nullptr);
  std::vector<engine::SpriteRenderer*> arts;
  e.itemGo->GetComponentsInChildren(arts, true);
  ASSERT_GE(arts.size(), 2u) << "the poses' drawings";
  auto expectFlash = [&](float want, const char* when) {
    EXPECT_NEAR(e.Flash(), want, 1e-4f) << when;
    for (const engine::SpriteRenderer* a : arts) EXPECT_NEAR(a->flash, want, 1e-4f) << when;
  };
  expectFlash(0, "before a hit");
  struct Frame {
    float dt, flash;
    const char* when;
  };
  const Frame fade[] = {{0.025f, 0.75f, "a quarter in"},
                        {0.05f, 0.25f, "three quarters in"},
                        {0.05f, 0, "over"},
                        {0.5f, 0, "and stays over"}};
  for (float hit : {1.0f, 20.0f}) {  // a hit, then the killing blow
    SCOPED_TRACE(::testing::Message() << "hit " << hit);
    e.Hit(hit);
    expectFlash(1, "as the hit lands");
    for (const Frame& f : fade) {
      Step(f.dt);
      expectFlash(f.flash, f.when);
    }
  }
  EXPECT_EQ(e.curHp(), 0);
  e.Hit(5);
  expectFlash(0, "a blow on the dead");
}

TEST_F(WaveTest, WhenTheFrontEnemyIsRemovedTheOthersMoveUp) {
  StartIn(7, 7);
  FillSeats();
  EnemyBasisViewInfo* b = OnSeat(2);
  EnemyBasisViewInfo* c = OnSeat(3);
  OnSeat(1)->Hit(1000);
  Run(3.05f);
  EXPECT_EQ(OnSeat(1), b);
  EXPECT_EQ(OnSeat(2), c);
  EXPECT_FALSE(b->isAttack) << "walking to its new seat";
  EXPECT_EQ(Save().GetInt(engine::Format("Enemy_{0}_GetSaveSeatInfoId", b->enemyindex), 0), 1);
  Run(2.0f);
  EXPECT_TRUE(b->isAttack);
  EXPECT_EQ(b->attackTime < 2.0f, true);
}

TEST_F(WaveTest, TargetQueriesCountTheDamageOnItsWay) {
  StartIn(7, 7);
  FillSeats();
  EnemyBasisViewInfo& front = *OnSeat(1);
  front.hideHp = 3;
  EXPECT_EQ(Enemies().SelectAttackEnemy(5), &front);
  EXPECT_EQ(front.hideHp, -2);
  EXPECT_EQ(Enemies().SelectAttackEnemy(5), nullptr);
  EXPECT_EQ(Enemies().SelectAttackEnemyBobm(5), nullptr) << "the front one fails the test";
  EXPECT_EQ(OnSeat(2)->hideHp, OnSeat(2)->hp) << "and nothing is lowered then";
  front.hideHp = 100;
  EXPECT_EQ(Enemies().SelectAttackEnemyBobm(10), &front);
  for (int s = 1; s <= 3; ++s) EXPECT_EQ(OnSeat(s)->hideHp, (s == 1 ? 100 : OnSeat(s)->hp) - 10);
  // a walking front enemy is no target
  front.isAttack = false;
  EXPECT_EQ(Enemies().SelectAttackEnemy(1), nullptr);
}

TEST_F(WaveTest, ABombHitsEveryStandingEnemyButNotOneStillWalking) {
  StartIn(7, 7);
  for (int i = 0; i < 1000 && !Ready(1); ++i) Step(0.02f);  // the second is still walking
  ASSERT_TRUE(Ready(1));
  ASSERT_NE(OnSeat(2), nullptr);
  ASSERT_FALSE(OnSeat(2)->isAttack);
  const float a = OnSeat(1)->curHp(), b = OnSeat(2)->curHp();
  Enemies().AttackAllEnemy(7);
  EXPECT_EQ(OnSeat(1)->curHp(), a - 7);
  EXPECT_EQ(OnSeat(2)->curHp(), b);
}

// A scripted timeline of the soft-lock: a bomb is thrown while three enemies stand; the front one
// dies from a dagger before the bomb lands, so the other two move up and walk while it blasts.
// The bomb had lowered their hideHp; without the hand-back they keep it lowered but undamaged,
// the one with hideHp <= 0 < curHp is never granted again and the world never ends.
TEST_F(WaveTest, WhatABombDidNotDeliverIsHandedBackSoTheWorldCanEnd) {
  StartIn(7, 3);
  FillSeats();
  EnemyBasisViewInfo* b = OnSeat(2);
  const float bHp = b->curHp();
  // the bomb: level = b's hit points, so b would count as done
  BombClaim claim;
  ASSERT_NE(Enemies().SelectAttackEnemyBobm(static_cast<int>(bHp), &claim), nullptr);
  EXPECT_LE(b->hideHp, 0);
  OnSeat(1)->Hit(1e6f);  // a dagger already on its way kills the front one
  Run(3.05f);            // removed; b and c move up and walk
  ASSERT_EQ(OnSeat(1), b);
  ASSERT_FALSE(b->isAttack);
  Enemies().AttackAllEnemy(static_cast<int>(bHp), &claim);  // the blast lands on nobody ready
  EXPECT_EQ(b->curHp(), bHp);
  EXPECT_EQ(b->hideHp, bHp) << "handed back";
  Run(2.0f);
  ASSERT_TRUE(b->isAttack);
  EXPECT_EQ(Enemies().SelectAttackEnemy(1), b) << "a target again";
}

TEST_F(WaveTest, TheBoostSpeedsTheHeroButNotTheEnemies) {
  Build();
  AdMgr::Instance().isDoubleCreactBallSpeed = true;
  Run(2.96f);
  EXPECT_EQ(OnSeat(1), nullptr) << "appearance in real time";
  Run(0.06f);
  ASSERT_NE(OnSeat(1), nullptr);
  EnemyBasisViewInfo& e = *OnSeat(1);
  for (int i = 0; i < 1000 && !e.isAttack; ++i) Step(0.02f);
  const float hp = Hero().CurrentHp();
  Run(1.9f);
  EXPECT_EQ(Hero().CurrentHp(), hp) << "the attack clock runs in real time: 2 s";
  Run(0.45f);  // the attack, then its 0.2 s delay and the flight
  Run(1.0f);
  EXPECT_EQ(Hero().CurrentHp(), hp - 1);
  // the hero's clock runs twice as fast
  PlayerMgr::Instance().playerAttackTime = 0;
  Step(0.02f);
  EXPECT_FLOAT_EQ(PlayerMgr::Instance().playerAttackTime, 0.04f);
}

TEST_F(WaveTest, OnlyTheFrontEnemyAttacksAndNotWhileTheHeroIsDead) {
  StartIn(7, 7);
  FillSeats();
  const float hp0 = Hero().CurrentHp();
  Run(6.0f);
  // three attacks of the front enemy (one more or less in flight at either end); seats 2 and 3
  // attacking as well would take more than three times as much
  const float shots = (hp0 - Hero().CurrentHp()) / OnSeat(1)->attack;
  EXPECT_GE(shots, 2);
  EXPECT_LE(shots, 4);
  Hero().Die();
  const float dead = Hero().CurrentHp();
  Run(5.0f);
  EXPECT_EQ(Hero().CurrentHp(), dead);
  EXPECT_GE(OnSeat(1)->attackTime, 2.0f) << "the clock is not reset while it waits";
  Hero().Heart(1e6f);
  ASSERT_FALSE(Hero().PlayerIsDie());
  Step(0.02f);
  EXPECT_LT(OnSeat(1)->attackTime, 0.1f) << "it attacks on the first frame the hero lives";
}

TEST_F(WaveTest, AWorldClearedWhileTheHeroIsDeadEndsWhenItRevives) {
  Build();
  Run(3.02f);
  Hero().Die();
  OnSeat(1)->Hit(1e6f);
  Run(4.0f);
  EXPECT_EQ(World(), 1);
  Hero().Heart(1e6f);
  Step(0.02f);
  EXPECT_EQ(World(), 2);
}

TEST_F(WaveTest, WorldTwoHundredFiftyHasTwoHundredEnemies) {
  Build();
  Send::SendMsg(SendType::SceneChange, 250);
  EXPECT_EQ(Enemies().EnemyCount() + Enemies().CreactEnemyCount(), 200);
  Send::SendMsg(SendType::SceneChange, 7);
  EXPECT_EQ(Enemies().EnemyCount() + Enemies().CreactEnemyCount(), 7);
}

TEST_F(WaveTest, ARestartMidWaveRestoresEverySlotOnItsSeat) {
  StartIn(7, 7);
  FillSeats();
  OnSeat(2)->Hit(5);
  struct Was {
    EnemyType type;
    float hp, curHp, attack;
  } was[4];
  for (int s = 1; s <= 3; ++s)
    was[s] = {OnSeat(s)->enemyType, OnSeat(s)->hp, OnSeat(s)->curHp(), OnSeat(s)->attack};
  const int count = Enemies().EnemyCount();
  Restart();
  EXPECT_EQ(Enemies().EnemyCount(), count);
  for (int s = 1; s <= 3; ++s) {
    ASSERT_NE(OnSeat(s), nullptr) << s;
    EnemyBasisViewInfo& e = *OnSeat(s);
    EXPECT_EQ(e.enemyType, was[s].type);
    EXPECT_EQ(e.hp, was[s].hp);
    EXPECT_EQ(e.curHp(), was[s].curHp);
    EXPECT_EQ(e.hideHp, was[s].curHp);
    EXPECT_EQ(e.attack, was[s].attack);
    EXPECT_TRUE(e.isAttack) << "standing and ready at once";
    EXPECT_LT((e.itemGo->transform().position() - Enemies().enemySeatDic.at(s)->GetTargetPoint())
                  .Magnitude(),
              1e-4f);
  }
  // a dying enemy at quit is gone after the restart, and nothing is paid twice
  OnSeat(1)->Hit(1e6f);
  const float money = CurrencyMgr::Instance().Money();
  Restart();
  EXPECT_EQ(CurrencyMgr::Instance().Money(), money);
  int standing = 0;
  for (int s = 1; s <= 3; ++s) standing += OnSeat(s) ? 1 : 0;
  EXPECT_EQ(standing, 2);
  EXPECT_NE(OnSeat(1), nullptr) << "the others moved up";
}

TEST_F(WaveTest, ARestoredEnemyKeepsTheAttackOfANewOne) {
  // world 400, 20th enemy: e x 10 + W / 2 = 220, above the old restore bound of 200
  Save().SetInt("Enemy_1_SaveIsClear", 0);
  Save().SetFloat("Enemy_1_SaveCurHp", 50);
  Save().SetInt("Enemy_1_SaveWorldLevel", 400);
  Save().SetFloat("Enemy_1_SaveEventCount", 2.0f);
  Save().SetInt("SaveArriveWorld", 400);
  Save().SetInt("SaveCurrentEnemyCount", 20);
  Build();
  ASSERT_NE(OnSeat(1), nullptr);
  EXPECT_EQ(OnSeat(1)->attack, 220);
  EXPECT_EQ(OnSeat(1)->hp, 4020);
}

struct StoredCase {
  const char* what;
  std::vector<std::pair<std::string, float>> values;  // key and value (ints stored as ints)
  std::string warning;                                // part of the logged text
};

class StoredValuesTest : public WaveTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredValuesTest, AreReadBackIntoRangeWithAWarning) {
  const StoredCase& c = GetParam();
  for (const auto& [key, v] : c.values) {
    if (key.find("CurHp") != std::string::npos || key.find("EventCount") != std::string::npos)
      Save().SetFloat(key, v);
    else
      Save().SetInt(key, static_cast<int>(v));
  }
  Build();
  EXPECT_TRUE(Logged(engine::LogLevel::Warning, c.warning)) << c.what;
  EXPECT_GE(World(), 1);
  EXPECT_GE(Enemies().EnemyCount(), 0);
  // every standing enemy has its own seat, a kind, and hit points within 0 ... maximum
  std::set<int> seats;
  for (auto& [k, slot] : Enemies().enemyDic) {
    if (slot->IsClear()) continue;
    ASSERT_NE(slot->enemySeatInfo, nullptr);
    EXPECT_TRUE(seats.insert(slot->enemySeatInfo->seatindex).second) << c.what;
    EXPECT_EQ(slot->enemySeatInfo->enemyBasisViewInfo, slot.get());
    EXPECT_GE(static_cast<int>(slot->enemyType), 1);
    EXPECT_LE(static_cast<int>(slot->enemyType), 8);
    EXPECT_GT(slot->curHp(), 0);
    EXPECT_LE(slot->curHp(), slot->hp);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Edited, StoredValuesTest,
    ::testing::Values(
        StoredCase{"world 0", {{"SaveArriveWorld", 0}}, "SaveArriveWorld: stored 0 is below 1"},
        StoredCase{"enemies -3",
                   {{"SaveArriveWorldEnemyCount", -3}},
                   "SaveArriveWorldEnemyCount: stored -3 is below 0"},
        StoredCase{"seat 7",
                   {{"Enemy_1_SaveIsClear", 0},
                    {"Enemy_1_SaveCurHp", 5},
                    {"Enemy_1_GetSaveSeatInfoId", 7}},
                   "Enemy_1_GetSaveSeatInfoId: stored seat 7 is no seat"},
        StoredCase{"two on seat 2",
                   {{"Enemy_1_SaveIsClear", 0},
                    {"Enemy_1_SaveCurHp", 5},
                    {"Enemy_1_GetSaveSeatInfoId", 2},
                    {"Enemy_2_SaveIsClear", 0},
                    {"Enemy_2_SaveCurHp", 5},
                    {"Enemy_2_GetSaveSeatInfoId", 2}},
                   "Enemy_2_GetSaveSeatInfoId: stored seat 2 is taken"},
        StoredCase{"kind 9",
                   {{"Enemy_1_SaveIsClear", 0}, {"Enemy_1_SaveCurHp", 5}, {"Enemy_1_SaveType", 9}},
                   "Enemy_1_SaveType: stored 9 is no enemy kind"},
        StoredCase{"negative hit points",
                   {{"Enemy_1_SaveIsClear", 0}, {"Enemy_1_SaveCurHp", -4}},
                   "Enemy_1_SaveCurHp: stored -4 is negative"},
        StoredCase{"hit points above the maximum",
                   {{"SaveCurrentEnemyCount", 10},
                    {"Enemy_1_SaveIsClear", 0},
                    {"Enemy_1_SaveCurHp", 5000}},
                   "Enemy_1_SaveCurHp: stored 5000 is above the maximum 20"},
        // an enemy belongs to the world it stands in, as one of the enemies made there so far
        StoredCase{"enemy from a later world",
                   {{"SaveArriveWorld", 3},
                    {"SaveCurrentEnemyCount", 4},
                    {"Enemy_1_SaveIsClear", 0},
                    {"Enemy_1_SaveCurHp", 5},
                    {"Enemy_1_SaveWorldLevel", 900}},
                   "Enemy_1_SaveWorldLevel: stored 900 is outside 1 ... 3, read as 3"},
        StoredCase{
            "enemy from world 0",
            {{"Enemy_1_SaveIsClear", 0}, {"Enemy_1_SaveCurHp", 5}, {"Enemy_1_SaveWorldLevel", -2}},
            "Enemy_1_SaveWorldLevel: stored -2 is outside 1 ... 1, read as 1"},
        StoredCase{"spawn number beyond those made",
                   {{"SaveCurrentEnemyCount", 4},
                    {"Enemy_1_SaveIsClear", 0},
                    {"Enemy_1_SaveCurHp", 5},
                    {"Enemy_1_SaveEventCount", 1e30f}},
                   "Enemy_1_SaveEventCount: stored 1E+30 is outside 0.1 ... 0.4, read as 0.4"},
        StoredCase{"negative spawn number",
                   {{"SaveCurrentEnemyCount", 4},
                    {"Enemy_1_SaveIsClear", 0},
                    {"Enemy_1_SaveCurHp", 5},
                    {"Enemy_1_SaveEventCount", -3}},
                   "Enemy_1_SaveEventCount: stored -3 is outside 0.1 ... 0.4, read as 0.1"}),
    [](const ::testing::TestParamInfo<StoredCase>& i) {
      std::string n = i.param.what;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

}  // namespace
}  // namespace pegstorm::testing
