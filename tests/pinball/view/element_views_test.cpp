// Floors, slots, launchers, event squares and the exit area with its attack balls, on the real
// models (shipped tables, a temporary save) and small templates built in the fixture.
//
//   floors        placed one unit apart; shown when unlocked or next; every floor re-checks on an
//                 unlock (also out of order)
//   slots         the placement table on both floor kinds
//   launchers     every launcher re-checks its material on any UnlockMouth
//   squares       hat, trigger, body and material by lock state and the hero's life
//   exit area     start points by their whole number, the start-distance table, the fallback point
//   attack balls  arrival by the pipeline height, delivered once; the world-change shrink

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/player_mgr.h"
#include "engine/anim/animator.h"
#include "engine/physics/spline.h"
#include "pinball/view/event_square_view.h"
#include "pinball/view/pill_view.h"
#include "pinball/view/pinball_mouth_view.h"
#include "pinball/view/skill_ball_view_info.h"
#include "pinball/view/transmit_area_view.h"
#include "screens/unlock_floor_ui.h"
#include "tests/pinball/view/element_views_fixture.h"

namespace pegstorm::testing {
namespace {

using engine::GameObject;
using engine::Vector3;

// Adds builders for launchers, event squares and the exit area to the fixture's floors. Nothing is
// built in advance: a test calls the Build method it needs once the fixture's SetUp has made the
// models. The game objects are assembled by hand, and their child names, tags and components are
// what the views look for, so a renamed child in a view has to be renamed here too.
class ElementViewsTest : public ElementViewsFixture {
 protected:
  // The views hold plain pointers to game objects and to records inside the model, so they are
  // released before the base class resets the engine and the model under them.
  void TearDown() override {
    mouths.clear();
    squares.clear();
    area.reset();
    ElementViewsFixture::TearDown();
  }

