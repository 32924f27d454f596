// Pillar slots and dragging on the real models (shipped tables, a temporary save) and the
// fixture's small templates, pressed and dragged through the board camera's physics raycaster.
//
//   drops       merge, swap, move, and every way back to the own slot (closed slot, between
//               slots, the own slot); the levels stored afterwards
//   tutorial    step 5: a merge advances, any other drop goes back; step 4: a press advances
//   following   the clamps by open floors
//   mid-drag    the target or the dragged pillar changing while dragged; a release never pressed
//   slots       base, marker and price tag by lock state, tutorial and neighbours

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "engine/ui/ui_pointer.h"
#include "pinball/view/pill_view.h"
#include "pinball/view/piller_view_info.h"
#include "pinball/view/pinball_view.h"
#include "pinball/view/pinball_view_mgr.h"
#include "screens/pill_unlock_ui.h"
#include "tests/pinball/view/element_views_fixture.h"

namespace pegstorm::testing {
namespace {

using engine::Vector2;
using engine::Vector3;

class PillarDragTest : public ElementViewsFixture {
 protected:
  void SetUp() override {
    ElementViewsFixture::SetUp();
    BuildFloors();
    // The board view answers "which slot is under the dragged pillar" from its floors.
    engine::GameObject* board = engine::GameObject::Create("PinBall");
    for (const char* child : {"FloorPar", "BallPar", "Type"})
      engine::GameObject::Create(child, &board->transform());
    PinballViewMgr::Instance().pinballView = std::make_unique<PinballView>(board);
    for (auto& f : floors) {
      floorRefs.push_back(f.get());
      const int index = f->FloorInfo->index;
      PinballViewMgr::Instance().pinballView->FloorViewDic.InsertOrAssign(index, std::move(f));
    }
    floors.clear();
    Msgs().Clear();
  }
  void TearDown() override {
    if (PinballViewMgr::Exists()) PinballViewMgr::Instance().pinballView.reset();
    ElementViewsFixture::TearDown();
  }

  PillView& At(int floor, int slot) { return **floorRefs.at(floor - 1)->PillViewDic.Find(slot); }
  PillerViewInfo& Pillar(int floor, int slot) { return *At(floor, slot).pillerViewInfo; }
  PillInfo& Model(int floor, int slot) { return *At(floor, slot).pillInfo; }
  void Put(int floor, int slot, int level) {
    Model(floor, slot).SetIsUnlock(true);
    Model(floor, slot).SetPillLevel(level);
  }

