// Money (write-through, the tutorial's forward and backward tests) and the advertisement timers
// (offer cool-downs, the flying offer, the double-speed boost, the money reward).

#include <cmath>
#include <ostream>
#include <set>

#include "pinball/model/pinball_info.h"
#include "tests/pinball/model/model_fixture.h"

namespace pegstorm::testing {
namespace {

// Changes the balance or runs the advertisement clocks, then checks the tutorial step, the stored
// values and the messages that result. Every test gets a board on the shipped tables and an empty
// message log. The money tests set a tutorial step first, because the same gain or payment has a
// different effect at each step. The timer tests mostly use frames of one second, so a frame count
// reads as elapsed seconds. Offers and boosts are started or taken through AdMgr, whose flags and
// messages show when a clock ran out.
class MoneyTest : public ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    UseShippedTables();
    Build();
    Msgs().Clear();
  }
};

TEST_F(MoneyTest, EveryChangeIsStoredAndAnnounced) {
  Money().AddMoney(12.5f);
  Money().MinusMoney(2.25f);
  // 12.5, 2.25 and 10.25 are exact in binary, so plain equality is enough.
  EXPECT_EQ(Money().Money(), 10.25f);
  EXPECT_EQ(Save().GetFloat("Money", 0), 10.25f);
  // The payload is the new balance and not the amount added or taken.
  EXPECT_EQ(Msgs().Args(SendType::MoneyChange),
            (std::vector<std::vector<std::string>>{{"12.5"}, {"10.25"}}));
  Restart();
  EXPECT_EQ(Money().Money(), 10.25f);
  EXPECT_EQ(Msgs().Count(SendType::MoneyChange), 0) << "Init reads without a message";
}

struct ForwardCase {
  TutorialType step;
  float threshold;  // the least money that moves the step on
};
void PrintTo(const ForwardCase& c, std::ostream* os) {
  *os << EnumName(c.step);
}

class ForwardTest : public MoneyTest, public ::testing::WithParamInterface<ForwardCase> {};
TEST_P(ForwardTest, GainReachingThePriceMovesTheTutorialOn) {
  // With no pillar bought the price is 0. One purchase makes it the 10 that the case expects.
  if (GetParam().step == TutorialType::IdleBuyPillarsTwo) Board().SetBuyPollCount(1);
  SetStep(GetParam().step);
  const float t = GetParam().threshold;
  // The largest float below the threshold shows that the comparison has no slack.
  Money().AddMoney(std::nextafter(t, 0.0f));
  EXPECT_EQ(Step(), static_cast<int>(GetParam().step)) << "just short";
  // Starting again from 0 makes the next gain land exactly on the threshold, with no rounding from
  // the earlier sum.
  Money().SetMoney(0);
  Msgs().Clear();
  Money().AddMoney(t);
  EXPECT_EQ(Step(), static_cast<int>(GetParam().step) + 1);
  EXPECT_EQ(Msgs().Types(), (std::vector<SendType>{SendType::MoneyChange, SendType::NextTutorial,
                                                   SendType::TutorialChange}));
}
// Most thresholds are the board's own prices: 10 for the second pillar, 50 for the second square,
// 76 for the first slot and about 49.91 for the cheapest upgrade. A change to a price curve has to
// be carried over here.
INSTANTIATE_TEST_SUITE_P(Thresholds, ForwardTest,
                         ::testing::Values(ForwardCase{TutorialType::IdleBuyPillarsTwo, 10},
                                           ForwardCase{TutorialType::IdleMoneyBuyEventBox, 50},
                                           ForwardCase{TutorialType::IdleMoneyBuyPill, 76},
                                           ForwardCase{TutorialType::IdleMoneyBuyUpdata,
                                                       33.273f * std::pow(2.7182817f, 0.4055f)},
                                           ForwardCase{TutorialType::IdleMoneyBuyFloor,
                                                       900}));  // floor 3

