// The board view on a small board: what it builds, where the square row goes per open floors
// (instantly and animated), which floors show their shelf, the three spatial queries, the messages
// it follows, and the ball template that follows the ball-power level.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "tests/pinball/view/ball_board_fixture.h"

namespace pegstorm::testing {
namespace {

using engine::Vector3;

class PinballViewTest : public BallBoardTest {
 protected:
  float PipelineY() { return View().traPipeline->localPosition().y; }
};

TEST_F(PinballViewTest, BuildsOneViewPerModelElementOnTheTemplatesObjects) {
  PinballView& v = View();
  EXPECT_EQ(v.pinballInfo, PinballMgr::Instance().pinballInfo.get());
  ASSERT_EQ(v.FloorViewDic.size(), Board().FloorInfoDic.size());
  for (auto& [index, floor] : v.FloorViewDic) {
    EXPECT_EQ(floor->FloorInfo->index, index);
    EXPECT_EQ(&floor->ItemGo->transform().parent()->gameObject(), &v.traFloorpar->gameObject());
    EXPECT_FLOAT_EQ(floor->ItemGo->transform().position().y, -static_cast<float>(index - 1));
  }
  ASSERT_EQ(v.PinballMouthViewDic.size(), 3u);
  for (int k = 1; k <= 3; ++k) {
    PinballMouthView& m = **v.PinballMouthViewDic.Find(k);
    EXPECT_EQ(m.ItemGo->name(), "Exit_" + std::to_string(k));
    EXPECT_EQ(m.pinballView, &v);
  }
  ASSERT_EQ(v.EventSquaraViewDic.size(), 6u);
  for (int k = 1; k <= 6; ++k)
    EXPECT_EQ(Square(k).itemGo->name(), "EventSquare_" + std::to_string(k));
  ASSERT_NE(v.transmitAreaView, nullptr);
  EXPECT_EQ(v.transmitAreaView->ItemGo->name(), "TransmitArea");
  EXPECT_EQ(v.traPipeline->gameObject().name(), "Type");
  EXPECT_EQ(v.traBallPar->gameObject().name(), "BallPar");
}

TEST_F(PinballViewTest, PipelineHeightPerScreenClass) {
  struct Case {
    int n;
    float ratio;
    float height;
    const char* why;
  };
  const std::vector<Case> cases = {
      {2, 0.75f, 6.0f, "wide: 8 - n"},
      {9, 0.75f, -1.0f, "wide, nine floors"},
      {2, 750.0f / 1334.0f, 7.5f - 0.96f * 2, "normal: 7.5 - 0.96 n"},
      // 0.7f is just under 0.7 in double: not wide
      {3, 0.7f, 7.5f - 0.96f * 3, "exactly 0.7"},
      {3, std::nextafter(0.7f, 1.0f), 5.0f, "the float above 0.7"},
      {0, 0.5f, 7.5f, "no floor"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_FLOAT_EQ(PinballView::PipelineHeight(c.n, c.ratio), c.height);
  }
}

TEST_F(PinballViewTest, PipelinePlacedAtOnceNineFloorsSitAtTheEightFloorHeight) {
  const float r = CameraMgr::Instance().ratio;
  for (int n : {1, 2, 5, 8, 9}) {
    SCOPED_TRACE(n);
    Board().unlockFloorCount = n;
    View().SetPipelineLocation(false);
    const float expected = PinballView::PipelineHeight(n == 9 ? 8 : n, r);
    EXPECT_EQ(View().traPipeline->localPosition(), (Vector3{0, expected, 0}));
  }
}

TEST_F(PinballViewTest, AnimatedPipelineMovesOverHalfASecondAndNineGoesBackToEight) {
  const float r = CameraMgr::Instance().ratio;
  // An unlock as the model sends it.
  Board().unlockFloorCount = 3;
  const float from = PipelineY();
  Send::SendMsg(SendType::UnlockFloor, 3);
  Frame(12);
  EXPECT_LT(PipelineY(), from);
  EXPECT_GT(PipelineY(), PinballView::PipelineHeight(3, r));
  Frame(14);
  EXPECT_EQ(View().traPipeline->localPosition(),
            (Vector3{0, PinballView::PipelineHeight(3, r), 0}));

  // Nine floors: down to the nine-floor place first, then back to the eight-floor place.
  Board().unlockFloorCount = 9;
  View().SetPipelineLocation(true);
  const float l9 = PinballView::PipelineHeight(9, r);
  const float l8 = PinballView::PipelineHeight(8, r);
  int frames = 0;
  while (PipelineY() != l9 && frames < 40) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(PipelineY(), l9);
  EXPECT_GE(frames, 25);
  EXPECT_LE(frames, 27);
  Frame(13);
  EXPECT_GT(PipelineY(), l9);
  EXPECT_LT(PipelineY(), l8);
  Frame(14);
  EXPECT_EQ(View().traPipeline->localPosition(), (Vector3{0, l8, 0}));
}

// An open floor shows its shelf; the next one to buy, under the square row, only its bar. Buying
// it (here free, as an advertisement gives it) swaps them by the next frame.
TEST_F(PinballViewTest, OpenFloorsShowTheirShelfAndTheNextOneItsBar) {
  auto expectLooks = [&](int open) {
    for (auto& [index, floor] : View().FloorViewDic) {
      SCOPED_TRACE(::testing::Message() << "floor " << index << " of " << open << " open");
      ASSERT_NE(floor->shelf, nullptr);
      ASSERT_NE(floor->strip, nullptr);
      EXPECT_EQ(floor->shelf->activeSelf(), index <= open);
      EXPECT_EQ(floor->strip->activeSelf(), index > open);
      EXPECT_EQ(floor->ItemGo->activeSelf(), index <= open + 1);
    }
  };
  const int open = Board().unlockFloorCount;
  ASSERT_LT(open, 9);
  expectLooks(open);
  (*Board().FloorInfoDic.Find(open + 1))->UnlockFloor(true);
  Frame();
  expectLooks(open + 1);
}

TEST_F(PinballViewTest, SlotUnderADraggedPillarUsesInclusiveHalfUnitBounds) {
  // The pillar of slot 1 on floor 1 (x 0, y 0); slot 4 of floor 1 is at (-2, 0), and nothing
  // else lies within half a unit of (-2.5, 0.5).
  PillerViewInfo& dragged = *Slot(1, 1).pillerViewInfo;
  PillView* slot4 = &Slot(1, 4);
  ASSERT_FLOAT_EQ(slot4->ItemGo->transform().position().x, -2.0f);
  struct Case {
    float x, y;
    PillView* expected;
    const char* why;
  };
  const float farX = std::nextafter(-2.5f, -3.0f);
  const float farY = std::nextafter(0.5f, 1.0f);
  const std::vector<Case> cases = {
      {-2.5f, 0.5f, slot4, "0.5 off on both axes"},
      {-2.5f, -0.5f, slot4, "0.5 off, below"},
      {farX, 0.5f, nullptr, "just farther on x"},
      {-2.5f, farY, nullptr, "just farther on y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    dragged.ItemGo->transform().SetPosition({c.x, c.y, 0});
    EXPECT_EQ(View().GetPiller(&dragged), c.expected);
  }
}

TEST_F(PinballViewTest, SlotUnderADraggedPillarIsTheFirstInOrderAndNeverItsOwn) {
  PillerViewInfo& dragged = *Slot(1, 1).pillerViewInfo;
  // On its own slot's centre: its own slot is skipped, no other is near.
  dragged.ItemGo->transform().SetPosition(Slot(1, 1).ItemGo->transform().position());
  EXPECT_EQ(View().GetPiller(&dragged), nullptr);
  // Between slot 2 (x -1) and slot 4 (x -2): slot 2 comes first in table order.
  dragged.ItemGo->transform().SetPosition({-1.5f, 0, 0});
  EXPECT_EQ(View().GetPiller(&dragged), &Slot(1, 2));
  // A slot of a locked, hidden floor is a candidate too.
  ASSERT_FALSE((*View().FloorViewDic.Find(6))->ItemGo->activeSelf());
  dragged.ItemGo->transform().SetPosition(Slot(6, 1).ItemGo->transform().position());
  EXPECT_EQ(View().GetPiller(&dragged), &Slot(6, 1));
}

TEST_F(PinballViewTest, FirstSlotWithAPillarSkipsTheExceptedOne) {
  EXPECT_EQ(View().GetIsMergePillView(nullptr), nullptr);
  Pillar(2, 3, 1);
  Pillar(1, 5, 4);
  EXPECT_EQ(View().GetIsMergePillView(nullptr), &Slot(1, 5));
  EXPECT_EQ(View().GetIsMergePillView(&Slot(1, 5)), &Slot(2, 3));
  EXPECT_EQ(View().GetIsMergePillView(&Slot(2, 3)), &Slot(1, 5));
}

TEST_F(PinballViewTest, RandomUnlockedSquareNoneOneOrAny) {
  for (int k = 1; k <= 6; ++k) Square(k).eventSquareInfo->SetIsUnlock(false);
  EXPECT_EQ(View().GetRangeUnlockEventSquare(), nullptr);
  Square(4).eventSquareInfo->SetIsUnlock(true);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(View().GetRangeUnlockEventSquare(), &Square(4));
  // Two open: both come up (fixed seed, 200 draws of a fair choice).
  Square(2).eventSquareInfo->SetIsUnlock(true);
  engine::Random::Seed(11);
  std::set<EventSquareView*> seen;
  int fours = 0;
  for (int i = 0; i < 200; ++i) {
    EventSquareView* s = View().GetRangeUnlockEventSquare();
    seen.insert(s);
    fours += s == &Square(4) ? 1 : 0;
  }
  EXPECT_EQ(seen, (std::set<EventSquareView*>{&Square(2), &Square(4)}));
  EXPECT_GT(fours, 60);
  EXPECT_LT(fours, 140);
}

TEST_F(PinballViewTest, SquareMessagesRefreshEverySquare) {
  ASSERT_TRUE(Square(2).objhat->activeSelf());
  Square(2).eventSquareInfo->SetIsUnlock(true);
  Send::SendMsg(SendType::UnlockEventSquare);
  EXPECT_FALSE(Square(2).objhat->activeSelf());
  EXPECT_TRUE(Square(2).boxCollider->enabled());
  Square(3).eventSquareInfo->SetIsUnlock(true);
  Send::SendMsg(SendType::RefreshEveneSquare);
  EXPECT_FALSE(Square(3).objhat->activeSelf());
  Square(4).eventSquareInfo->SetIsUnlock(true);
  Send::SendMsg(SendType::PlayerDie);
  EXPECT_FALSE(Square(4).objhat->activeSelf());
  Square(5).eventSquareInfo->SetIsUnlock(true);
  Send::SendMsg(SendType::PlayerRevival);
  EXPECT_FALSE(Square(5).objhat->activeSelf());
}

TEST_F(PinballViewTest, ClearMsgUndoesInitMsg) {
  PinballViewMgr::Instance().ClearMsg();
  Send::SendMsg(SendType::CreactBall, 1);
  EXPECT_TRUE(View().ballViewInfos.empty());
  Board().unlockFloorCount = 3;
  const float y = PipelineY();
  Send::SendMsg(SendType::UnlockFloor, 3);
  Frame(30);
  EXPECT_EQ(PipelineY(), y);
  PinballViewMgr::Instance().InitMsg();
  Send::SendMsg(SendType::CreactBall, 1);
  EXPECT_EQ(View().ballViewInfos.size(), 1u);
}

TEST_F(PinballViewTest, BallTemplateFollowsTheBallPowerLevel) {
  std::string json = kBallJson;
  AddTemplate("Pinball_2", json.replace(json.find("Pinball_1"), 9, "Pinball_2"));
  View().CreactBall(1);
  EXPECT_EQ(View().ballViewInfos.back()->itemGo->name(), "Pinball_1(Clone)");
  Board().SetBuyUpBallPowerCount(5);  // 5 / 2.5 = style 2
  View().CreactBall(1);
  EXPECT_EQ(View().ballViewInfos.back()->itemGo->name(), "Pinball_2(Clone)");
}

}  // namespace
}  // namespace pegstorm::testing