  // Screen pixel of a world point on the board plane.
  Vector2 Screen(Vector3 world) const {
    Vector3 s = boardCamera->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  Vector2 SlotPoint(int floor, int slot) {
    return Screen(At(floor, slot).ItemGo->transform().position());
  }
  std::function<void()> StepFn() {
    return [this] {
      engine::EventSystem::Step();
      engine::Application::Frame(kDt);
      for (FloorView* f : floorRefs) f->Updata();
    };
  }
  // Press a pillar, drag it to `to` and release there, through the pointer path.
  void DragTo(int floor, int slot, Vector2 to) {
    engine::UiPointer::Drag(SlotPoint(floor, slot), to, 6, StepFn());
  }
  void Settle() {
    for (int i = 0; i < 20; ++i) StepFn()();
  }
  int Stored(int floor, int slot) {
    return Save().GetInt(Model(floor, slot).GetSavePillLevelName(), -1);
  }

  std::vector<FloorView*> floorRefs;
};

// ---------------------------------------------------------------- drops

TEST_F(PillarDragTest, MergeLeavesOneHigherPillarAtTheTargetAndAnOpenEmptyOrigin) {
  Put(1, 1, 2);
  Put(1, 2, 2);
  Put(1, 3, 3);  // an unlit pillar of the merged level, to compare colours with
  DragTo(1, 1, SlotPoint(1, 2));
  EXPECT_EQ(Model(1, 1).PillLevel(), 0);
  EXPECT_TRUE(Model(1, 1).IsUnlock());
  EXPECT_EQ(Model(1, 2).PillLevel(), 3);
  EXPECT_EQ(Stored(1, 1), 0);
  EXPECT_EQ(Stored(1, 2), 3);
  EXPECT_FALSE(Pillar(1, 1).ItemGo->activeSelf()) << "the origin's pillar hides";
  EXPECT_EQ(Pillar(1, 2).txtLevel->text(), "3");
  EXPECT_EQ(Pillar(1, 2).parSynthesis->playCount(), 1) << "synthesis at the target";
  EXPECT_EQ(Pillar(1, 1).parSynthesis->playCount(), 0);
  EXPECT_FALSE(Pillar(1, 1).isMove);
  EXPECT_TRUE(CameraMgr::Instance().pinballCameraMovetype);
  EXPECT_TRUE(Board().lastSceleResults) << "the spare-slot flag was recomputed";
  // the merged pillar lights up and fades back to its level's colour
  auto colour = [this](int slot) {
    return Pillar(1, slot).ItemGo->GetComponent<engine::MeshRenderer>()->color;
  };
  EXPECT_GT(Pillar(1, 2).flash(), 0.5f);
  EXPECT_GT(colour(2).b + colour(2).g + colour(2).r, colour(3).b + colour(3).g + colour(3).r);
  Settle();
  EXPECT_EQ(Pillar(1, 2).ItemGo->transform().localScale(), (Vector3{1, 1, 1}));
  EXPECT_EQ(Pillar(1, 2).flash(), 0);
  EXPECT_EQ(colour(2), colour(3));
}

struct DropCase {
  const char* what;
  int fromLevel;
  int toFloor, toSlot;  // 0: no slot, drop at `elsewhere`
  int toLevel;
  bool toOpen;
  Vector3 elsewhere;
  int fromAfter, toAfter;
  bool toPutDown;  // the target's pillar plays the put-down
};

TEST_F(PillarDragTest, SwapMoveAndEveryWayBackToTheOwnSlot) {
  const std::vector<DropCase> cases = {
      {"swap with a higher pillar", 2, 1, 2, 5, true, {}, 5, 2, true},
      {"move onto an open empty slot", 2, 1, 3, 0, true, {}, 0, 2, true},
      {"closed slot returns it", 2, 1, 4, 0, false, {}, 2, 0, false},
      {"between slots returns it", 2, 0, 0, 0, true, {0.5f, 0.9f, 0}, 2, 0, false},
      {"own slot returns it", 2, 1, 1, 2, true, {}, 2, 2, false},
  };
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.what);
    Put(1, 1, c.fromLevel);
    for (int s = 2; s <= 4; ++s) {
      Model(1, s).SetIsUnlock(false);
      Model(1, s).SetPillLevel(0);
    }
    if (c.toFloor && !(c.toFloor == 1 && c.toSlot == 1)) {
      Model(c.toFloor, c.toSlot).SetIsUnlock(c.toOpen);
      Model(c.toFloor, c.toSlot).SetPillLevel(c.toLevel);
    }
    Settle();
    DragTo(1, 1, c.toFloor ? SlotPoint(c.toFloor, c.toSlot) : Screen(c.elsewhere));
    EXPECT_EQ(Model(1, 1).PillLevel(), c.fromAfter);
    EXPECT_EQ(Stored(1, 1), c.fromAfter);
    if (c.toFloor) {
      EXPECT_EQ(Model(c.toFloor, c.toSlot).PillLevel(), c.toAfter);
    }
    PillerViewInfo& d = Pillar(1, 1);
    if (c.fromAfter > 0) {
      EXPECT_LT(d.ItemGo->transform().localScale().x, 0.99f) << "put-down plays";
      EXPECT_EQ(d.ItemGo->transform().localPosition(), (Vector3{})) << "back in its slot";
    }
    if (c.toPutDown) {
      EXPECT_LT(Pillar(c.toFloor, c.toSlot).ItemGo->transform().localScale().x, 0.99f);
    }
    EXPECT_FALSE(d.isMove);
    EXPECT_TRUE(CameraMgr::Instance().pinballCameraMovetype);
    Settle();
    if (c.fromAfter > 0) {
      EXPECT_EQ(d.ItemGo->transform().localScale(), (Vector3{1, 1, 1}));
    }
  }
}

// ---------------------------------------------------------------- tutorial

TEST_F(PillarDragTest, DuringTheMergeStepAMergeAdvancesAndAnyOtherDropGoesBack) {
  SetStep(TutorialType::DragOnePillars);
  Put(1, 1, 1);
  Put(1, 2, 3);
  DragTo(1, 1, SlotPoint(1, 2));  // swap
  EXPECT_EQ(Step(), static_cast<int>(TutorialType::ClickOnePillars));
  EXPECT_EQ(Msgs().Count(SendType::BackTutorial), 1);
  SetStep(TutorialType::DragOnePillars);
  DragTo(1, 1, Screen({0.5f, 0.9f, 0}));  // nowhere
  EXPECT_EQ(Msgs().Count(SendType::BackTutorial), 2);
  SetStep(TutorialType::DragOnePillars);
  Put(1, 3, 3);
  Msgs().Clear();
  DragTo(1, 1, SlotPoint(1, 3));  // 3 on 3
  EXPECT_EQ(Model(1, 3).PillLevel(), 4);
  EXPECT_EQ(Msgs().Count(SendType::NextTutorial), 1);
  EXPECT_EQ(Msgs().Count(SendType::BackTutorial), 0);
  EXPECT_EQ(Step(), static_cast<int>(TutorialType::IdleMoneyBuyEventBox));
}

TEST_F(PillarDragTest, PressingAPillarAtTheClickStepAdvances) {
  SetStep(TutorialType::ClickOnePillars);
  Put(1, 1, 1);
  engine::UiPointer::Sample(SlotPoint(1, 1), true, StepFn());
  EXPECT_TRUE(Pillar(1, 1).isMove);
  EXPECT_FALSE(CameraMgr::Instance().pinballCameraMovetype) << "edge scrolling while dragged";
  EXPECT_EQ(Step(), static_cast<int>(TutorialType::DragOnePillars));
  engine::UiPointer::Sample(SlotPoint(1, 1), true, StepFn());
  EXPECT_EQ(Msgs().Count(SendType::NextTutorial), 1) << "holding is one press";
}

// ---------------------------------------------------------------- following the finger

struct ClampCase {
  int floors;
  Vector3 finger;
  float x, y;
};

TEST_F(PillarDragTest, DraggedPillarStaysInsideTheOpenFloorsAndTheWalls) {
  const std::vector<ClampCase> cases = {
      {1, {0.3f, -5, 0}, 0.3f, -2}, {2, {0.3f, -5, 0}, 0.3f, -2}, {2, {0, 3, 0}, 0, 1.3f},
      {2, {4, 0, 0}, 2.5f, 0},      {2, {-4, 0, 0}, -2.5f, 0},    {5, {0, -9, 0}, 0, -5},
      {8, {0, -12, 0}, 0, -8},      {9, {0, -12, 0}, 0, -8},      {2, {1, -1, 0}, 1, -1},
  };
  Put(1, 1, 1);
  PillerViewInfo& p = Pillar(1, 1);
  engine::PointerEventData e;
  e.position = SlotPoint(1, 1);
  p.OnPointerDownAction(e);
  for (const ClampCase& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.floors << " floors, finger " << c.finger.x << "," << c.finger.y);
    Board().unlockFloorCount = c.floors;
    e.position = Screen(c.finger);
    p.OnDragAction(e);
    p.Updata();
    const Vector3 at = p.ItemGo->transform().position();
    EXPECT_NEAR(at.x, c.x, 1e-3f);
    EXPECT_NEAR(at.y, c.y, 1e-3f);
    EXPECT_FLOAT_EQ(at.z, -0.8f);
  }
}

