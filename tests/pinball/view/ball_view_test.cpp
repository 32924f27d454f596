// Balls on a small board: launch, scoring on pillars, the right-wall push, hat tosses, exits
// through the squares, the bottom trigger, the bounds check, the gate, scene-change clearing and
// the record reuse without allocation.

#include <gtest/gtest.h>

#include <limits>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/ui/rich_text.h"
#include "tests/pinball/view/ball_board_fixture.h"
#include "tests/support/alloc_counter.h"

namespace pegstorm::testing {
namespace {

using engine::Vector3;

class BallViewTest : public BallBoardTest {
 protected:
  // A contact began with `go`, as the proxy hands it to the record.
  static void Touch(BallViewInfo* ball, engine::GameObject* go) {
    engine::Collision c;
    c.gameObject = go;
    ball->OnCollisionEnterEvent(c);
  }
  int ActiveTexts() {
    int n = 0;
    for (engine::Transform* t : engine::Scene::Roots())
      n += t->gameObject().name() == "Increase(Clone)" && t->gameObject().activeInHierarchy();
    return n;
  }
};

// Counts the steps of a lasting contact as the physics reports them.
class StayCounter : public engine::Behaviour, public engine::PhysicsListener {
 public:
  int stays = 0;
  void OnCollisionStay(const engine::Collision&) override { ++stays; }
};

TEST_F(BallViewTest, LaunchTakesTheBallFromThePoolAtTheLauncherAndPushesItAlongItsDirection) {
  BallViewInfo* ball = Launch(1);
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(ball->itemGo->name(), "Pinball_1(Clone)");
  EXPECT_EQ(&ball->itemGo->transform().parent()->gameObject(), &View().traBallPar->gameObject());
  const Vector3 p = ball->itemGo->transform().position();
  EXPECT_LE(std::fabs(p.x), 0.2f);
  EXPECT_FLOAT_EQ(p.y, 1.9f);
  EXPECT_EQ(ball->saveLevel, Board().GetCurrentBallPowerData(false));
  Frame();
  // Force mode over one step: 200..299 x 0.02 down, plus one step of gravity.
  const float vy = ball->rigidbody->velocity().y + 9.81f * kDt;
  EXPECT_LE(vy, -4.0f + 1e-3f);
  EXPECT_GE(vy, -5.98f - 1e-3f);
  EXPECT_NEAR(ball->rigidbody->velocity().x, 0, 1e-4f);
}

TEST_F(BallViewTest, PillarScoresOncePerContactInARow) {
  struct Case {
    const char* hits;  // A, B: two pillars; letters in the order of the contacts
    int scores;
  };
  const std::vector<Case> cases = {{"A", 1},   {"AA", 1},  {"AB", 2},
                                   {"ABA", 3}, {"AAB", 2}, {"ABBA", 3}};
  PillerViewInfo& a = Pillar(1, 1, 2);
  PillerViewInfo& b = Pillar(1, 2, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hits);
    BallViewInfo* ball = Launch();
    ASSERT_NE(ball, nullptr);
    const int start = ball->saveLevel;
    for (const char* h = c.hits; *h; ++h) Touch(ball, (*h == 'A' ? a : b).ItemGo);
    EXPECT_EQ(ball->saveLevel, start + 2 * c.scores);
    ball->Clear();
  }
}

TEST_F(BallViewTest, ADraggedPillarScoresNothingAndKeepsTheLastPillar) {
  PillerViewInfo& a = Pillar(1, 1, 2);
  PillerViewInfo& b = Pillar(1, 2, 5);
  BallViewInfo* ball = Launch();
  const int start = ball->saveLevel;
  Touch(ball, a.ItemGo);
  b.isMove = true;
  Touch(ball, b.ItemGo);
  EXPECT_EQ(ball->saveLevel, start + 2);
  EXPECT_EQ(ball->lastviewInfo, &a);
  // A is still the last pillar: touching it again scores nothing.
  Touch(ball, a.ItemGo);
  EXPECT_EQ(ball->saveLevel, start + 2);
}

TEST_F(BallViewTest, GainIsFactorTimesLevelTruncated) {
  Board().SetBuyUpBallToPillPowerCount(1);  // factor 1.5
  ASSERT_FLOAT_EQ(Board().GetCurrentBallToPillPowerData(false), 1.5f);
  PillerViewInfo& a = Pillar(1, 1, 3);
  BallViewInfo* ball = Launch();
  const int start = ball->saveLevel;
  Touch(ball, a.ItemGo);
  EXPECT_EQ(ball->saveLevel, start + 4);  // 4.5 truncated
  // The rising text shows the gain.
  ASSERT_EQ(ActiveTexts(), 1);
  auto* label = engine::Scene::Find("Increase(Clone)")
                    ->transform()
                    .Find("number")
                    ->gameObject()
                    .GetComponent<engine::RichText>();
  EXPECT_EQ(label->text(), "+4");
}

TEST_F(BallViewTest, ABallDroppedOnAPillarScoresOnceForTheWholeContact) {
  PillerViewInfo& a = Pillar(1, 1, 3);
  Frame();  // the pillar enters the world
  BallViewInfo* ball = Launch();
  const int start = ball->saveLevel;
  // Just off the post's top so that it rolls down one side.
  Place(ball, {0.03f, 0.6f, 0});
  for (int i = 0; i < 40; ++i) Frame();
  EXPECT_EQ(ball->lastviewInfo, &a);
  EXPECT_EQ(ball->saveLevel, start + 3);
}

TEST_F(BallViewTest, RightWallPushesOnEveryStepOfTheContact) {
  engine::Physics::SetGravity({0, 0});
  BallViewInfo* ball = Launch();
  auto* counter = ball->itemGo->AddComponent<StayCounter>();
  Place(ball, {2.6f - 0.12f, 0, 0}, {1, 0, 0});
  Frame();
  // Held against the wall: each step it is driven back into it, and keeps its climb.
  float vy = 0;
  for (int i = 0; i < 10; ++i) {
    ball->rigidbody->SetVelocity({1, ball->rigidbody->velocity().y, 0});
    Frame();
    vy = ball->rigidbody->velocity().y;
  }
  ASSERT_GE(counter->stays, 9);
  // Each push adds 20 x 0.02 = 0.4 units/s upwards at the step after the contact step that
  // asked for it (the last one is still pending); friction is off on both sides.
  EXPECT_NEAR(vy, 0.4f * static_cast<float>(counter->stays - 1), 1e-3f);
}

TEST_F(BallViewTest, HatTossesTheBallIntoTheOpenSquareAndIgnoresHatsForASecond) {
  // Square 1 is open from the start; square 2 wears its hat.
  ASSERT_TRUE(Square(1).eventSquareInfo->IsUnlock());
  ASSERT_FALSE(Square(2).eventSquareInfo->IsUnlock());
  Frame();
  BallViewInfo* ball = Launch();
  const Vector3 hat2 = Square(2).objhat->transform().position();
  const Vector3 hat1 = Square(1).objhat->transform().position();  // hidden, yet in place
  Place(ball, hat2 + Vector3{0, 0.05f + 0.12f, 0});
  int steps = 0;
  while (!ball->isMove && steps < 50) {
    Frame();
    ++steps;
  }
  ASSERT_TRUE(ball->isMove);
  EXPECT_TRUE(Square(2).animator->IsTriggerSet("hat"));
  const Vector3 p = ball->itemGo->transform().position();
  const Vector3 v = ball->rigidbody->velocity();
  EXPECT_NEAR(v.x, hat1.x - p.x, 1e-4f);
  const float lift = v.y - (hat1.y - p.y);
  EXPECT_TRUE(std::fabs(lift - 3) < 1e-3f || std::fabs(lift - 4) < 1e-3f ||
              std::fabs(lift - 5) < 1e-3f)
      << lift;

  // Back on the hat within the second: no second toss.
  Place(ball, hat2 + Vector3{0, 0.05f + 0.12f, 0});
  Frame(10);  // 0.2 s
  EXPECT_TRUE(ball->isMove);
  EXPECT_LT(ball->rigidbody->velocity().y, 0.5f);
  EXPECT_NEAR(ball->rigidbody->velocity().x, 0, 1e-3f);
  // The second is over: the next step on the hat tosses again.
  Frame(40);
  EXPECT_FALSE(ball->isMove);
  Place(ball, hat2 + Vector3{0, 0.05f + 0.12f, 0});
  steps = 0;
  while (!ball->isMove && steps < 50) {
    Frame();
    ++steps;
  }
  EXPECT_TRUE(ball->isMove);
  // Flies into square 1 and leaves the board through it.
  Msgs().Clear();
  for (int i = 0; i < 200 && Msgs().Count(SendType::CreactSkillBall) == 0; ++i) Frame();
  ASSERT_EQ(Msgs().Count(SendType::CreactSkillBall), 1);
  EXPECT_EQ(Msgs().Args(SendType::CreactSkillBall)[0][0], "1");
  EXPECT_EQ(ball->itemGo, nullptr);
}

TEST_F(BallViewTest, HatWithNoOpenSquareMovesNothingAndAnimatesEveryStep) {
  Square(1).eventSquareInfo->SetIsUnlock(false);
  Square(1).Refresh();
  Frame();
  BallViewInfo* ball = Launch();
  Place(ball, Square(2).objhat->transform().position() + Vector3{0, 0.05f + 0.12f, 0});
  for (int i = 0; i < 20; ++i) {
    Square(2).animator->ResetTrigger("hat");
    Frame();
  }
  EXPECT_FALSE(ball->isMove);
  // The contact lasts: the trigger is set again on the step just run.
  EXPECT_TRUE(Square(2).animator->IsTriggerSet("hat"));
  EXPECT_NEAR(ball->rigidbody->velocity().x, 0, 1e-3f);
}

TEST_F(BallViewTest, ExitSendsTheValueTimesTheMultiplierAndTheKind) {
  struct Case {
    bool heroDead;
    int value;
    const char* kind;
  };
  Board().SetBuyUpEventSquareCount(3);  // end bonus 1.5: the shipped square 1 (3) multiplies by 4.5
  ASSERT_FLOAT_EQ(Square(1).eventSquareInfo->GetCurrentEventSquareMul(), 4.5f);
  const std::vector<Case> cases = {{false, 31, "Sword"}, {true, 315, "Resurrection"}};
  engine::GameObject* trigger = &Square(1).boxCollider->gameObject();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Hero().SetPlayerIsDie(c.heroDead);
    BallViewInfo* ball = Launch();
    ball->saveLevel = 7;
    Msgs().Clear();
    ball->OnTriggerEnterEvent(trigger);
    ASSERT_EQ(Msgs().Count(SendType::CreactSkillBall), 1);
    EXPECT_EQ(Msgs().Args(SendType::CreactSkillBall)[0],
              (std::vector<std::string>{"1", std::to_string(c.value), c.kind}));
    EXPECT_TRUE(Square(1).animator->IsTriggerSet("Event"));
    // The ball is gone and its record waits for the next launch.
    EXPECT_EQ(ball->itemGo, nullptr);
    EXPECT_EQ(ball->saveLevel, 1);
    EXPECT_TRUE(View().ballViewInfos.empty());
    // The exit area starts the attack ball.
    EXPECT_EQ(View().transmitAreaView->skillBallViewInfos.size(), 1u);
    View().transmitAreaView->skillBallViewInfos.front()->Clear();
  }
}