TEST_F(MoneyTest, SmallGainBelowThePillarPriceDoesNotMoveTheTutorial) {
  Board().SetBuyPollCount(1);
  SetStep(TutorialType::IdleBuyPillarsTwo);
  Money().SetMoney(8);
  Money().AddMoney(1);
  EXPECT_EQ(Step(), 2);
  // The balance decides, not the gain: 9 + 3 = 12 covers the price of 10, although 3 alone does
  // not.
  Money().AddMoney(3);
  EXPECT_EQ(Step(), 3);
}

TEST_F(MoneyTest, SpendingBelowTheSquarePriceSendsTheTutorialBack) {
  SetStep(TutorialType::BuyNewEventBox);
  Board().SetBuyPollCount(1);
  Money().SetMoney(55);
  Board().BuyPill(false);  // 10 spent: 45 < 50
  EXPECT_EQ(Step(), 6);
  EXPECT_EQ(Msgs().Count(SendType::BackTutorial), 1);
  // unlocking square 2 itself moves on first, so it does not fall back
  SetStep(TutorialType::BuyNewEventBox);
  // Exactly the price, so the balance drops to 0, far below the 250 the next square costs. The
  // step must have moved on before the payment is judged.
  Money().SetMoney(50);
  Msgs().Clear();
  Board().GetEventSquare(2)->UnlockEventSquare();
  EXPECT_EQ(Step(), 8);
  EXPECT_EQ(Msgs().Count(SendType::BackTutorial), 0);
}

TEST_F(MoneyTest, PillarBoughtAtStepThreeMovesOnBeforePaying) {
  Board().SetBuyPollCount(1);
  SetStep(TutorialType::BuyPillarsTwo);
  // The purchase empties the balance while the next pillar again costs 10. Paying before moving on
  // would leave step 3 short of money.
  Money().SetMoney(10);
  Board().BuyPill(false);
  EXPECT_EQ(Step(), 4);
  EXPECT_EQ(Msgs().Count(SendType::BackTutorial), 0);
}

TEST_F(MoneyTest, SpendingAtTheUpgradeStepSendsItBackWhenNoUpgradeIsAffordable) {
  SetStep(TutorialType::BuyUpdataOne);
  Money().SetMoney(60);
  Money().MinusMoney(20);  // 40 < ~49.9, the cheapest
  EXPECT_EQ(Step(), 10);
}

// ---------------------------------------------------------------- timers

class TimerTest : public MoneyTest {
 protected:
  AdMgr& Ad() { return AdMgr::Instance(); }
};

TEST_F(TimerTest, FloorCoolDownBringsTheOfferBackOnTheSixtiethFrame) {
  Ad().RefReshCountdownADUnlockFloor();
  // Checks each frame, so an offer that returns early stops the test at the frame in question.
  for (int f = 1; f <= 59; ++f) {
    Step(1.0f);
    ASSERT_FALSE(Ad().isShowAdUnlockFloor) << f;
  }
  Step(1.0f);
  EXPECT_TRUE(Ad().isShowAdUnlockFloor);
  Step(1.0f, 5);
  // One message in total: neither starting the cool-down nor the frames after its end send
  // another.
  EXPECT_EQ(Msgs().Count(SendType::AdUnlockFloorChange), 1);
}

TEST_F(TimerTest, PillarAndBallCoolDownsRunThirtySeconds) {
  Ad().RefReshCountdownADCreactPill();
  Ad().RefReshCountdownADCreactBall();
  Step(1.0f, 29);
  EXPECT_FALSE(Ad().isShowAdCreactPill);
  Step(1.0f);
  EXPECT_TRUE(Ad().isShowAdCreactPill);
  EXPECT_TRUE(Ad().isShowAdCreactBall);
  EXPECT_EQ(Msgs().Count(SendType::AdUnlockCreactPillChange), 1);
  EXPECT_EQ(Msgs().Count(SendType::AdUnlockCreactBallChange), 1);
}