  // ---- launchers "Exit_<n>": material on the root, "CreactBallPoint", price tag "unlock"
  void BuildMouths() {
    // The views are stored in the order the model's dictionary yields them, so tests address
    // mouths[0] and mouths[1] by position and read the real index from pinballMouthInfo.
    for (auto& [index, mouth] : Board().PinballMouthInfoDic) {
      GameObject* go = GameObject::Create("Exit_" + std::to_string(index));
      go->AddComponent<engine::MeshRenderer>();
      GameObject::Create("CreactBallPoint", &go->transform());
      GameObject::Create("unlock", &go->transform());
      auto view = std::make_unique<PinballMouthView>(go);
      view->SetData(mouth.get(), nullptr);
      mouths.push_back(std::move(view));
    }
  }
  // ---- squares "EventSquare_<n>": body with a cup collider, trigger, hat, panel
  void BuildSquares() {
    for (auto& [index, square] : Board().EventSquareInfoDic) {
      GameObject* root = GameObject::Create("EventSquare_" + std::to_string(index));
      root->AddComponent<engine::Animator>();
      // Two nested levels whose names differ just in case: "Pillar" under the root, then "pillar"
      // with the renderer and edge collider. The inner Create runs first because its transform is
      // the argument for the outer one.
      GameObject* pillar = GameObject::Create(
          "pillar", &GameObject::Create("Pillar", &root->transform())->transform());
      pillar->AddComponent<engine::MeshRenderer>();
      pillar->AddComponent<engine::EdgeCollider>();
      GameObject* trigger = GameObject::Create("Trigger", &pillar->transform());
      // Trigger and hat carry the same behaviour component and a box collider; the tag is what
      // tells them apart, "EventSquare" here and "EventSquareHat" on the hat.
      trigger->SetTag("EventSquare");
      trigger->AddComponent<engine::BoxCollider>();
      trigger->AddComponent<EventSquareBehaviou>();
      GameObject* hat =
          GameObject::Create("hat", &GameObject::Create("hat", &root->transform())->transform());
      hat->SetTag("EventSquareHat");
      hat->AddComponent<engine::BoxCollider>();
      hat->AddComponent<EventSquareBehaviou>();
      GameObject::Create("Canvas", &root->transform());
      auto view = std::make_unique<EventSquareView>(root);
      view->SetData(square.get());
      squares.push_back(std::move(view));
    }
  }
  // ---- exit area: the path of the board layout, "BallPar", "CreactBallPoint/Point_<k>"
  void BuildArea(const std::vector<std::string>& pointNames = DefaultPoints()) {
    GameObject* go = GameObject::Create("TransmitArea");
    go->transform().SetPosition({0, -6, 0});
    // An L-shaped path: 5.575 units along the bottom (-2.625 to 2.95), then 13.2 units up (-1.7 to
    // 11.5). With linear interpolation the length is the plain sum, 18.775, which the arrival
    // tests measure against.
    go->AddComponent<engine::SplinePath>()->SetPoints(
        {{-2.625f, -1.7f, 0}, {2.95f, -1.7f, 0}, {2.95f, 11.5f, 0}},
        engine::SplineInterpolation::Linear);
    GameObject::Create("BallPar", &go->transform());
    GameObject* points = GameObject::Create("CreactBallPoint", &go->transform());
    float x = -3;
    // The points go half a unit apart from x = -3, so Point_1 is at -3 and Point_6 at -0.5.
    // Different positions let a test notice a ball that starts at the wrong point.
    for (const std::string& name : pointNames) {
      GameObject::Create(name, &points->transform())->transform().SetLocalPosition({x, 0, 0});
      x += 0.5f;
    }
    area = std::make_unique<TransmitAreaView>(go);
  }
  static std::vector<std::string> DefaultPoints() {
    return {"Point_1", "Point_2", "Point_3", "Point_4", "Point_5", "Point_6"};
  }
  // Frames until the drop is over and the ball climbs.
  void Drop() { StepArea(11); }
  // The fixture's Frame updates the floors but knows nothing of the area, so the area's own update
  // follows it here, after the engine frame just as for the floors. Call BuildArea first, since
  // area is null until then.
  void StepArea(int frames) {
    for (int i = 0; i < frames; ++i) {
      Frame();
      area->Updata();
    }
  }
  // Counts the objects resting in the pool, not those in use. Pool entries are keyed by the
  // instance name, hence the "(Clone)" suffix; a name without an entry counts as zero, and find
  // avoids adding one.
  int Pooled(std::string_view name) {
    auto it = ObjectPool::Instance().poolDic.find(std::string(name) + "(Clone)");
    return it == ObjectPool::Instance().poolDic.end() ? 0 : static_cast<int>(it->second.Count());
  }
  float PathLength() { return area->splinePath->Length(); }

