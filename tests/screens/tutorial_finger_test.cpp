// The tutorial finger in the running game, and the whole tutorial from a fresh save to its end
// played by pointer actions alone (money is granted where the battle's income would come):
//
//   finger      on the buy button at steps 1 and 3, hidden at 2; mirrored on the drawer's tab at
//               11; the drag at 5 (200 units/s, a 0.5 s hold, again from the first pillar)
//   unclean     a run killed at step 5 starts again with the finger dragging, not failing
//   tutorial    steps 1 ... 16 by presses and one drag, the finger on each step's target
#include <gtest/gtest.h>

#include <string>

#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_pointer.h"
#include "framework/local_save.h"
#include "framework/send.h"
#include "pinball/model/currency_mgr.h"
#include "pinball/model/pinball_info.h"
#include "pinball/model/pinball_mgr.h"
#include "pinball/view/camera_mgr.h"
#include "pinball/view/event_square_view.h"
#include "pinball/view/floor_view.h"
#include "pinball/view/pill_view.h"
#include "pinball/view/piller_view_info.h"
#include "pinball/view/pinball_view.h"
#include "pinball/view/pinball_view_mgr.h"
#include "screens/event_square_ui.h"
#include "screens/pill_unlock_ui.h"
#include "screens/unlock_floor_ui.h"
#include "tests/screens/game_fixture.h"
#include "tutorial/tutorial_finger_view.h"
#include "tutorial/tutorial_mgr.h"
#include "ui/ui_root_two_d.h"