TEST_F(TimerTest, FlyingOfferAfterSixtySecondsAndNoneUntilItIsTaken) {
  Step(1.0f, 59);
  EXPECT_EQ(Msgs().Count(SendType::ShowFlyAD), 0);
  Step(1.0f);
  EXPECT_EQ(Msgs().Count(SendType::ShowFlyAD), 1);
  EXPECT_TRUE(log.ContainsText("出现飞行广告时间60"));
  // Time enough for three more offers if a pending one did not hold them back.
  Step(1.0f, 200);
  EXPECT_EQ(Msgs().Count(SendType::ShowFlyAD), 1) << "at most one offer pending";
  Ad().RefReshAdTime();
  Step(1.0f, 60);
  EXPECT_EQ(Msgs().Count(SendType::ShowFlyAD), 2);
}

TEST_F(TimerTest, FlyingOfferIsBothKindsAndAlwaysMoneyWhileTheBoostRuns) {
  std::set<std::string> kinds;
  // The fixture seeds the random source, so these forty draws are the same on each run.
  for (int i = 0; i < 40; ++i) {
    Step(60.0f);
    kinds.insert(Msgs().Args(SendType::ShowFlyAD).back()[0]);
    Ad().RefReshAdTime();
  }
  EXPECT_EQ(kinds, (std::set<std::string>{"Coin", "DoubleSpeed"}));
  Msgs().Clear();
  for (int i = 0; i < 20; ++i) {
    // The boost lasts 180 s and each round takes 60, so restarting it here keeps it on for all
    // twenty draws.
    Ad().StartDoubleCreactBallSpeed();
    Step(60.0f);
    Ad().RefReshAdTime();
  }
  for (const auto& a : Msgs().Args(SendType::ShowFlyAD)) EXPECT_EQ(a[0], "Coin");
}

TEST_F(TimerTest, BoostEndsInTheFrameThatReachesOneHundredEightySecondsAndReportsIt) {
  Ad().StartDoubleCreactBallSpeed();
  Step(1.0f, 179);
  EXPECT_TRUE(Ad().isDoubleCreactBallSpeed);
  EXPECT_EQ(Msgs().Count(SendType::DoubleSpeedTimeChang), 179);
  Step(1.0f);
  EXPECT_FALSE(Ad().isDoubleCreactBallSpeed);
  EXPECT_EQ(Msgs().Count(SendType::DoubleSpeedTimeChang), 180) << "the last frame reports too";
  Step(1.0f);
  EXPECT_EQ(Msgs().Count(SendType::DoubleSpeedTimeChang), 180);
  // restarting while active starts again at 0
  Ad().StartDoubleCreactBallSpeed();
  Step(1.0f, 100);
  Ad().StartDoubleCreactBallSpeed();
  EXPECT_EQ(Ad().curDoubleSpeedCreactBallTime, 0);
}

TEST_F(TimerTest, MoneyRewardIsSixtyTimesOnePlusTheSumOfPillarLevels) {
  EXPECT_EQ(Ad().GetCurrenLevelADMoney(), 60);
  Board().GetFloor(1)->GetPill(1)->SetPillLevel(3);
  Board().GetFloor(1)->GetPill(2)->SetPillLevel(2);
  Board().GetFloor(2)->GetPill(1)->SetPillLevel(1);
  // 60 x (1 + 3 + 2 + 1) = 420, summed over both floors.
  EXPECT_EQ(Ad().GetCurrenLevelADMoney(), 420);
  // A 60 s frame brings up a flying offer first. Taking the reward then leaves the offer clock at
  // 0.
  Step(60.0f);
  Ad().GetAdMoney();
  EXPECT_EQ(Money().Money(), 420);
  EXPECT_EQ(Ad().adFlyTime, 0);
}

TEST_F(TimerTest, MoneyRewardDoesNotWrapOnHugeEditedLevels) {
  // The setter stores such a level as it is. Three of them sum to 6,000,000,000, past a 32-bit
  // int, so the sum and the product need 64 bits before the conversion to float.
  for (int p = 1; p <= 3; ++p) Board().GetFloor(1)->GetPill(p)->SetPillLevel(2000000000);
  EXPECT_EQ(Ad().GetCurrenLevelADMoney(), static_cast<float>(60LL * 6000000001LL));
}

}  // namespace
}  // namespace pegstorm::testing