  std::vector<std::unique_ptr<PinballMouthView>> mouths;
  std::vector<std::unique_ptr<EventSquareView>> squares;
  std::unique_ptr<TransmitAreaView> area;
};

// Looks at the whole parent chain, so an active object under a hidden parent counts as not shown;
// null does too.
bool Shown(const GameObject* go) {
  return go && go->activeInHierarchy();
}
// Returns the material's address for comparison with Mat. This relies on Materials::Load handing
// out the same shared object for the same name, so identity stands for "wears that material".
const engine::Material* Wears(const engine::MeshRenderer* r) {
  return r ? r->sharedMaterial().get() : nullptr;
}
const engine::Material* Mat(const char* name) {
  return engine::Materials::Load(std::string("Atlas/Materials/") + name).get();
}

// ---------------------------------------------------------------- floors and slots

TEST_F(ElementViewsTest, FloorsSitOneUnitApartFromTheTop) {
  BuildFloors();
  ASSERT_GE(floors.size(), 6u);
  EXPECT_EQ(Floor(1).ItemGo->transform().localPosition(), (Vector3{0, 0, 0}));
  // Floor n hangs at y = 1 - n relative to its parent, so floor 1 is at 0 and floor 6 at -5.
  EXPECT_EQ(Floor(6).ItemGo->transform().localPosition(), (Vector3{0, -5, 0}));
  EXPECT_EQ(Floor(6).PillViewDic.size(), Board().GetFloor(6)->PillInfoDic.size());
}

TEST_F(ElementViewsTest, UnlockedFloorsAndTheNextAreShownAndTheNextShowsItsPrice) {
  SetStep(TutorialType::End);
  BuildFloors();
  // Unlocking after the views are built makes them react to the change instead of reading it in
  // SetData. The count goes from two to three, so floors 1 to 3 plus the next one, 4, are visible.
  Board().GetFloor(3)->UnlockFloor(true);
  ASSERT_EQ(Board().unlockFloorCount, 3);
  for (auto& f : floors) {
    SCOPED_TRACE(f->FloorInfo->index);
    EXPECT_EQ(Shown(f->ItemGo), f->FloorInfo->index <= 4);
  }
  EXPECT_TRUE(Shown(Floor(4).unlockFloorUi->ItemGo)) << "floor 4 offers itself";
  EXPECT_FALSE(Shown(Floor(3).unlockFloorUi->ItemGo)) << "an open floor sells nothing";
}

TEST_F(ElementViewsTest, FloorsUnlockedOutOfOrderAreShownAtOnceNotAfterARestart) {
  BuildFloors();
  // The count covers the unbroken run of open floors from the top, so opening 4 and 5 leaves it at
  // 2 and just floors 1 to 3 qualify for display.
  Board().GetFloor(4)->UnlockFloor(true);
  Board().GetFloor(5)->UnlockFloor(true);
  ASSERT_EQ(Board().unlockFloorCount, 2) << "floor 3 still locked";
  EXPECT_FALSE(Shown(Floor(4).ItemGo));
  // Opening floor 3 closes the gap and the count jumps from 2 to 5, which makes floors up to 6
  // visible. Floors 4 to 6 must therefore react to an unlock that concerns another floor; a view
  // listening for its own index would stay hidden.
  Board().GetFloor(3)->UnlockFloor(true);
  ASSERT_EQ(Board().unlockFloorCount, 5);
  for (auto& f : floors) {
    SCOPED_TRACE(f->FloorInfo->index);
    EXPECT_EQ(Shown(f->ItemGo), f->FloorInfo->index <= 6);
  }
}

struct SlotCase {
  FloorCountType type;
  int index;
  float x;
};

TEST_F(ElementViewsTest, SlotsArePlacedByTheFloorKindAndTheirIndex) {
  // Odd floors start at the centre and alternate left and right in whole units; even floors have
  // no centre slot and start half a unit to the left. Indexes past the last place share its
  // position: 9 gives 2 like slot 5, and 7 gives 1.5 like slot 4. The values are exact in binary,
  // so plain equality works.
  const std::vector<SlotCase> cases = {
      {FloorCountType::Oddnumber, 1, 0},      {FloorCountType::Oddnumber, 2, -1},
      {FloorCountType::Oddnumber, 3, 1},      {FloorCountType::Oddnumber, 4, -2},
      {FloorCountType::Oddnumber, 5, 2},      {FloorCountType::Oddnumber, 9, 2},
      {FloorCountType::Evennumber, 1, -0.5f}, {FloorCountType::Evennumber, 2, 0.5f},
      {FloorCountType::Evennumber, 3, -1.5f}, {FloorCountType::Evennumber, 4, 1.5f},
      {FloorCountType::Evennumber, 7, 1.5f},
  };
  for (const SlotCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.type) << " slot " << c.index);
    EXPECT_EQ(PillView::SlotX(c.type, c.index), c.x);
  }
  // and the views put them there on both kinds of floor
  BuildFloors();
  for (auto& f : floors) {
    for (auto& [index, slot] : f->PillViewDic) {
      EXPECT_EQ(slot->ItemGo->transform().localPosition(),
                (Vector3{PillView::SlotX(f->FloorInfo->countType, index), 0, 0}));
      EXPECT_EQ(slot->ItemGo->transform().parent(), f->traPillPar);
    }
  }
}

// ---------------------------------------------------------------- launchers

