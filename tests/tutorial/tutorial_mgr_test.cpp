// Tutorial progression: the moves through NextTutorial / BackTutorial, what each move announces,
// the stored step across a restart, the gates and the rewrite at quit.
#include "tutorial/tutorial_mgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/debug.h"
#include "engine/store/store.h"
#include "framework/send.h"
#include "framework/singleton.h"
#include "tests/support/temp_store.h"
#include "tutorial/tutorial_type.h"

namespace pegstorm {
namespace {

constexpr const char* kKey = "TutorialProgressName";

// Records, in order, each TutorialChange (with the step it saw and the stored step) and each
// ShowTurorial call.
class Recorder {
 public:
  void InitMsg() {
    Send::RegisterMsg(SendType::TutorialChange,
                      BroadcastCallBack::Bind<&Recorder::OnTutorialChange>(this));
  }
  void OnTutorialChange(SendPayload objs) {
    calls.push_back("change:" + std::to_string(TutorialMgr::Instance().TutorialProgress()) +
                    " stored:" + std::to_string(engine::Store::Active().GetInt(kKey, -1)) +
                    " payload:" + std::to_string(objs.size()));
  }
  void OnShow() {
    calls.push_back("show:" + std::to_string(TutorialMgr::Instance().TutorialProgress()));
  }
  std::vector<std::string> calls;
};

class TutorialMgrTest : public ::testing::Test {
 protected:
  ~TutorialMgrTest() override { SingletonRegistry::DestroyAll(); }

  // A fresh manager on the current save, as the start-up builds it, with the recorder attached.
  TutorialMgr& Start() {
    SingletonRegistry::DestroyAll();
    TutorialMgr& t = TutorialMgr::Instance();
    t.Init();
    rec.InitMsg();
    t.SetShowTurorialHook([this] { rec.OnShow(); });
    return t;
  }
  void Restart() {
    save.Reopen();
    Start();
  }
  static void StoreStep(int step) { engine::Store::Active().SetInt(kKey, step); }

  engine::test::TempStore save;
  engine::LogCapture log;
  Recorder rec;
};

TEST_F(TutorialMgrTest, FreshInstallStartsAtTheFirstStepAndLogsItsName) {
  TutorialMgr& t = Start();
  EXPECT_EQ(t.TutorialProgress(), 1);
  EXPECT_TRUE(t.IsEqualsTutorial(TutorialType::BuyNewPillars));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "BuyNewPillars"));
  EXPECT_TRUE(rec.calls.empty()) << "Init moves nothing and shows nothing";
}

// Every forward move: stored before TutorialChange goes out (the gated parts read the new step),
// then the finger, then the new step's name in the log.
TEST_F(TutorialMgrTest, EachForwardMoveStoresAnnouncesShowsAndLogs) {
  TutorialMgr& t = Start();
  for (int step = 1; step <= 15; ++step) {
    SCOPED_TRACE(step);
    ASSERT_EQ(t.TutorialProgress(), step);
    rec.calls.clear();
    log.Clear();
    Send::SendMsg(SendType::NextTutorial);
    const std::string next = std::to_string(step + 1);
    EXPECT_EQ(t.TutorialProgress(), step + 1);
    EXPECT_EQ(engine::Store::Active().GetInt(kKey, -1), step + 1);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{
                             "change:" + next + " stored:" + next + " payload:0", "show:" + next}));
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Info, EnumName(static_cast<TutorialType>(step + 1))));
  }
  EXPECT_TRUE(t.IsEqualsTutorial(TutorialType::End));
}

// Back moves come only from steps 3, 5, 7, 9, 11 and 15.
TEST_F(TutorialMgrTest, EachBackMoveStoresAnnouncesShowsAndLogs) {
  for (int step : {3, 5, 7, 9, 11, 15}) {
    SCOPED_TRACE(step);
    StoreStep(step);
    TutorialMgr& t = Start();
    rec.calls.clear();
    log.Clear();
    Send::SendMsg(SendType::BackTutorial);
    const std::string prev = std::to_string(step - 1);
    EXPECT_EQ(t.TutorialProgress(), step - 1);
    EXPECT_EQ(engine::Store::Active().GetInt(kKey, -1), step - 1);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{
                             "change:" + prev + " stored:" + prev + " payload:0", "show:" + prev}));
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Info, EnumName(static_cast<TutorialType>(step - 1))));
  }
}

TEST_F(TutorialMgrTest, StepSurvivesARestart) {
  Start();
  for (int i = 0; i < 6; ++i) Send::SendMsg(SendType::NextTutorial);
  Send::SendMsg(SendType::BackTutorial);
  ASSERT_EQ(TutorialMgr::Instance().TutorialProgress(), 6);
  Restart();
  EXPECT_EQ(TutorialMgr::Instance().TutorialProgress(), 6);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "IdleMoneyBuyEventBox"));
  // The rebuilt manager listens again: one message, one step.
  Send::SendMsg(SendType::NextTutorial);
  EXPECT_EQ(TutorialMgr::Instance().TutorialProgress(), 7);
}

TEST_F(TutorialMgrTest, RegisteringTwiceStillMovesOneStepPerMessage) {
  TutorialMgr& t = Start();
  t.InitMsg();
  t.Init();
  Send::SendMsg(SendType::NextTutorial);
  EXPECT_EQ(t.TutorialProgress(), 2);
  t.ClearMsg();
  Send::SendMsg(SendType::NextTutorial);
  Send::SendMsg(SendType::BackTutorial);
  EXPECT_EQ(t.TutorialProgress(), 2) << "after ClearMsg the messages move nothing";
}