namespace pegstorm::testing {
namespace {

class TutorialFingerTest : public GameFixture {
 protected:
  static TutorialFingerView& Finger() { return *Main().tutorialFinger; }
  static int Step() { return TutorialMgr::Instance().TutorialProgress(); }
  static int StepOf(TutorialType t) { return static_cast<int>(t); }
  static PinballView& Board() { return *PinballViewMgr::Instance().pinballView; }
  static const engine::Camera* BoardCamera() { return CameraMgr::Instance().PinballCamera; }
  // The fingertip on the screen (the finger's pivot is its tip).
  static engine::Vector2 FingerScreen() {
    const auto* rt = Finger().rectFinger;
    rt->anchoredPosition();
    const engine::Vector3 at = rt->transform().position();
    return engine::RectTransformUtility::WorldToScreenPoint(UIRootTwoD::Instance()->camera.Get(),
                                                            at);
  }
  static engine::Vector2 ScreenOf(const engine::GameObject& go, const engine::Camera* cam) {
    engine::Vector2 p;
    EXPECT_TRUE(engine::UiPointer::ScreenPointOf(go, p, cam));
    return p;
  }
  static engine::Vector2 BoardScreenOf(engine::Vector3 world) {
    return engine::RectTransformUtility::WorldToScreenPoint(BoardCamera(), world);
  }
  // The finger shows and its tip is within 2 pixels of `target`.
  static void ExpectFingerAt(engine::Vector2 target, const char* what) {
    ASSERT_TRUE(Shown(Finger().objFinger)) << what;
    const engine::Vector2 tip = FingerScreen();
    EXPECT_NEAR(tip.x, target.x, 2) << what;
    EXPECT_NEAR(tip.y, target.y, 2) << what;
  }
  static engine::GameObject* PillarOf(PillView* slot) { return slot->pillerViewInfo->ItemGo; }
  static void Grant(float money) { CurrencyMgr::Instance().AddMoney(money); }
  static void Drag(const engine::GameObject& from, const engine::GameObject& to) {
    engine::UiPointer::Drag(ScreenOf(from, BoardCamera()), ScreenOf(to, BoardCamera()), 8,
                            [] { Frame(); });
  }
};

TEST_F(TutorialFingerTest, FingerPointsAtTheBuyButtonHidesAtStepTwoAndMirrorsAtTheTab) {
  StartGame();
  engine::GameObject* buy = UnderMain("MainBottom/btn Pillars/imgBG");
  ExpectFingerAt(ScreenOf(*buy, nullptr), "a fresh install: the buy button");
  EXPECT_EQ(Finger().objFinger->transform().localScale().x, 1);
  EXPECT_FALSE(Finger().objFinger->GetComponent<engine::Image>()->raycastTarget());
  Press(buy);
  EXPECT_EQ(Step(), StepOf(TutorialType::IdleBuyPillarsTwo));
  EXPECT_FALSE(Shown(Finger().objFinger));
  Grant(PinballMgr::Instance().pinballInfo->GetBuyPillMoney());
  EXPECT_EQ(Step(), StepOf(TutorialType::BuyPillarsTwo));
  ExpectFingerAt(ScreenOf(*buy, nullptr), "step 3: the buy button again");

  // a run that quit at step 5 comes back at 11: the mirrored finger on the drawer's tab
  TutorialMgr::Instance().SetTutorialProgress(StepOf(TutorialType::BuyUpdataOne));
  Send::SendMsg(SendType::TutorialChange);
  TutorialMgr::Instance().ShowTurorial();
  ExpectFingerAt(ScreenOf(*UnderMain("Reinforced panel/imgBG"), nullptr), "step 11: the tab");
  EXPECT_EQ(Finger().objFinger->transform().localScale().x, -1);
}

TEST_F(TutorialFingerTest, DragGestureRunsAtItsSpeedHoldsAndStartsAgainFromTheFirstPillar) {
  StartGame();
  PinballInfo& model = *PinballMgr::Instance().pinballInfo;
  model.BuyPill(true);
  model.BuyPill(true);
  TutorialMgr::Instance().SetTutorialProgress(StepOf(TutorialType::ClickOnePillars));
  TutorialMgr::Instance().ShowTurorial();
  PillView* first = Finger().temOneObj;
  ASSERT_NE(first, nullptr);
  ExpectFingerAt(ScreenOf(*PillarOf(first), BoardCamera()), "step 4: the first pillar");

  TutorialMgr::Instance().SetTutorialProgress(StepOf(TutorialType::DragOnePillars));
  TutorialMgr::Instance().ShowTurorial();
  PillView* second = Board().GetIsMergePillView(first);
  ASSERT_NE(second, nullptr);
  const engine::Vector2 from =
      Finger().PointToFingerPoint(PillarOf(first)->transform().position(), BoardCamera());
  const engine::Vector2 to =
      Finger().PointToFingerPoint(PillarOf(second)->transform().position(), BoardCamera());
  const float distance = engine::Vector2::Distance(from, to);
  ASSERT_GT(distance, 20);
  auto pos = [] { return Finger().rectFinger->anchoredPosition(); };
  EXPECT_NEAR(pos().x, from.x, 0.01f);
  const float half = distance / 2 / 200;  // seconds to half way
  Frame(half);
  EXPECT_NEAR(engine::Vector2::Distance(pos(), from), distance / 2, 1);
  Frame(half);
  EXPECT_NEAR(pos().x, to.x, 0.01f);
  Frame(0.45f);  // holding
  EXPECT_NEAR(pos().x, to.x, 0.01f);
  Frame(0.06f);  // the hold is over: again from the first pillar
  EXPECT_LT(engine::Vector2::Distance(pos(), from), 0.06f * 200 + 1);
}

TEST_F(TutorialFingerTest, AGameKilledAtTheDragStepStartsAgainWithTheDrag) {
  // the save of a run killed at step 5: two pillars, no quit steps ran
  LocalSave::SetInt(TutorialMgr::TutorialProgressName, StepOf(TutorialType::DragOnePillars));
  {
    StartGame();
    PinballInfo& model = *PinballMgr::Instance().pinballInfo;
    model.BuyPill(true);
    model.BuyPill(true);
    Frame();
  }
  TearDown();
  save.Reopen();
  SetUp();
  engine::LogCapture log;
  StartGame();
  ASSERT_EQ(Step(), StepOf(TutorialType::DragOnePillars));
  EXPECT_EQ(log.CountOf(engine::LogLevel::Error), 0u);
  ASSERT_NE(Finger().temOneObj, nullptr);
  ASSERT_TRUE(Shown(Finger().objFinger));
  // one frame of the drag has run since the window opened
  EXPECT_LT(engine::Vector2::Distance(FingerScreen(),
                                      ScreenOf(*PillarOf(Finger().temOneObj), BoardCamera())),
            4);
  Frames(60);
  EXPECT_TRUE(Shown(Finger().objFinger));
  EXPECT_GT(engine::Vector2::Distance(FingerScreen(),
                                      ScreenOf(*PillarOf(Finger().temOneObj), BoardCamera())),
            5);  // moving towards the other pillar
}

TEST_F(TutorialFingerTest, TheWholeTutorialByPointerActionsWithTheFingerOnEachTarget) {
  StartGame();
  PinballView& board = Board();
  PinballInfo& model = *PinballMgr::Instance().pinballInfo;
  engine::GameObject* buy = UnderMain("MainBottom/btn Pillars/imgBG");

  // 1, 2, 3: two pillars
  ExpectFingerAt(ScreenOf(*buy, nullptr), "1");
  Press(buy);
  ASSERT_EQ(Step(), 2);
  EXPECT_FALSE(Shown(Finger().objFinger));
  Grant(model.GetBuyPillMoney());
  ASSERT_EQ(Step(), 3);
  ExpectFingerAt(ScreenOf(*buy, nullptr), "3");
  Press(buy);
  ASSERT_EQ(Step(), 4);

  // 4, 5: press the first pillar and drag it onto the second
  PillView* first = board.GetIsMergePillView(nullptr);
  PillView* second = board.GetIsMergePillView(first);
  ASSERT_TRUE(first && second);
  ExpectFingerAt(ScreenOf(*PillarOf(first), BoardCamera()), "4");
  Drag(*PillarOf(first), *PillarOf(second));
  ASSERT_EQ(Step(), 6);
  EXPECT_EQ(second->pillInfo->PillLevel(), 2);
  EXPECT_FALSE(Shown(Finger().objFinger));

  // 6, 7: event square 2
  const EventSquareUI& square = *(*board.EventSquaraViewDic.Find(2))->unlockUI;
  Grant(1e5f);
  ASSERT_EQ(Step(), 7);
  ExpectFingerAt(
      BoardScreenOf(square.objUnlock->transform().position() + engine::Vector3{0, 0.5f, 0}), "7");
  Press(&square.btnUnlock->gameObject(), BoardCamera());
  ASSERT_EQ(Step(), 8);
  EXPECT_TRUE((*board.EventSquaraViewDic.Find(2))->unlockUI->eventSquareInfo->IsUnlock());

  // 8, 9: slot 4 of floor 1
  PillView& slot4 = **(*board.FloorViewDic.Find(1))->PillViewDic.Find(4);
  Grant(1);
  ASSERT_EQ(Step(), 9);
  engine::GameObject& click = slot4.pillUnlockUi->eventTrigger->gameObject();
  ExpectFingerAt(ScreenOf(click, BoardCamera()), "9");
  Press(&click, BoardCamera());
  ASSERT_EQ(Step(), 10);
  EXPECT_TRUE(slot4.pillInfo->IsUnlock());
  EXPECT_FALSE(Shown(Finger().objFinger));

  // 10 ... 14: open the drawer, wait for it, close it with the tab
  Grant(1);
  ASSERT_EQ(Step(), 11);
  engine::GameObject* tab = UnderMain("Reinforced panel/imgBG");
  ExpectFingerAt(ScreenOf(*tab, nullptr), "11");
  Press(tab);
  ASSERT_EQ(Step(), 12);
  EXPECT_FALSE(Shown(Finger().objFinger));
  Frames(40);
  ASSERT_EQ(Step(), 13);
  Press(tab);
  ASSERT_EQ(Step(), 14);

  // 14, 15: floor 3, then the end
  Grant(1e6f);
  ASSERT_EQ(Step(), 15);
  Frames(40);  // the drawer's close
  const UnlockFloorUi& floor3 = *(*board.FloorViewDic.Find(3))->unlockFloorUi;
  ExpectFingerAt(ScreenOf(floor3.btnMoneyUnlock->gameObject(), BoardCamera()), "15");
  Press(&floor3.btnMoneyUnlock->gameObject(), BoardCamera());
  ASSERT_EQ(Step(), StepOf(TutorialType::End));
  EXPECT_FALSE(Shown(Finger().objFinger));
  EXPECT_EQ(LocalSave::GetInt(TutorialMgr::TutorialProgressName, 0), 16);
}

}  // namespace
}  // namespace pegstorm::testing