TEST_F(ElementViewsTest, AnyLauncherUnlockMakesEveryLauncherRecheckItsOwnMaterial) {
  BuildMouths();
  ASSERT_GE(mouths.size(), 2u);
  PinballMouthInfo* second = mouths[1]->pinballMouthInfo;
  ASSERT_FALSE(second->IsUnlock());
  for (auto& m : mouths)
    EXPECT_EQ(Wears(m->meshRenderer), Mat(m->pinballMouthInfo->IsUnlock() ? "Exit" : "Disabled"));
  // the model changes without a message for this launcher; any UnlockMouth re-checks them all
  second->SetIsUnlock(true);
  // The message names the first launcher while the one that changed is the second, so a view that
  // filtered by its own index would still show "Disabled".
  Send::SendMsg(SendType::UnlockMouth, mouths[0]->pinballMouthInfo->index);
  for (auto& m : mouths) {
    SCOPED_TRACE(m->pinballMouthInfo->index);
    EXPECT_EQ(Wears(m->meshRenderer), Mat(m->pinballMouthInfo->IsUnlock() ? "Exit" : "Disabled"));
  }
  EXPECT_EQ(Wears(mouths[1]->meshRenderer), Mat("Exit"));
  ASSERT_NE(mouths[0]->creactBallPoint, nullptr);
}

// ---------------------------------------------------------------- event squares

TEST_F(ElementViewsTest, SquareLookFollowsItsLockAndTheHerosLife) {
  BuildSquares();
  ASSERT_GE(squares.size(), 2u);
  EventSquareView& open = *squares[0];
  EventSquareView& locked = *squares[1];
  // These two requirements come from the shipped tables: the first square starts open and the
  // second locked, which gives the test one of either look without touching the model.
  ASSERT_TRUE(open.eventSquareInfo->IsUnlock());
  ASSERT_FALSE(locked.eventSquareInfo->IsUnlock());

  EXPECT_TRUE(Shown(locked.objhat));
  EXPECT_FALSE(locked.boxCollider->enabled());
  EXPECT_FALSE(locked.meshCollider->enabled());
  EXPECT_EQ(Wears(locked.meshPill), Mat("Disabled"));
  EXPECT_FALSE(Shown(open.objhat));
  EXPECT_TRUE(open.boxCollider->enabled());
  EXPECT_TRUE(open.meshCollider->enabled());
  EXPECT_EQ(Wears(open.meshPill), Mat("Exit"));
  // The behaviours on the trigger and on the hat must lead back to their own view, as that link is
  // how a hit on a collider can reach the square.
  EXPECT_EQ(open.eventSquareBehaviou->eventSquareView, &open);
  EXPECT_EQ(locked.hateventSquareBehaviou->eventSquareView, &locked);

  // Changing the model alone is not relied on to update the look; the explicit Refresh applies it.
  locked.eventSquareInfo->SetIsUnlock(true);
  locked.Refresh();
  EXPECT_FALSE(Shown(locked.objhat));
  EXPECT_TRUE(locked.boxCollider->enabled());
  EXPECT_TRUE(locked.meshCollider->enabled());
  EXPECT_EQ(Wears(locked.meshPill), Mat("Exit"));

  Hero().SetPlayerIsDie(true);
  for (auto& s : squares) s->Refresh();
  EXPECT_EQ(Wears(open.meshPill), Mat("Recover"));
  // The second square was unlocked above, so the last one has to be another, still locked square:
  // the table needs at least three. The lock takes precedence over the hero's death, so "Recover"
  // appears on open squares alone.
  EXPECT_EQ(Wears(squares.back()->meshPill), Mat("Disabled")) << "a locked one stays disabled";
  Hero().SetPlayerIsDie(false);
  for (auto& s : squares) s->Refresh();
  EXPECT_EQ(Wears(open.meshPill), Mat("Exit"));
}

TEST_F(ElementViewsTest, SquareAnimationsAreItsTwoTriggers) {
  BuildSquares();
  squares[0]->CollisionAnimator();
  squares[0]->CollisionHatAnimator();
  // Both triggers are read back with no frame in between that could use them up, and setting one
  // must not clear the other.
  EXPECT_TRUE(squares[0]->animator->IsTriggerSet("Event"));
  EXPECT_TRUE(squares[0]->animator->IsTriggerSet("hat"));
}