// A ball's value stops at the int range's end instead of overflowing (undefined behaviour, and
// in a release build billions of money from an edited save), on the pillar and in the square.
TEST_F(BallViewTest, AttackValuesStopAtTheIntRange) {
  constexpr int kMax = std::numeric_limits<int>::max();
  Board().SetBuyUpEventSquareCount(3);  // square 1 multiplies by 2.5
  PillerViewInfo& a = Pillar(1, 1, 3);
  engine::GameObject* trigger = &Square(1).boxCollider->gameObject();
  for (int start : {kMax - 1, kMax / 2}) {
    SCOPED_TRACE(start);
    BallViewInfo* ball = Launch();
    ball->saveLevel = start;
    Touch(ball, a.ItemGo);
    EXPECT_EQ(ball->saveLevel, start == kMax - 1 ? kMax : start + 3);
    Msgs().Clear();
    ball->OnTriggerEnterEvent(trigger);
    ASSERT_EQ(Msgs().Count(SendType::CreactSkillBall), 1);
    EXPECT_EQ(Msgs().Args(SendType::CreactSkillBall)[0][1], std::to_string(kMax));
    View().transmitAreaView->skillBallViewInfos.front()->Clear();
  }
}

TEST_F(BallViewTest, BottomTriggerTakesTheBallAwayWithoutEffectAndTheRecordIsReused) {
  Frame();
  BallViewInfo* ball = Launch();
  engine::GameObject* object = ball->itemGo;
  ball->saveLevel = 50;
  Msgs().Clear();
  Place(ball, {0, View().traPipeline->position().y - 9.0f, 0}, {0, -2, 0});
  for (int i = 0; i < 30 && ball->itemGo; ++i) Frame();
  ASSERT_EQ(ball->itemGo, nullptr);
  EXPECT_FALSE(object->activeSelf());
  EXPECT_EQ(Msgs().Count(SendType::CreactSkillBall), 0);
  EXPECT_TRUE(View().ballViewInfos.empty());
  ASSERT_EQ(View().deleBallViewInfos.size(), 1u);
  EXPECT_EQ(View().deleBallViewInfos[0], ball);
  // The next launch takes the same record and the same object back, fresh.
  BallViewInfo* next = Launch();
  EXPECT_EQ(next, ball);
  EXPECT_EQ(next->itemGo, object);
  EXPECT_EQ(next->saveLevel, Board().GetCurrentBallPowerData(false));
  EXPECT_EQ(next->lastviewInfo, nullptr);
  EXPECT_TRUE(View().deleBallViewInfos.empty());
}

