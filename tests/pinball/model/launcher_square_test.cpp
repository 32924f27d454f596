// Launchers' ball clocks and bursts, their unlock; event squares' prices, show rule, unlock and
// current multiplier.

#include <ostream>

#include "battle/player_mgr.h"
#include "pinball/model/pinball_info.h"
#include "tests/pinball/model/model_fixture.h"

namespace pegstorm::testing {
namespace {

// Steps the built model frame by frame and reads the outcome from recorded messages, the save and
// public fields. Each test starts from a board built on the shipped tables with the message log
// emptied, so message counts begin at zero. Ball releases are not read from the launcher: the
// helpers count CreactBall messages before and after a frame and turn the difference into frame
// numbers or times. Clearing the messages between two counts would therefore break them. The
// square tests reuse this setup and set money, tutorial step or hero state before asking for
// prices and multipliers.
class LauncherTest : public ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    UseShippedTables();
    Build();
    Msgs().Clear();
  }
  // Frame numbers (from 1) in which launcher `index` released a ball, over `frames` frames.
  std::vector<int> BallFrames(int index, float dt, int frames) {
    std::vector<int> out;
    for (int f = 1; f <= frames; ++f) {
      const int before = CountBalls(index);
      Step(dt);
      // A frame that releases two balls is listed twice, so the result holds one entry per ball.
      for (int n = CountBalls(index) - before; n > 0; --n) out.push_back(f);
    }
    return out;
  }
  // Game time (frame count x dt) at which launcher `index` released each ball.
  std::vector<float> BallTimes(int index, float dt, int frames) {
    std::vector<float> out;
    for (int f : BallFrames(index, dt, frames)) out.push_back(static_cast<float>(f) * dt);
    return out;
  }
  int CountBalls(int index) {
    int n = 0;
    // A message counts when its whole payload is the launcher number as text.
    for (const auto& a : Msgs().Args(SendType::CreactBall))
      n += a == std::vector<std::string>{engine::Format("{0}", index)} ? 1 : 0;
    return n;
  }
};

// Frames of 1/64 s add up exactly in float.
constexpr float kFrame = 1.0f / 64;

// Game time at which each ball left, no earlier than expected and at most one frame later.
void ExpectTimes(const std::vector<float>& got, std::vector<float> want, float frame) {
  // The loop indexes `want` by positions of `got`, so a size mismatch has to end the function
  // here.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i], want[i], frame + 1e-4f) << "ball " << i;
    EXPECT_GE(got[i] + 1e-4f, want[i]) << "ball " << i << " early";
  }
}

TEST_F(LauncherTest, OneExtraBallGivesBurstsOfTwoPointOneSecondApartEveryFourPointTwoSeconds) {
  Board().SetBuyExtraBallCount(1);
  Board().GetMouth(1)->RefreshCrecatBallCount();
  // bursts of 2 at 4.0 and 4.1; the clock restarted at -0.2, so the next burst 4.2 s later
  ExpectTimes(BallTimes(1, kFrame, 810), {4.0f, 4.1f, 8.2f, 8.3f, 12.4f, 12.5f}, kFrame);
  EXPECT_EQ(CountBalls(2), 0) << "a locked launcher's clock does not run";
}

TEST_F(LauncherTest, OneBallPerBurstEveryFourPointOneSeconds) {
  // One ball restarts the clock at -0.1, so the second leaves at 4.0 + 4.1 = 8.1. The 530 frames
  // cover 8.28 s, short of a third at 12.2.
  ExpectTimes(BallTimes(1, kFrame, 530), {4.0f, 8.1f}, kFrame);
}

TEST_F(LauncherTest, ALongFrameReleasesOneBurstAndDropsTheRest) {
  // Ten seconds span the releases at 4.0 and 8.1, yet one ball leaves and the surplus time is
  // discarded.
  Step(10.0f);
  EXPECT_EQ(CountBalls(1), 1);
  EXPECT_FLOAT_EQ(Board().GetMouth(1)->curCreactBallTime, -0.1f);
}

