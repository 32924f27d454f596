// The hero's view: the volley's staggered throws with one throw motion, dagger damage on
// arrival, bomb damage 0.2 s after landing and its object back at 1 s, the pickup and its
// effect, the counters, the poses the animator's states show.

#include <cmath>

#include "battle/animator_pose.h"
#include "engine/anim/animator.h"
#include "engine/anim/particle_system.h"
#include "engine/render/material.h"
#include "engine/ui/text.h"
#include "framework/tool_mgr.h"
#include "tests/battle/battle_fixture.h"

namespace pegstorm::testing {
namespace {

class HeroViewTest : public BattleFixture {
 protected:
  // Steps until seats 1 to 3 each hold an enemy that is ready, for at most 1000 frames or 10 s, so
  // a seat that stays empty cannot hang the test.
  void FillSeats() {
    for (int i = 0; i < 1000 && !(Ready(1) && Ready(2) && Ready(3)); ++i) Step(0.01f);
  }
  // A seat may be empty, so the pointer is tested before its flag is read.
  bool Ready(int seat) { return OnSeat(seat) && OnSeat(seat)->isAttack; }
  // The pooled objects named `name` now active, in the pool's order.
  std::vector<engine::GameObject*> Active(std::string_view name) {
    std::vector<engine::GameObject*> out;
    for (engine::GameObject* go : PooledRoots())
      if (go->activeSelf() && go->name() == name) out.push_back(go);
    return out;
  }
  // Name of the object the pose component shows now, or an empty string when there is no component
  // or nothing is shown.
  std::string_view Pose() {
    auto* pose = HeroView().ItemGo->GetComponent<AnimatorPose>();
    return pose && pose->Shown() ? std::string_view(pose->Shown()->gameObject().name()) : "";
  }
};

TEST_F(HeroViewTest, AVolleyOfThreeBombsLeavesAtStaggeredTimesWithOneThrowMotion) {
  // These values must be in the save before Build, which reads them.
  Save().SetInt("SaveArriveWorld", 7);
  Save().SetInt("SaveArriveWorldEnemyCount", 7);
  Save().SetInt("SavePlayerLevelName", 21);  // three weapons a volley
  Build();
  ASSERT_EQ(Hero().attackCount, 3);
  FillSeats();
  for (int i = 0; i < 3; ++i) Hero().GetItemInfo(1, PlayetAttactEventType::Bomb);
  engine::Animator& anim = *HeroView().animator;
  int attackTriggers = 0;
  // the volley on the next frame
  PlayerMgr::Instance().playerAttackTime = Hero().attcakSpeed;
  Step(0.01f);
  // The bombs leave the stock, and the counter drops, on the volley's frame, well before any of
  // them is seen.
  EXPECT_TRUE(Hero().BombList().empty());
  EXPECT_EQ(HeroView().txtBombCoubnt->text(), "X0");
  EXPECT_EQ(anim.GetLayerWeight(1), 1);
  EXPECT_EQ(anim.currentStateName(1), "Attack");
  EXPECT_EQ(Pose(), "Attack");
  // The motion already playing counts as the first; the loop adds only later entries into the
  // state.
  attackTriggers = 1;
  // each bomb shows when its flight starts: 0.85, 0.90, 0.95 s after the volley
  std::vector<float> leaves;
  float t = 0;  // since the volley's frame
  for (int i = 0; i < 120 && leaves.size() < 3; ++i) {
    // Taken before the step, so that only a change into "Attack" counts and not each frame spent
    // in it.
    const bool wasAttacking = anim.currentStateName(1) == "Attack";
    Step(0.01f);
    t += 0.01f;
    if (!wasAttacking && anim.currentStateName(1) == "Attack") ++attackTriggers;
    while (Active("Bomb(Clone)").size() > leaves.size()) leaves.push_back(t);
  }
  ASSERT_EQ(leaves.size(), 3u);
  // The tolerance is one 0.01 s frame plus a little for rounding, as a start can only be noticed
  // at a frame's end.
  EXPECT_NEAR(leaves[0], 0.85f, 0.011f);
  EXPECT_NEAR(leaves[1], 0.90f, 0.011f);
  EXPECT_NEAR(leaves[2], 0.95f, 0.011f);
  EXPECT_EQ(attackTriggers, 1) << "one throw motion for the volley";
  EXPECT_EQ(Pose(), "Idle") << "the throw is over";
}

TEST_F(HeroViewTest, ADaggerHitsOnArrivalAndABombBlastsAFifthOfASecondAfterLanding) {
  Save().SetInt("SaveArriveWorld", 7);
  Save().SetInt("SaveArriveWorldEnemyCount", 7);
  Build();
  FillSeats();
  EnemyBasisViewInfo& front = *OnSeat(1);
  const float hp = front.curHp();
  Hero().GetItemInfo(4, PlayetAttactEventType::Sword);
  // Called on the view directly, so neither the clock nor the gate plays a part. A true result
  // means the throw was accepted, and the dagger has left the stock.
  ASSERT_TRUE(HeroView().PlayAttackSwordAnimator(Hero().AttackSword(), 1));
  EXPECT_TRUE(Hero().WeaponsList().empty());
  // hideHp falls by the dagger's level as soon as it is thrown, while curHp waits for the arrival.
  // In between, hideHp tells what the enemy will have left.
  EXPECT_EQ(front.hideHp, hp - 4);
  const engine::Vector3 from = HeroView().traAttackStart->position();
  const engine::Vector3 to = front.parAttack->transform().position();
  // 0.85 s before the dagger leaves, then the distance at 5 units a second: 2 units would give
  // 0.85 + 0.4 = 1.25 s. The runs below stop 0.05 s before and after that moment.
  const float arrive = 0.85f + (to - from).Magnitude() / 5.0f;
  Run(arrive - 0.05f, 0.01f);
  EXPECT_EQ(front.curHp(), hp);
  Run(0.1f, 0.01f);
  EXPECT_EQ(front.curHp(), hp - 4);
  EXPECT_TRUE(Active("Dagger(Clone)").empty()) << "back in the pool on arrival";

  // a bomb: its damage 0.2 s after landing to every standing enemy, its object back at 1 s
  Hero().GetItemInfo(6, PlayetAttactEventType::Bomb);
  const float hp2 = OnSeat(2)->curHp();
  ASSERT_TRUE(HeroView().PlayAttackBombAnimator(Hero().AttackBomb(), 1));
  float landed = -1, t = 0;
  for (int i = 0; i < 500 && landed < 0; ++i) {
    Step(0.01f);
    t += 0.01f;
    auto bombs = Active("Bomb(Clone)");
    // Landing shows as a bomb that is still active but whose mesh is no longer drawn.
    if (!bombs.empty() && !bombs[0]->GetComponent<engine::MeshRenderer>()->enabled()) landed = t;
  }
  // Also fails when no landing was seen, since landed is then still -1.
  ASSERT_GT(landed, 0.85f);
  EXPECT_EQ(OnSeat(2)->curHp(), hp2);
  Run(0.15f, 0.01f);
  EXPECT_EQ(OnSeat(2)->curHp(), hp2);
  // 0.15 s after landing there is no damage yet; this run reaches 0.25 s, so the blast lies
  // between the two.
  Run(0.1f, 0.01f);
  EXPECT_EQ(OnSeat(2)->curHp(), hp2 - 6);
  EXPECT_FALSE(Active("Bomb(Clone)").empty());
  // 0.15 + 0.1 + 0.8 = 1.05 s after landing, just past the return to the pool.
  Run(0.8f, 0.01f);
  EXPECT_TRUE(Active("Bomb(Clone)").empty()) << "back in the pool 1 s after landing";
}

TEST_F(HeroViewTest, ADaggerVolleyWhoseSecondTargetIsRefusedThrowsOneAndKeepsTheRest) {
  Save().SetInt("SaveArriveWorld", 1);
  Save().SetInt("SavePlayerLevelName", 21);
  Build();
  Run(3.02f);
  for (int i = 0; i < 1000 && !Ready(1); ++i) Step(0.02f);
  // the first dagger is enough for the 11-point enemy
  for (int i = 0; i < 3; ++i) Hero().GetItemInfo(20, PlayetAttactEventType::Sword);
  PlayerMgr::Instance().playerAttackTime = Hero().attcakSpeed;
  Step(0.02f);
  EXPECT_EQ(Hero().WeaponsList().size(), 2u);
  EXPECT_EQ(HeroView().txtWeaponsCount->text(), "X2");
}

TEST_F(HeroViewTest, PickupsFlyIntoTheHeroAndOnlyWeaponsPlayTheBallEffect) {
  Build();
  engine::ParticleSystem* ball = HeroView().parAttackBall;
  ASSERT_NE(ball, nullptr);
  Send::SendMsg(SendType::CreactBattleSkill, 9, PlayetAttactEventType::Heart);
  EXPECT_EQ(HeroView().PickupsInFlight(), 1);
  // Still short of the 0.6 s flight; the next 0.06 s brings it to 0.62 s and ends it.
  Run(0.56f);
  EXPECT_EQ(HeroView().PickupsInFlight(), 1) << "0.6 s along the curve";
  Run(0.06f);
  EXPECT_EQ(HeroView().PickupsInFlight(), 0);
  EXPECT_EQ(ball->playCount(), 0) << "healing plays no ball effect";
  Send::SendMsg(SendType::CreactBattleSkill, 9, PlayetAttactEventType::Sword);
  Send::SendMsg(SendType::CreactBattleSkill, 4, PlayetAttactEventType::Sword);
  // Both swords are still flying, and the counter does not count them until they arrive.
  EXPECT_EQ(HeroView().txtWeaponsCount->text(), "X0");
  Run(0.62f);
  EXPECT_EQ(ball->playCount(), 2);
  EXPECT_EQ(Hero().WeaponsList().size(), 2u);
  EXPECT_EQ(HeroView().txtWeaponsCount->text(), "X2");
  EXPECT_TRUE(Active("Word_Sword(Clone)").empty());
}

TEST_F(HeroViewTest, ThePoseFollowsTheAnimatorAndADeadHeroLiesDownAtOnceAfterARestart) {
  Build();
  Step(0.02f);
  EXPECT_EQ(Pose(), "Idle");
  HeroView().PlayRunAnimator();
  // The pose is checked after a frame, since it follows the animator's state and not the call
  // itself.
  Step(0.02f);
  EXPECT_EQ(Pose(), "Run");
  HeroView().PlayIdleAnimator();
  Step(0.02f);
  EXPECT_EQ(Pose(), "Idle");
  PlayerMgr::Instance().Hit(1000);
  Step(0.02f);
  EXPECT_EQ(Pose(), "Dead");
  EXPECT_EQ(HeroView().txtHp->text(), "0");
  Restart();
  ASSERT_TRUE(Hero().PlayerIsDie());
  // A single short frame has to be enough: a hero loaded dead lies down at once.
  Step(0.02f);
  EXPECT_EQ(Pose(), "Dead");
  // healed to full: up again
  Hero().Heart(1e6f);
  // Leaves time for the hero to get up before the idle pose is expected.
  Run(0.5f);
  EXPECT_EQ(Pose(), "Idle");
}

TEST_F(HeroViewTest, TheHitPointLabelRoundsUpSoALivingHeroNeverReadsZero) {
  Build();
  Step(0.02f);
  const float full = Hero().hp;
  // Keeps the first blow of full - 1.5 positive.
  ASSERT_GT(full, 2);
  ASSERT_EQ(full, std::floor(full)) << "whole points at the start";
  EXPECT_EQ(HeroView().txtHp->text(), ToolMgr::Instance().ACNum(full, false, 3));
  // each blow and what is left: a fraction of a point left still reads 1
  struct Case {
    float hit;
    float left;
    // The blows add up, so the order matters: from 100 points, 98.5 leaves 1.5, then 0.75 leaves
    // 0.75, 0.45 leaves 0.3 and 0.3 leaves nothing. The last must end at exactly zero, as any
    // remainder would round up to 1.
    const char* text;
  } cases[] = {{full - 1.5f, 1.5f, "2"}, {0.75f, 0.75f, "1"}, {0.45f, 0.3f, "1"}, {0.3f, 0, "0"}};
  for (const auto& c : cases) {
    PlayerMgr::Instance().Hit(c.hit);
    // Fractions such as 0.45 are not exact in binary, so what is left is compared with a small
    // tolerance.
    ASSERT_NEAR(Hero().CurrentHp(), c.left, 1e-4f);
    EXPECT_EQ(HeroView().txtHp->text(), c.text) << Hero().CurrentHp();
  }
  EXPECT_TRUE(Hero().PlayerIsDie());
}

}  // namespace
}  // namespace pegstorm::testing