// ---------------------------------------------------------------- changes during a drag

TEST_F(PillarDragTest, ChangesDuringTheDragAreReadAtTheRelease) {
  // the target went up a level while dragged: the drop swaps, it does not merge into nothing
  Put(1, 1, 2);
  Put(1, 2, 2);
  engine::UiPointer::Sample(SlotPoint(1, 1), true, StepFn());
  Model(1, 2).SetPillLevel(3);
  engine::UiPointer::Drag(SlotPoint(1, 1), SlotPoint(1, 2), 4, StepFn());
  EXPECT_EQ(Model(1, 1).PillLevel(), 3);
  EXPECT_EQ(Model(1, 2).PillLevel(), 2);

  // a slot bought during the drag takes the pillar
  Model(1, 4).SetIsUnlock(false);
  Model(1, 4).SetPillLevel(0);
  engine::UiPointer::Sample(SlotPoint(1, 2), true, StepFn());
  Model(1, 4).SetIsUnlock(true);
  engine::UiPointer::Drag(SlotPoint(1, 2), SlotPoint(1, 4), 4, StepFn());
  EXPECT_EQ(Model(1, 4).PillLevel(), 2);
  EXPECT_EQ(Model(1, 2).PillLevel(), 0);
}

TEST_F(PillarDragTest, APillarEmptiedWhileDraggedEndsItsDragAndCreatesNothing) {
  Put(1, 1, 2);
  Put(1, 3, 0);  // open and empty: a level-0 "merge" would make a pillar from nothing
  PillerViewInfo& p = Pillar(1, 1);
  engine::UiPointer::Sample(SlotPoint(1, 1), true, StepFn());
  ASSERT_TRUE(p.isMove);
  Model(1, 1).SetPillLevel(0);
  EXPECT_FALSE(p.isMove);
  EXPECT_TRUE(CameraMgr::Instance().pinballCameraMovetype) << "the camera is not left stuck";
  engine::PointerEventData e;
  e.position = SlotPoint(1, 3);
  p.OnPointerUpAction(e);
  EXPECT_EQ(Model(1, 3).PillLevel(), 0);
  EXPECT_EQ(Model(1, 1).PillLevel(), 0);
}