struct GateCase {
  int step;
  TutorialType type;
  bool exceed, equals, less;
};

TEST_F(TutorialMgrTest, GatesCompareTheCurrentStep) {
  const GateCase cases[] = {
      {1, TutorialType::BuyNewPillars, true, true, false},
      {1, TutorialType::IdleBuyPillarsTwo, false, false, true},
      {9, TutorialType::BuyNewPill, true, true, false},
      {8, TutorialType::BuyNewPill, false, false, true},
      {10, TutorialType::BuyNewPill, true, false, false},
      {14, TutorialType::IdleMoneyBuyFloor, true, true, false},
      {15, TutorialType::IdleMoneyBuyFloor, true, false, false},
      {16, TutorialType::End, true, true, false},
      {16, TutorialType::BuyNewPillars, true, false, false},
  };
  for (const GateCase& c : cases) {
    SCOPED_TRACE(c.step);
    StoreStep(c.step);
    TutorialMgr& t = Start();
    EXPECT_EQ(t.IsExceedTutorial(c.type), c.exceed) << EnumName(c.type);
    EXPECT_EQ(t.IsEqualsTutorial(c.type), c.equals) << EnumName(c.type);
    EXPECT_EQ(t.IsLessTutorial(c.type), c.less) << EnumName(c.type);
  }
}

// At End every gated part is visible: every step's "at or past" gate is open.
TEST_F(TutorialMgrTest, AtEndEveryGateIsOpen) {
  StoreStep(16);
  TutorialMgr& t = Start();
  for (int v = 1; v <= 16; ++v) {
    EXPECT_TRUE(t.IsExceedTutorial(static_cast<TutorialType>(v))) << v;
    EXPECT_FALSE(t.IsLessTutorial(static_cast<TutorialType>(v))) << v;
  }
}

// The quit rewrite, for every step, as the next start reads it.
TEST_F(TutorialMgrTest, QuitRewritesUnresumableStepsForTheNextStart) {
  const int expected[17] = {0, 1, 2, 3, 11, 11, 6, 7, 8, 8, 10, 11, 8, 8, 14, 14, 16};
  for (int step = 1; step <= 16; ++step) {
    SCOPED_TRACE(step);
    StoreStep(step);
    TutorialMgr& t = Start();
    rec.calls.clear();
    t.ExitGame();
    EXPECT_TRUE(rec.calls.empty()) << "quitting announces nothing";
    Restart();
    EXPECT_EQ(TutorialMgr::Instance().TutorialProgress(), expected[step]);
  }
}

TEST_F(TutorialMgrTest, QuittingAtDragRestartsAtUpgradeAndAtCloseRestartsAtSlotWait) {
  StoreStep(5);
  Start().ExitGame();
  Restart();
  EXPECT_TRUE(TutorialMgr::Instance().IsEqualsTutorial(TutorialType::BuyUpdataOne));
  StoreStep(13);
  Start().ExitGame();
  Restart();
  EXPECT_TRUE(TutorialMgr::Instance().IsEqualsTutorial(TutorialType::IdleMoneyBuyPill));
}

// A step a player edited out of range must not leave the tutorial stuck before step 1 or past
// End (where no message would ever move it back into range).
TEST_F(TutorialMgrTest, EditedStepOutOfRangeStartsAtTheFirstStepWithAWarning) {
  for (int stored : {0, -3, 17, 1000}) {
    SCOPED_TRACE(stored);
    StoreStep(stored);
    log.Clear();
    EXPECT_EQ(Start().TutorialProgress(), 1);
    EXPECT_EQ(log.CountOf(engine::LogLevel::Warning), 1u);
  }
  engine::Store::Active().SetString(kKey, "7");
  EXPECT_EQ(Start().TutorialProgress(), 1) << "a key of another kind reads as the default";
}

TEST_F(TutorialMgrTest, WithoutAFingerHookMovesStillWork) {
  TutorialMgr& t = Start();
  t.SetShowTurorialHook(nullptr);
  t.ShowTurorial();
  Send::SendMsg(SendType::NextTutorial);
  EXPECT_EQ(t.TutorialProgress(), 2);
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"change:2 stored:2 payload:0"}));
}

TEST(TutorialTypeTest, NamesRoundTripIgnoringCase) {
  for (int v = 1; v <= 16; ++v) {
    const auto type = static_cast<TutorialType>(v);
    TutorialType back{};
    ASSERT_FALSE(EnumName(type).empty()) << v;
    EXPECT_TRUE(EnumParse(EnumName(type), back));
    EXPECT_EQ(back, type);
  }
  TutorialType out = TutorialType::End;
  EXPECT_TRUE(EnumParse("idlemoneybuyupdata", out));
  EXPECT_EQ(out, TutorialType::IdleMoneyBuyUpdata);
  EXPECT_FALSE(EnumParse("Start", out));
  EXPECT_EQ(out, TutorialType::IdleMoneyBuyUpdata);
  EXPECT_EQ(EnumName(static_cast<TutorialType>(0)), "");
  EXPECT_EQ(EnumName(static_cast<TutorialType>(17)), "");
}

}  // namespace
}  // namespace pegstorm