TEST_F(LauncherTest, DoubleSpeedHalvesTheIntervalButNotTheBurstSpacing) {
  Board().SetBuyExtraBallCount(2);
  Board().GetMouth(1)->RefreshCrecatBallCount();
  AdMgr::Instance().StartDoubleCreactBallSpeed();
  // 0.1 s frames count 0.2 s: the clock reaches 4.0 in frame 20; the burst of three is still
  // 0.1 s apart (frames 20, 21, 22); clock restarted at -0.3, next burst after 4.3 / 0.2 frames
  EXPECT_EQ(BallFrames(1, 0.1f, 44), (std::vector<int>{20, 21, 22, 42, 43, 44}));
}

TEST_F(LauncherTest, SpeedUpgradeShortensTheInterval) {
  // Ten upgrades take 0.1 s each off the 4.0 s interval. At 0.5 s a frame, 3.1 s needs 6.2 frames,
  // hence 7, and 6 + 7 = 13.
  Board().SetBuyUpCreactBallSpeedCount(10);
  EXPECT_EQ(BallFrames(1, 0.5f, 13), (std::vector<int>{6, 13}));  // 3.0 s, then 3.1 s
}

struct BurstCase {
  int extra;
  int counts[3];
};
void PrintTo(const BurstCase& c, std::ostream* os) {
  *os << "extra " << c.extra;
}

class BurstSizeTest : public LauncherTest, public ::testing::WithParamInterface<BurstCase> {};
// A launcher fires one ball plus up to seven extras before the next launcher gets a share. With 10
// extras that is 1 + 7, 1 + 3 and 1. Launchers 2 and 3 are still locked here, so the split does
// not depend on the unlock state.
TEST_P(BurstSizeTest, FillsTheLaunchersInTurn) {
  Board().SetBuyExtraBallCount(GetParam().extra);
  for (int i = 1; i <= 3; ++i) {
    Board().GetMouth(i)->RefreshCrecatBallCount();
    EXPECT_EQ(Board().GetMouth(i)->crecatBallCount, GetParam().counts[i - 1]) << "launcher " << i;
  }
  EXPECT_TRUE(log.ContainsText(engine::Format("2_{0}", GetParam().counts[1])));
}
INSTANTIATE_TEST_SUITE_P(Bursts, BurstSizeTest,
                         ::testing::Values(BurstCase{0, {1, 1, 1}}, BurstCase{7, {8, 1, 1}},
                                           BurstCase{10, {8, 4, 1}}, BurstCase{14, {8, 8, 1}},
                                           BurstCase{21, {8, 8, 8}}));

TEST_F(LauncherTest, UnlockForMoneyStartsTheClockNextFrame) {
  PinballMouthInfo* m = Board().GetMouth(2);
  EXPECT_FLOAT_EQ(m->unlockMoney, 4000) << "the shipped 4 x 1000 ^ 1";
  Money().SetMoney(3999);
  m->UnlockMouth();
  EXPECT_FALSE(m->IsUnlock());
  Money().SetMoney(4000);
  // Drops what the attempts so far sent, leaving just the purchase in the list checked below.
  Msgs().Clear();
  m->UnlockMouth();
  EXPECT_TRUE(m->IsUnlock());
  EXPECT_EQ(Save().GetInt("2_SaveMouthUnlockName", 0), 1);
  EXPECT_EQ(Money().Money(), 0);
  EXPECT_EQ(Msgs().Types({SendType::TutorialChange}),
            (std::vector<SendType>{SendType::MoneyChange, SendType::UnlockMouth}));
  EXPECT_EQ(Msgs().Args(SendType::UnlockMouth)[0], std::vector<std::string>{"2"});
  Step(0.5f);
  EXPECT_FLOAT_EQ(m->curCreactBallTime, 0.5f);
}

TEST_F(LauncherTest, FreeLauncherRowIsUnlockedOnFirstStart) {
  EXPECT_TRUE(Board().GetMouth(1)->IsUnlock());   // price 0
  EXPECT_FALSE(Board().GetMouth(3)->IsUnlock());  // positive price
}