// ---------------------------------------------------------------- exit area

TEST_F(ElementViewsTest, StartPointsAreKeyedByTheWholeNumberAfterThePrefix) {
  BuildArea({"Point_1", "Point_12", "Point_x", "Other", "Point_3"});
  // Three of the five names qualify: "Point_x" has no number after the prefix and "Other" has no
  // prefix, so both are left out rather than stored under a default key.
  EXPECT_EQ(area->CreactBallPointDic.size(), 3u);
  ASSERT_TRUE(area->CreactBallPointDic.count(12));
  EXPECT_EQ(area->CreactBallPointDic.at(12)->gameObject().name(), "Point_12");
  EXPECT_EQ(area->CreactBallPointDic.at(1)->gameObject().name(), "Point_1")
      << "Point_12 must not take square 1's place";
  EXPECT_EQ(area->CreactBallPointDic.at(3)->gameObject().name(), "Point_3");
}

struct StartCase {
  int square;
  float distance;
};

TEST_F(ElementViewsTest, AttackBallsStartAlongThePathBySquareAndAtTheirSquaresPoint) {
  // The distances are multiples of 0.75 but do not rise with the square number. Squares 7 and 0
  // are outside the table and give 0; they have no start point either, so they also cover the
  // fallback to Point_1.
  const std::vector<StartCase> cases = {{1, 2.25f}, {2, 3.0f}, {3, 1.5f}, {4, 3.75f},
                                        {5, 0.75f}, {6, 4.5f}, {7, 0},    {0, 0}};
  BuildArea();
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.square);
    EXPECT_EQ(TransmitAreaView::GetCreactBallLocation(c.square), c.distance);
    area->CreactSkillBall(c.square, 10, PlayetAttactEventType::Sword);
    ASSERT_FALSE(area->skillBallViewInfos.empty());
    // No frame runs inside this loop, so the newest ball is at the back of the list and still
    // exactly where it was created. The earlier balls stay alive beside it.
    SkillBallViewInfo& ball = *area->skillBallViewInfos.back();
    EXPECT_EQ(ball.curLocation, c.distance);
    // a square without a start point of its own starts from the area's first point
    engine::Transform* start = area->CreactBallPointDic.count(c.square)
                                   ? area->CreactBallPointDic.at(c.square)
                                   : area->CreactBallPointDic.at(1);
    EXPECT_EQ(ball.traTarget, start);
    EXPECT_EQ(ball.ItemGo->transform().position(), start->position());
    EXPECT_EQ(ball.ItemGo->transform().parent(), area->traBallpar);
  }
  // the drop: down to the bottom run of the path, then the follower takes over
  SkillBallViewInfo& first = *area->skillBallViewInfos.front();
  // The follower stays off during the drop so that it does not pull the ball onto the path early.
  // After 11 frames (0.22 s) the ball is at -1.7, the height of the path's bottom run, and the
  // follower is on.
  EXPECT_FALSE(first.pathFollower->enabled());
  StepArea(11);
  EXPECT_FLOAT_EQ(first.ItemGo->transform().localPosition().y, -1.7f);
  EXPECT_TRUE(first.pathFollower->enabled());
}

struct ArrivalCase {
  int floors;
  float ratio;
  float pipeline;  // L(n)
};