TEST_F(BallViewTest, ABallOutOfTheBoardsBoundsIsReclaimed) {
  struct Case {
    Vector3 at;
    bool reclaimed;
  };
  const std::vector<Case> cases = {
      {{6.5f, 0, 0}, true},  {{-6.5f, 0, 0}, true}, {{0, -30.5f, 0}, true},
      {{0, 12.5f, 0}, true}, {{5.9f, 0, 0}, false}, {{0, -29.5f, 0}, false},
  };
  // The bounds go with the board's object.
  View().ItemGo->transform().SetPosition({0, 0, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at.x + c.at.y);
    BallViewInfo* ball = Launch();
    engine::Physics::SetGravity({0, 0});
    Place(ball, c.at);
    View().Updata();
    EXPECT_EQ(ball->itemGo == nullptr, c.reclaimed);
    if (ball->itemGo) ball->Clear();
    EXPECT_TRUE(View().ballViewInfos.empty());
  }
  // Several at once, among balls that stay.
  BallViewInfo* in = Launch();
  BallViewInfo* out1 = Launch();
  BallViewInfo* out2 = Launch();
  Place(in, {0, 0, 0});
  Place(out1, {9, 0, 0});
  Place(out2, {0, -40, 0});
  View().Updata();
  ASSERT_EQ(View().ballViewInfos.size(), 1u);
  EXPECT_EQ(View().ballViewInfos[0], in);
  EXPECT_EQ(View().deleBallViewInfos.size(), 2u);
}