TEST_F(LauncherTest, PendingBallsFireEvenAfterTheBoostEnds) {
  Board().SetBuyExtraBallCount(7);
  Board().GetMouth(1)->RefreshCrecatBallCount();
  // One long frame releases the first of eight balls. The other seven follow 0.1 s apart, so seven
  // short frames empty the burst.
  Step(4.0f);
  EXPECT_EQ(CountBalls(1), 1);
  Step(0.1f, 7);
  EXPECT_EQ(CountBalls(1), 8);
}

// ---------------------------------------------------------------- event squares

class SquareTest : public LauncherTest {};

TEST_F(SquareTest, PriceFollowsTheNumberAlreadyUnlocked) {
  PinballInfo& b = Board();
  const float expected[] = {50, 250, 500, 1000, 2000, 4000};
  for (int n = 1; n <= 6; ++n) {
    // Locks and unlocks directly, so exactly n squares are open. The price depends on that count
    // and not on the square asked, which is itself open from n = 2.
    for (int i = 1; i <= 6; ++i) b.GetEventSquare(i)->SetIsUnlock(i <= n);
    EXPECT_EQ(b.GetEventSquare(2)->GetUnlockMoney(), expected[n - 1]) << n;
  }
  for (int i = 1; i <= 6; ++i) b.GetEventSquare(i)->SetIsUnlock(false);
  EXPECT_EQ(b.GetEventSquare(2)->GetUnlockMoney(), 0);
}

TEST_F(SquareTest, UnlockTakesThePriceAndAnnouncesIt) {
  EventSquareInfo* sq = Board().GetEventSquare(3);
  Money().SetMoney(49);
  sq->UnlockEventSquare();
  EXPECT_FALSE(sq->IsUnlock());
  Money().SetMoney(60);
  Msgs().Clear();
  sq->UnlockEventSquare();
  EXPECT_TRUE(sq->IsUnlock());
  EXPECT_EQ(Save().GetInt("SaveEventSquareUnlock_3", 0), 1);
  EXPECT_EQ(Money().Money(), 10);
  EXPECT_EQ(Msgs().Types({SendType::TutorialChange}),
            (std::vector<SendType>{SendType::MoneyChange, SendType::UnlockEventSquare}));
  // Squares 1 and 3 are now open, so the price for a second paid square applies.
  EXPECT_EQ(Board().GetEventSquare(2)->GetUnlockMoney(), 250);
}

TEST_F(SquareTest, ShowRuleWaitsForTheTutorialAndForFiveSquaresBeyondTheFifth) {
  PinballInfo& b = Board();
  SetStep(TutorialType::IdleMoneyBuyEventBox);
  EXPECT_FALSE(b.GetEventSquare(2)->IsShowUnlock()) << "before step 7";
  SetStep(TutorialType::BuyNewEventBox);
  // Squares up to the fifth appear with this tutorial step, while the sixth also waits for five
  // unlocked ones.
  EXPECT_TRUE(b.GetEventSquare(5)->IsShowUnlock());
  EXPECT_FALSE(b.GetEventSquare(6)->IsShowUnlock());
  for (int i = 1; i <= 5; ++i) b.GetEventSquare(i)->SetIsUnlock(true);
  EXPECT_TRUE(b.GetEventSquare(6)->IsShowUnlock());
}

TEST_F(SquareTest, DeadHeroMultipliesTheSquaresByTen) {
  // the shipped square 2 has base 2
  EventSquareInfo* sq = Board().GetEventSquare(2);
  ASSERT_EQ(sq->baisMul, 2.0f);
  Board().SetBuyUpEventSquareCount(4);
  // Four upgrades add 0.5 each to the base: 2 + 2 = 4. Death multiplies that sum, giving 40.
  EXPECT_FLOAT_EQ(sq->GetCurrentEventSquareMul(), 4.0f);
  Hero().Hit(1e6f);
  ASSERT_TRUE(Hero().PlayerIsDie());
  EXPECT_FLOAT_EQ(sq->GetCurrentEventSquareMul(), 40.0f);
  Hero().Heart(Hero().hp);
  EXPECT_FLOAT_EQ(sq->GetCurrentEventSquareMul(), 4.0f);
}

}  // namespace
}  // namespace pegstorm::testing