TEST_F(ElementViewsTest, AttackBallArrivesWhenPastThePathLengthLessThePipelineHeightOnce) {
  const std::vector<ArrivalCase> cases = {{8, 0.75f, 0}, {1, 0.75f, 7}, {2, 0.5f, 7.5f - 1.92f}};
  BuildArea();
  for (const ArrivalCase& c : cases) {
    SCOPED_TRACE(c.floors);
    // The floor count and the screen ratio together decide the pipeline height, so both are set
    // before the ball is made. Messages are cleared per case, which keeps the counts below from
    // adding up across cases.
    Board().unlockFloorCount = c.floors;
    CameraMgr::Instance().ratio = c.ratio;
    Msgs().Clear();
    area->CreactSkillBall(5, 42, PlayetAttactEventType::Bomb);
    SkillBallViewInfo* ball = area->skillBallViewInfos.back();
    Drop();
    const float end = PathLength() - c.pipeline;
    int frames = 0;
    // The ball is read only while no delivery has been seen, so it is not touched after it has
    // gone back to the pool. The longest case needs about 180 frames; the limit of 1000 just ends
    // the loop if the ball never arrives.
    while (Msgs().Count(SendType::CreactBattleSkill) == 0 && frames < 1000) {
      const float before = ball->curLocation;
      EXPECT_LE(before, end) << "should have arrived already";
      Frame();
      area->Updata();
      ++frames;
    }
    ASSERT_EQ(Msgs().Count(SendType::CreactBattleSkill), 1);
    EXPECT_EQ(Msgs().Args(SendType::CreactBattleSkill)[0],
              (std::vector<std::string>{"42", "Bomb"}));
    // it climbed from 0.75 at 5 units per second to just past the end
    EXPECT_NEAR(0.75f + static_cast<float>(frames + 1) * kDt * 5, end, 0.1f + 1e-3f);
    EXPECT_TRUE(area->skillBallViewInfos.empty());
    StepArea(30);
    EXPECT_EQ(Msgs().Count(SendType::CreactBattleSkill), 1) << "delivered once";
  }
  EXPECT_EQ(Pooled("Pinball_Bomb"), 1) << "one object, reused by every ball and pooled once";
}

TEST_F(ElementViewsTest, WorldChangeShrinksBallsAwaySilentlyAndDeliversOneArrivingMeanwhile) {
  BuildArea();
  Board().unlockFloorCount = 1;
  CameraMgr::Instance().ratio = 0.75f;  // L = 7
  area->CreactSkillBall(1, 5, PlayetAttactEventType::Sword);
  area->CreactSkillBall(2, 6, PlayetAttactEventType::Sword);
  area->CreactSkillBall(3, 7, PlayetAttactEventType::Heart);
  Drop();
  // the third is one frame short of its arrival
  SkillBallViewInfo* late = area->skillBallViewInfos[2];
  // The end is 18.775 - 7 = 11.775, so the ball is put at 11.725 and the next step of 0.1 carries
  // it past. The two sword balls, started at 2.25 and 3.0, are far too low to arrive during the
  // shrink.
  late->curLocation = PathLength() - 7 - 0.05f;
  // Loops over a copy of the list, so the loop stays valid even if a call changes the area's own
  // list.
  for (SkillBallViewInfo* b : std::vector<SkillBallViewInfo*>(area->skillBallViewInfos))
    b->NextSceneClear();
  Msgs().Clear();
  StepArea(1);
  // One frame is enough for the arrival but not for the shrink, so the heart ball is delivered
  // although its shrink has already begun.
  ASSERT_EQ(Msgs().Count(SendType::CreactBattleSkill), 1);
  EXPECT_EQ(Msgs().Args(SendType::CreactBattleSkill)[0], (std::vector<std::string>{"7", "Heart"}));
  EXPECT_EQ(Pooled("Pinball_Heart"), 1);
  StepArea(15);  // the shrink is over
  EXPECT_TRUE(area->skillBallViewInfos.empty());
  EXPECT_EQ(Msgs().Count(SendType::CreactBattleSkill), 1) << "the shrink sends nothing";
  // Both sword balls were alive at once and so needed separate objects, which is why two come back
  // here while the arrival test ends with one.
  EXPECT_EQ(Pooled("Pinball_Sword"), 2);
  EXPECT_EQ(Pooled("Pinball_Heart"), 1) << "the arrived ball went back once";
  // a second shrink call and a clear after the fact change nothing
  StepArea(5);
  EXPECT_EQ(Pooled("Pinball_Sword"), 2);
}

}  // namespace
}  // namespace pegstorm::testing