TEST_F(BallViewTest, AHardPushThroughTheWallEndsInThePool) {
  BallViewInfo* ball = Launch();
  engine::GameObject* object = ball->itemGo;
  // Outside the right wall, flying away: no trigger will ever see it.
  Place(ball, {3.0f, 0, 0}, {30, 0, 0});
  for (int i = 0; i < 20 && ball->itemGo; ++i) Frame();
  EXPECT_EQ(ball->itemGo, nullptr);
  EXPECT_FALSE(object->activeSelf());
  EXPECT_EQ(Launch(), ball);
}

TEST_F(BallViewTest, NothingIsCreatedWhileTheGateIsClosed) {
  BattlefieldViewMgr::Instance().IsCreactEnemy = false;
  Send::SendMsg(SendType::CreactBall, 1);
  Send::SendMsg(SendType::CreactSkillBall, 1, 10, PlayetAttactEventType::Bomb);
  EXPECT_TRUE(View().ballViewInfos.empty());
  EXPECT_TRUE(View().deleBallViewInfos.empty());
  EXPECT_TRUE(View().transmitAreaView->skillBallViewInfos.empty());
  EXPECT_EQ(engine::Scene::Find("Pinball_1(Clone)"), nullptr);
  // Not kept for later: opening the gate brings back nothing.
  BattlefieldViewMgr::Instance().IsCreactEnemy = true;
  Frame();
  EXPECT_TRUE(View().ballViewInfos.empty());
  EXPECT_TRUE(View().transmitAreaView->skillBallViewInfos.empty());
  EXPECT_NE(Launch(), nullptr);
}

