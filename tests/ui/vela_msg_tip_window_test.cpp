// The tip window on its shipped template: it shows its text, counts 1.5 s of game time, fires
// "Close" and closes itself half a second later; a second show while open changes nothing, the
// close button shortens the wait once, and a reopened tip starts over.
#include "ui/vela_msg_tip_window.h"

#include <gtest/gtest.h>

#include "framework/co_delegator.h"
#include "tests/ui/window_fixture.h"

namespace pegstorm::uitest {
namespace {

class TipTest : public WindowTest {
 protected:
  bool UseTestAssets() const override { return false; }  // the game's own template
  static constexpr float kDt = 0.25f;                    // 1.5 s = 6 frames, 0.5 s = 2
  bool IsOpen() const { return WindowMgr::Instance().IsOpen("VelaMsgTipWindow"); }
};

TEST_F(TipTest, ShowsItsTextThenClosesItselfAfterTwoSeconds) {
  VelaMsgTipWindow* tip = VelaMsgTipWindow::Instance();
  ASSERT_NE(tip, nullptr);
  ASSERT_NE(tip->txtTitle, nullptr);
  ASSERT_NE(tip->m_anim, nullptr);
  ASSERT_NE(tip->btnClose, nullptr);
  engine::LogCapture log;
  tip->ShowNoAdTip();
  EXPECT_TRUE(IsOpen());
  EXPECT_EQ(tip->txtTitle->text(), "No Ad Ready!");
  EXPECT_EQ(tip->transform().parent(), Panel("TipsPanel"));
  Frames(5, kDt);
  EXPECT_FALSE(tip->coDelay);
  EXPECT_FLOAT_EQ(tip->curTime, 1.25f);
  Frames(1, kDt);  // 1.5 s: the close animation starts
  EXPECT_TRUE(tip->coDelay);
  EXPECT_EQ(tip->curTime, 0);
  EXPECT_TRUE(IsOpen());
  Frames(1, kDt);
  EXPECT_TRUE(tip->m_anim->IsInState("Close"));
  EXPECT_TRUE(IsOpen());
  Frames(1, kDt);  // half a second later it is closed
  EXPECT_FALSE(IsOpen());
  EXPECT_FALSE(tip->gameObject().activeSelf());
  EXPECT_FALSE(tip->coDelay);
  EXPECT_EQ(log.CountOf(engine::LogLevel::Error), 0u);
}

TEST_F(TipTest, ShowingItAgainWhileOpenDoesNotExtendItsTime) {
  VelaMsgTipWindow* tip = VelaMsgTipWindow::Instance();
  tip->ShowTip("Wait {0} s", 3);
  EXPECT_EQ(tip->txtTitle->text(), "Wait 3 s");
  Frames(4, kDt);
  tip->ShowNoAdTip();
  EXPECT_EQ(tip->txtTitle->text(), "No Ad Ready!");
  EXPECT_FLOAT_EQ(tip->curTime, 1.0f);
  Frames(2, kDt);
  EXPECT_TRUE(tip->coDelay);
  Frames(2, kDt);
  EXPECT_FALSE(IsOpen());
}

TEST_F(TipTest, TheCloseButtonShortensTheWaitOnlyBeforeTheCloseStarts) {
  VelaMsgTipWindow* tip = VelaMsgTipWindow::Instance();
  tip->ShowNoAdTip();
  Frames(1, kDt);
  tip->btnClose->onClick.Invoke();
  Frames(1, kDt);  // the close starts in the next frame
  ASSERT_TRUE(tip->coDelay);
  tip->btnClose->onClick.Invoke();  // during the closing half-second: nothing
  EXPECT_EQ(tip->curTime, 0);
  Frames(1, kDt);
  EXPECT_TRUE(IsOpen());
  Frames(1, kDt);
  EXPECT_FALSE(IsOpen());
  // closed, it no longer listens to its button
  tip->btnClose->onClick.Invoke();
  EXPECT_EQ(tip->curTime, 0);
}

TEST_F(TipTest, AReopenedTipCountsFromZeroAndPlaysItsAppearAnimationAgain) {
  VelaMsgTipWindow* tip = VelaMsgTipWindow::Instance();
  tip->ShowNoAdTip();
  Frames(8, kDt);
  ASSERT_FALSE(IsOpen());
  tip->ShowNoAdTip();
  EXPECT_EQ(tip->curTime, 0);
  EXPECT_TRUE(tip->m_anim->IsInState("Appear"));
  EXPECT_FALSE(tip->m_anim->IsTriggerSet("Close"));
  Frames(5, kDt);
  EXPECT_TRUE(IsOpen());
  EXPECT_FALSE(tip->coDelay);
}

TEST_F(TipTest, AReopenDuringTheClosingHalfSecondCancelsThePendingClose) {
  VelaMsgTipWindow* tip = VelaMsgTipWindow::Instance();
  tip->ShowNoAdTip();
  Frames(6, kDt);
  ASSERT_TRUE(tip->coDelay);
  // a state switch closes it (group 0) and something shows it again at once
  WindowMgr::Instance().CloseGroupWindow(0);
  tip->ShowNoAdTip();
  EXPECT_FALSE(tip->coDelay);
  Frames(3, kDt);
  EXPECT_TRUE(IsOpen());  // the cancelled close did not shut the new showing
}

TEST_F(TipTest, ATipDestroyedWhileClosingIsLeftAlone) {
  VelaMsgTipWindow* tip = VelaMsgTipWindow::Instance();
  tip->ShowNoAdTip();
  Frames(6, kDt);
  ASSERT_TRUE(tip->coDelay);
  engine::GameObject::Destroy(&tip->gameObject());
  engine::LogCapture log;
  Frames(3, kDt);
  EXPECT_EQ(log.CountOf(engine::LogLevel::Error), 0u);
  EXPECT_NE(CoDelegator::InstanceIfExists(), nullptr);
}

}  // namespace
}  // namespace pegstorm::uitest