TEST_F(PillarDragTest, AReleaseWithoutAPressDoesNothing) {
  SetStep(TutorialType::DragOnePillars);
  Put(1, 1, 2);
  Put(1, 2, 2);
  CameraMgr::Instance().pinballCameraMovetype = false;  // some other drag owns the camera
  engine::PointerEventData e;
  Pillar(1, 1).OnPointerUpAction(e);
  EXPECT_EQ(Model(1, 1).PillLevel(), 2);
  EXPECT_EQ(Model(1, 2).PillLevel(), 2);
  EXPECT_EQ(Msgs().Count(SendType::BackTutorial), 0);
  EXPECT_FALSE(CameraMgr::Instance().pinballCameraMovetype);
}

// ---------------------------------------------------------------- slots

TEST_F(PillarDragTest, SlotShowsItsBaseWhenOpenAndItsMarkerUntilBuyable) {
  SetStep(TutorialType::BuyNewPillars);
  PillView& open = At(1, 1);
  PillView& next = At(1, 4);  // buyable once slot 2 is open (it is by default)
  ASSERT_TRUE(open.pillInfo->IsUnlock());
  ASSERT_FALSE(next.pillInfo->IsUnlock());
  open.Refresh();
  next.Refresh();
  EXPECT_TRUE(open.objSpace->activeSelf());
  EXPECT_FALSE(open.objDisable->activeSelf());
  EXPECT_FALSE(next.objSpace->activeSelf());
  EXPECT_TRUE(next.objDisable->activeSelf()) << "before the slot step the marker shows";
  SetStep(TutorialType::BuyNewPill);
  Send::SendMsg(SendType::TutorialChange);
  EXPECT_FALSE(next.objDisable->activeSelf());
  // the slot is bought: its base shows and its tag hides
  next.pillInfo->SetIsUnlock(true);
  Send::SendMsg(SendType::UnlockPill, 1, next.pillInfo->index);
  EXPECT_TRUE(next.objSpace->activeSelf());
  EXPECT_FALSE(next.pillUnlockUi->ItemGo->activeSelf());
  // slots of a locked floor stay hidden until it opens
  EXPECT_FALSE(At(3, 1).ItemGo->activeSelf());
  Board().GetFloor(3)->UnlockFloor(true);
  EXPECT_TRUE(At(3, 1).ItemGo->activeSelf());
}

// ---------------------------------------------------------------- a floor still to be bought

// Floor 2 has a price, so its slots 1 and 2 are open by default while the floor is locked.
class PricedSecondFloorTest : public PillarDragTest {
 protected:
  void LoadBoardTables() override {
    WriteTable("floordata",
               "Floors\nIndex\tPillCountType\tUnlockMoney\tUnlockUnit\n"
               "1\tOddnumber\t0\t0\n2\tEvennumber\t100\t0\n3\tOddnumber\t400\t0\n");
    LoadTables();
  }
};

TEST_F(PricedSecondFloorTest, DefaultOpenSlotsOfALockedFloorAppearWhenItIsBought) {
  ASSERT_FALSE(Board().GetFloor(2)->IsUnlock());
  ASSERT_TRUE(Model(2, 1).IsUnlock());
  EXPECT_FALSE(At(2, 1).ItemGo->activeSelf());
  // a pillar dropped on the hidden slot goes back to its own
  Put(1, 1, 2);
  Settle();
  DragTo(1, 1, SlotPoint(2, 1));
  EXPECT_EQ(Model(1, 1).PillLevel(), 2);
  EXPECT_EQ(Model(2, 1).PillLevel(), 0);

  Board().GetFloor(2)->UnlockFloor(true);
  EXPECT_TRUE(At(2, 1).ItemGo->activeSelf()) << "the slot still listened for its floor";
  EXPECT_TRUE(At(2, 2).ItemGo->activeSelf());
  Settle();
  DragTo(1, 1, SlotPoint(2, 1));
  EXPECT_EQ(Model(1, 1).PillLevel(), 0);
  EXPECT_EQ(Model(2, 1).PillLevel(), 2) << "the open floor's slot takes the pillar";
}

}  // namespace
}  // namespace pegstorm::testing