TEST_F(BallViewTest, SceneChangeShrinksEveryBallAndAttackBallThenPoolsThem) {
  std::vector<BallViewInfo*> balls = {Launch(1), Launch(2), Launch(3)};
  Send::SendMsg(SendType::CreactSkillBall, 1, 10, PlayetAttactEventType::Bomb);
  ASSERT_EQ(View().transmitAreaView->skillBallViewInfos.size(), 1u);
  engine::GameObject* attack = View().transmitAreaView->skillBallViewInfos[0]->ItemGo;
  Msgs().Clear();
  Send::SendMsg(SendType::SceneChange, 2);
  Frame(5);  // 0.1 s: halfway
  ASSERT_EQ(View().ballViewInfos.size(), 3u);
  for (BallViewInfo* b : balls) {
    EXPECT_GT(b->itemGo->transform().localScale().x, 0.0f);
    EXPECT_LT(b->itemGo->transform().localScale().x, 1.0f);
  }
  // Ten frames of 0.02 add up to just under 0.2 in single precision; a wait is never cut short.
  Frame(6);
  EXPECT_TRUE(View().ballViewInfos.empty());
  EXPECT_EQ(View().deleBallViewInfos.size(), 3u);
  EXPECT_TRUE(View().transmitAreaView->skillBallViewInfos.empty());
  EXPECT_FALSE(attack->activeSelf());
  EXPECT_EQ(Msgs().Count(SendType::CreactBattleSkill), 0);
  // A record reused after the shrink starts at full size.
  BallViewInfo* again = Launch();
  EXPECT_EQ(again->itemGo->transform().localScale(), (Vector3{1, 1, 1}));
}

TEST_F(BallViewTest, AnExitDuringTheShrinkClearsOnce) {
  BallViewInfo* ball = Launch();
  ball->NextSceneClear();
  Frame(2);
  ball->OnTriggerEnterEvent(&Square(1).boxCollider->gameObject());
  ASSERT_EQ(View().deleBallViewInfos.size(), 1u);
  // The same record and object go to the next ball; the old shrink must not take it away.
  BallViewInfo* next = Launch();
  ASSERT_EQ(next, ball);
  Frame(15);
  EXPECT_NE(next->itemGo, nullptr);
  EXPECT_EQ(View().ballViewInfos.size(), 1u);
  EXPECT_EQ(next->itemGo->transform().localScale(), (Vector3{1, 1, 1}));
}

TEST_F(BallViewTest, AWarmLaunchAllocatesNothing) {
  // Warm the pool, the records, the lists and the routine and tween pools.
  for (int round = 0; round < 3; ++round) {
    BallViewInfo* a = Launch();
    BallViewInfo* b = Launch();
    Frame();
    a->Clear();
    b->Clear();
    Frame();
  }
  // Straight to the view: the fixture's message log records (and allocates for) every message.
  const std::size_t before = engine::test::AllocCount();
  View().CreactBall(1);
  View().CreactBall(2);
  const std::size_t after = engine::test::AllocCount();
  EXPECT_EQ(after - before, 0u);
  ASSERT_EQ(View().ballViewInfos.size(), 2u);
  BallViewInfo* a = View().ballViewInfos[0];
  BallViewInfo* b = View().ballViewInfos[1];
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(View().deleBallViewInfos.size(), 0u);
}

TEST_F(BallViewTest, TheRisingTextClimbsFadesAndGoesBackToThePool) {
  PinballViewMgr::Instance().CrearAddAtkSizeFont({1, 2, 0}, 12);
  engine::GameObject* go = engine::Scene::Find("Increase(Clone)");
  ASSERT_NE(go, nullptr);
  auto* label = go->transform().Find("number")->gameObject().GetComponent<engine::RichText>();
  EXPECT_EQ(label->text(), "+12");
  EXPECT_EQ(go->transform().position(), (Vector3{1, 2, 0}));
  Frame(35, 0.02f);  // 0.7 s: still opaque
  EXPECT_FLOAT_EQ(label->alpha(), 1.0f);
  EXPECT_GT(go->transform().position().y, 2.0f);
  Frame(10, 0.02f);  // 0.9 s: fading
  EXPECT_LT(label->alpha(), 1.0f);
  EXPECT_GT(label->alpha(), 0.0f);
  Frame(5, 0.02f);  // 1.0 s: at the top, back in the pool
  EXPECT_FALSE(go->activeSelf());
  EXPECT_FLOAT_EQ(go->transform().position().y, 2.5f);
  // Taken again: opaque, at its new place.
  PinballViewMgr::Instance().CrearAddAtkSizeFont({0, 0, 0}, 3);
  EXPECT_TRUE(go->activeSelf());
  EXPECT_FLOAT_EQ(label->alpha(), 1.0f);
  EXPECT_EQ(label->text(), "+3");
}

}  // namespace
}  // namespace pegstorm::testing
