// The board model: construction from the tables and the save, counts and searches, purchases and
// upgrades with their price curves, and the faults a real save or table can provoke.

#include <cmath>
#include <limits>
#include <ostream>

#include "pinball/model/pinball_info.h"
#include "tests/pinball/model/model_fixture.h"

namespace pegstorm::testing {
namespace {

// Builds the board from tables and a save, acts on it through purchases or setters, and compares
// the resulting fields, stored keys, messages and log lines. Anything a test puts in the save or
// in its own tables has to be there before Build(), because the board reads both while it is
// constructed. The setters place a counter directly at the level of interest, and the buying
// methods then go through price, payment and announcement. An infinite price stands for something
// that cannot be bought, which is why this constant appears among the expected prices.
constexpr float kInf = std::numeric_limits<float>::infinity();

class BoardTest : public ModelFixture {
 protected:
  // Called by each test and not from SetUp(), so that a test can first write save values or tables
  // of its own.
  void BuildShipped() {
    UseShippedTables();
    Build();
  }
  // Replaces the balance, so a test can also lower it.
  void GiveMoney(float m) { Money().SetMoney(m); }
};

// ---------------------------------------------------------------- construction

TEST_F(BoardTest, FirstStartUnlocksTheFreeFloorsTheirDefaultSlotsAndLauncherAndSquareOne) {
  BuildShipped();
  PinballInfo& b = Board();
  EXPECT_EQ(b.FloorInfoDic.size(), 9u);
  EXPECT_EQ(b.PinballMouthInfoDic.size(), 3u);
  EXPECT_EQ(b.EventSquareInfoDic.size(), 6u);
  EXPECT_TRUE(b.GetFloor(1)->IsUnlock());
  EXPECT_TRUE(b.GetFloor(2)->IsUnlock());
  EXPECT_FALSE(b.GetFloor(3)->IsUnlock());  // 400: any positive price locks
  EXPECT_EQ(b.unlockFloorCount, 2);
  // Floor 1 has five slots with the first three open, floor 2 has four with the first two open.
  const bool f1[] = {true, true, true, false, false};
  for (int p = 1; p <= 5; ++p) EXPECT_EQ(b.GetFloor(1)->GetPill(p)->IsUnlock(), f1[p - 1]) << p;
  const bool f2[] = {true, true, false, false};
  for (int p = 1; p <= 4; ++p) EXPECT_EQ(b.GetFloor(2)->GetPill(p)->IsUnlock(), f2[p - 1]) << p;
  // A locked floor keeps its slots locked too.
  EXPECT_FALSE(b.GetFloor(3)->GetPill(1)->IsUnlock());
  EXPECT_TRUE(b.GetMouth(1)->IsUnlock());
  EXPECT_FALSE(b.GetMouth(2)->IsUnlock());
  EXPECT_TRUE(b.GetEventSquare(1)->IsUnlock());
  EXPECT_FALSE(b.GetEventSquare(2)->IsUnlock());
  // "UnlockFloor" once per free floor, and the report flags cleared
  EXPECT_EQ(SDKBundle::RecordedIds(), (std::vector<std::string>{"UnlockFloor:1", "UnlockFloor:2"}));
  // The fallback of 1 differs from the expected 0, so a missing key would fail the check.
  EXPECT_EQ(Save().GetInt("FlooorEvent1", 1), 0);
  EXPECT_EQ(Save().GetInt("FlooorEvent2", 1), 0);
  EXPECT_TRUE(Save().HasKey("FlooorEvent1"));
  // Empties the record so that anything found after the restart was reported by the restart
  // itself. The stored zeros are what keep the two floors from being reported again.
  SDKBundle::ClearRecordedEvents();
  Restart();
  EXPECT_TRUE(SDKBundle::RecordedIds().empty()) << "reported again after a restart";
}

// These strings are the save format. A changed spelling, even of "SavePillUnloc", would leave the
// values in existing saves unread.
TEST_F(BoardTest, KeysUseTheirFormatsAndTheLauncherKeyPutsTheNumberFirst) {
  BuildShipped();
  EXPECT_EQ(Board().GetFloor(3)->GetSaveUnlockFloorName(), "SaveUnlockFloor_3");
  EXPECT_EQ(Board().GetFloor(3)->GetPill(2)->GetSavePillLevelName(), "SavePillLevel_3_2");
  EXPECT_EQ(Board().GetFloor(3)->GetPill(2)->GetSavePillUnlockName(), "SavePillUnloc_3_2");
  EXPECT_EQ(Board().GetMouth(2)->GetSaveMouthUnlockName(), "2_SaveMouthUnlockName");
  EXPECT_EQ(Board().GetEventSquare(2)->GetSaveIsUnlockEventSquareName(), "SaveEventSquareUnlock_2");
}

struct FloorCountCase {
  std::vector<int> unlocked;  // floors stored as unlocked (the others stored locked)
  int expected;
};
// GoogleTest calls this to show the parameter of a failing case.
void PrintTo(const FloorCountCase& c, std::ostream* os) {
  *os << "unlocked";
  for (int f : c.unlocked) *os << " " << f;
  *os << " -> " << c.expected;
}

class FloorCountTest : public BoardTest, public ::testing::WithParamInterface<FloorCountCase> {};

TEST_P(FloorCountTest, CountsTheLeadingUnlockedFloors) {
  // Every floor gets an explicit 0 first. Without a stored value the free floors 1 and 2 would
  // open by themselves and the case with no unlocked floor could not expect 0.
  for (int f = 1; f <= 9; ++f) Save().SetInt(engine::Format("SaveUnlockFloor_{0}", f), 0);
  for (int f : GetParam().unlocked) Save().SetInt(engine::Format("SaveUnlockFloor_{0}", f), 1);
  BuildShipped();
  EXPECT_EQ(Board().unlockFloorCount, GetParam().expected);
  // The floor after the leading run is the last one shown. For {1, 3} the run ends at floor 1, so
  // floor 2 is shown and floor 3 is not, although it is stored as unlocked.
  const int shown = GetParam().expected + 1;
  // With all nine floors unlocked there is no tenth, so the check falls back to floor 9.
  EXPECT_TRUE(Board().GetFloor(std::min(shown, 9))->IsShowFloor());
  if (shown + 1 <= 9) {
    EXPECT_FALSE(Board().GetFloor(shown + 1)->IsShowFloor());
  }
}

INSTANTIATE_TEST_SUITE_P(Floors, FloorCountTest,
                         ::testing::Values(FloorCountCase{{1, 2, 3, 4, 5, 6, 7, 8, 9}, 9},
                                           FloorCountCase{{}, 0}, FloorCountCase{{2, 3}, 0},
                                           FloorCountCase{{1, 3}, 1}, FloorCountCase{{1, 2}, 2}));

TEST_F(BoardTest, SpareSlotIsTheFirstEmptyUnlockedSlotInTableOrder) {
  BuildShipped();
  PinballInfo& b = Board();
  PillInfo* first = b.GetSparePill();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(b.lastSceleResults);
  EXPECT_EQ(first, b.GetFloor(1)->GetPill(1));
  // fill floor 1's three slots: the next is floor 2's slot 1
  for (int p = 1; p <= 3; ++p) b.GetFloor(1)->GetPill(p)->SetPillLevel(1);
  EXPECT_EQ(b.GetSparePill(), b.GetFloor(2)->GetPill(1));
  b.GetFloor(2)->GetPill(1)->SetPillLevel(1);
  b.GetFloor(2)->GetPill(2)->SetPillLevel(1);
  // All five open slots are taken. The locked ones do not count as spare, so the search returns
  // null and clears its result flag.
  EXPECT_EQ(b.GetSparePill(), nullptr);
  EXPECT_FALSE(b.lastSceleResults);
  b.GetFloor(1)->GetPill(3)->SetPillLevel(0);  // the pillar left its slot
  EXPECT_EQ(b.GetSparePill(), b.GetFloor(1)->GetPill(3));
  EXPECT_TRUE(b.lastSceleResults);
}

TEST_F(BoardTest, ExtraBallLimitIsSevenPerUnlockedLauncher) {
  // Launcher 1 is free and launcher 2 comes from the save, which gives two unlocked launchers and
  // a limit of 14.
  Save().SetInt("2_SaveMouthUnlockName", 1);
  BuildShipped();
  ASSERT_EQ(Board().GetUnlockMouthCount(), 2);
  Board().SetBuyExtraBallCount(13);
  EXPECT_FALSE(Board().IsBuyMaxCreactBallCount());
  Board().SetBuyExtraBallCount(14);
  EXPECT_TRUE(Board().IsBuyMaxCreactBallCount());
  Board().GetMouth(1)->SetIsUnlock(false);
  Board().GetMouth(2)->SetIsUnlock(false);
  // No unlocked launcher means a limit of 0, and 0 extra balls already reach it.
  Board().SetBuyExtraBallCount(0);
  EXPECT_TRUE(Board().IsBuyMaxCreactBallCount()) << "no launcher unlocked";
}

struct StyleCase {
  int power;
  const char* style;
};
void PrintTo(const StyleCase& c, std::ostream* os) {
  *os << "power " << c.power;
}

class BallStyleTest : public BoardTest, public ::testing::WithParamInterface<StyleCase> {};
TEST_P(BallStyleTest, FollowsBallPower) {
  BuildShipped();
  Board().SetBuyUpBallPowerCount(GetParam().power);
  EXPECT_EQ(Board().GetCreactBallStyls(), GetParam().style);
}
// The cases sit on both sides of a change: 4 is the last level of the first style and 5 the first
// of the second, likewise 7 and 8. Level 50 is the highest ball power.
INSTANTIATE_TEST_SUITE_P(Styles, BallStyleTest,
                         ::testing::Values(StyleCase{0, "Pinball_1"}, StyleCase{4, "Pinball_1"},
                                           StyleCase{5, "Pinball_2"}, StyleCase{7, "Pinball_2"},
                                           StyleCase{8, "Pinball_3"}, StyleCase{50, "Pinball_20"}));

// ---------------------------------------------------------------- prices and effects

struct PriceCase {
  // Selects the branch of the test that sets the counter and reads the price.
  const char* what;
  // How many have been bought already, so 0 asks for the price of the first.
  int n;
  float expected;
  float tolerance;  // 0: exact
};
void PrintTo(const PriceCase& c, std::ostream* os) {
  *os << c.what << " " << c.n;
}

class PriceTest : public BoardTest, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(PriceTest, MatchesTheCurve) {
  BuildShipped();
  PinballInfo& b = Board();
  const PriceCase& c = GetParam();
  // A std::string makes the comparisons below compare text and not pointers.
  const std::string what = c.what;
  float price = 0;
  if (what == "pillar") {
    // The two counters are easy to confuse: BuyPollCount counts pillars bought and drives the
    // pillar price, while BuyPillCount counts slots and drives the slot price.
    b.SetBuyPollCount(c.n);
    price = b.GetBuyPillMoney();
  } else if (what == "slot") {
    b.SetBuyPillCount(c.n);
    price = b.GetFloor(5)->GetPill(1)->GetUnlockMoney();  // board-wide: any slot
  } else if (what == "speed") {
    b.SetBuyUpCreactBallSpeedCount(c.n);
    price = b.GetUpCreactBallSpeedMoney();
  } else if (what == "power") {
    b.SetBuyUpBallPowerCount(c.n);
    price = b.GetUpBallPowerMoney();
  } else if (what == "pillbonus") {
    b.SetBuyUpBallToPillPowerCount(c.n);
    price = b.GetUpBallToPillPowerMoney();
  } else if (what == "end") {
    b.SetBuyUpEventSquareCount(c.n);
    price = b.GetBuyUpEventSquareMulMoney();
  } else if (what == "ball") {
    // Three unlocked launchers raise the limit from 7 to 21, so the counts 17 and 21 stay within
    // it.
    b.GetMouth(2)->SetIsUnlock(true);
    b.GetMouth(3)->SetIsUnlock(true);
    b.SetBuyExtraBallCount(c.n);
    price = b.GetBuyCreactBallCountMoney();
  }
  // Pillar, slot and ball prices are whole numbers and compare exactly. The upgrade curves keep
  // fractions and need a tolerance.
  if (c.tolerance == 0) {
    EXPECT_EQ(price, c.expected) << what << " " << c.n;
  } else {
    EXPECT_NEAR(price, c.expected, c.tolerance) << what << " " << c.n;
  }
}

// Pillar and slot prices are cut off, not rounded: the second slot comes to about 99.997 and costs
// 99. The first pillar is a case of its own and costs 0.
INSTANTIATE_TEST_SUITE_P(
    Curves, PriceTest,
    ::testing::Values(PriceCase{"pillar", 0, 0, 0}, PriceCase{"pillar", 1, 10, 0},
                      PriceCase{"pillar", 2, 10, 0}, PriceCase{"pillar", 10, 12, 0},
                      PriceCase{"pillar", 100, 73, 0}, PriceCase{"slot", 0, 76, 0},
                      PriceCase{"slot", 1, 99, 0}, PriceCase{"slot", 2, 129, 0},
                      PriceCase{"slot", 3, 168, 0}, PriceCase{"slot", 10, 1056, 0},
                      PriceCase{"speed", 0, 100, 0.01f}, PriceCase{"speed", 10, 5757, 0.5f},
                      PriceCase{"power", 0, 50, 0.02f}, PriceCase{"power", 10, 1443, 0.5f},
                      PriceCase{"pillbonus", 0, 50, 0.02f}, PriceCase{"pillbonus", 10, 1443, 0.5f},
                      PriceCase{"end", 0, 49.9112f, 0.001f}, PriceCase{"end", 10, 2879, 0.5f},
                      PriceCase{"ball", 0, 100, 0}, PriceCase{"ball", 3, 1000, 0},
                      PriceCase{"ball", 17, 1000000, 0}, PriceCase{"ball", 21, 5000000, 0}));

TEST_F(BoardTest, UpgradePricesKeepTheirFractions) {
  BuildShipped();
  // The price differs from its own whole part, so the upgrade curves are not truncated as the
  // pillar and slot prices are.
  const float p = Board().GetUpBallPowerMoney();
  EXPECT_NE(p, std::trunc(p));
}

struct EffectCase {
  const char* what;
  int level;
  // The effect at `level`, followed by what one more upgrade would give. At the maximum the two
  // are equal.
  float current;
  float next;
};
void PrintTo(const EffectCase& c, std::ostream* os) {
  *os << c.what << " " << c.level;
}

class EffectTest : public BoardTest, public ::testing::WithParamInterface<EffectCase> {};
TEST_P(EffectTest, CurrentAndNextLevel) {
  BuildShipped();
  PinballInfo& b = Board();
  const EffectCase& c = GetParam();
  const std::string what = c.what;
  float cur = 0, next = 0;
  if (what == "speed") {
    b.SetBuyUpCreactBallSpeedCount(c.level);
    cur = b.GetCurrentBallSpeedData(false);
    next = b.GetCurrentBallSpeedData(true);
  } else if (what == "power") {
    b.SetBuyUpBallPowerCount(c.level);
    // Ball power is a whole number, converted here so that all four upgrades share one comparison.
    cur = static_cast<float>(b.GetCurrentBallPowerData(false));
    next = static_cast<float>(b.GetCurrentBallPowerData(true));
  } else if (what == "pillbonus") {
    b.SetBuyUpBallToPillPowerCount(c.level);
    cur = b.GetCurrentBallToPillPowerData(false);
    next = b.GetCurrentBallToPillPowerData(true);
  } else {
    b.SetBuyUpEventSquareCount(c.level);
    cur = b.GetCurrentEventSquareMulData(false);
    next = b.GetCurrentEventSquareMulData(true);
  }
  EXPECT_FLOAT_EQ(cur, c.current) << what << " " << c.level;
  EXPECT_FLOAT_EQ(next, c.next) << what << " " << c.level;
}
// The steps per level are -0.1 s for speed, +2 for power and +0.5 for the other two. Speed starts
// at 4.0 and stops at 2.0 on level 20. Power at level 50 is 1 + 2 x 50 = 101.
INSTANTIATE_TEST_SUITE_P(
    Effects, EffectTest,
    ::testing::Values(EffectCase{"speed", 0, 4.0f, 3.9f}, EffectCase{"speed", 10, 3.0f, 2.9f},
                      EffectCase{"speed", 19, 2.1f, 2.0f}, EffectCase{"speed", 20, 2.0f, 2.0f},
                      EffectCase{"power", 0, 1, 3}, EffectCase{"power", 50, 101, 101},
                      EffectCase{"pillbonus", 0, 1.0f, 1.5f},
                      EffectCase{"pillbonus", 50, 26.0f, 26.0f}, EffectCase{"end", 0, 0, 0.5f},
                      EffectCase{"end", 4, 2.0f, 2.5f}, EffectCase{"end", 50, 25.0f, 25.0f}));

// ---------------------------------------------------------------- purchases

TEST_F(BoardTest, FirstPillarIsFreeAndGoesToTheFirstSpareSlot) {
  BuildShipped();
  Msgs().Clear();
  Board().BuyPill(false);
  EXPECT_EQ(Board().GetFloor(1)->GetPill(1)->PillLevel(), 1);
  EXPECT_EQ(Board().BuyPollCount(), 1);
  EXPECT_EQ(Save().GetInt("BuyPollCount", 0), 1);
  EXPECT_EQ(Save().GetInt("SavePillLevel_1_1", 0), 1);
  EXPECT_EQ(Money().Money(), 0);
  // tutorial step 1 moves before the price is taken; then the slot, then the purchase
  EXPECT_EQ(Msgs().Types({SendType::TutorialChange}),
            (std::vector<SendType>{SendType::NextTutorial, SendType::MoneyChange,
                                   SendType::PillChange, SendType::BuyPillar}));
  EXPECT_EQ(Step(), 2);
  EXPECT_TRUE(Board().lastSceleResults);
  // The free price applies to the first pillar alone. The second costs 10.
  EXPECT_EQ(Board().GetBuyPillMoney(), 10);
}

TEST_F(BoardTest, PillarWithNoSpareSlotShowsTheTipAndDoesNothingElse) {
  BuildShipped();
  int tips = 0;
  // The hook captures a local by reference, so it must not be called after this test returns.
  // Setting it to null further down also takes care of that.
  PinballMgr::Instance().SetShowMaxPillTipHook([&tips] { ++tips; });
  for (const auto& [k, floor] : Board().FloorInfoDic) {
    for (const auto& [p, pill] : floor->PillInfoDic) {
      if (pill->IsUnlock()) pill->SetPillLevel(1);
    }
  }
  // Plenty of money, so the missing slot is the one reason for the refusal.
  GiveMoney(1000);
  Msgs().Clear();
  Board().BuyPill(false);
  EXPECT_EQ(tips, 1);
  EXPECT_TRUE(Msgs().All().empty());
  EXPECT_EQ(Money().Money(), 1000);
  EXPECT_FALSE(Board().lastSceleResults);
  // without a registered tip nothing at all happens
  PinballMgr::Instance().SetShowMaxPillTipHook(nullptr);
  Board().BuyPill(false);
  EXPECT_EQ(tips, 1);
}

TEST_F(BoardTest, FreePillarRestartsTheCoolDownAndRaisesTheNextPrice) {
  BuildShipped();
  // Five earlier purchases give the pillar a price above 0, so the unchanged balance shows that
  // the true argument skips the payment.
  Board().SetBuyPollCount(5);
  Board().BuyPill(true);
  EXPECT_EQ(Money().Money(), 0);
  EXPECT_FALSE(AdMgr::Instance().isShowAdCreactPill);
  EXPECT_EQ(AdMgr::Instance().adCreactPillTime, 30.0f);
  // A free pillar counts like a paid one, which makes the next paid one dearer.
  EXPECT_EQ(Board().BuyPollCount(), 6);
}

TEST_F(BoardTest, PillarShortOfMoneyIsNotBought) {
  BuildShipped();
  Board().SetBuyPollCount(1);
  GiveMoney(9);
  Msgs().Clear();
  Board().BuyPill(false);
  EXPECT_TRUE(Msgs().All().empty());
  EXPECT_EQ(Board().GetFloor(1)->GetPill(1)->PillLevel(), 0);
}

TEST_F(BoardTest, ExtraBallPurchaseRaisesEveryBurstAndStopsAtTheLimit) {
  BuildShipped();
  GiveMoney(1e9f);
  Msgs().Clear();
  Board().BuyCreactBallCount();
  // Floats near 1e9 lie 64 apart, so the subtraction does not come out at exactly 999,999,900.
  // Both sides round the same way and still match.
  EXPECT_EQ(Money().Money(), 1e9f - 100);
  EXPECT_EQ(Board().BuyExtraBallCount(), 1);
  EXPECT_EQ(Board().GetMouth(1)->crecatBallCount, 2);
  EXPECT_EQ(Msgs().Types({SendType::TutorialChange}),
            (std::vector<SendType>{SendType::MoneyChange, SendType::BuyCreactBallCount}));
  // Eleven purchases are tried in all and seven succeed.
  for (int i = 0; i < 10; ++i) Board().BuyCreactBallCount();
  EXPECT_EQ(Board().BuyExtraBallCount(), 7) << "one launcher takes 7";
  EXPECT_FALSE(Board().IsBuyCreactBallCount());
  Board().GetMouth(2)->SetIsUnlock(true);
  EXPECT_TRUE(Board().IsBuyCreactBallCount());
  // The eighth extra ball finds launcher 1 full at 1 + 7 and goes to launcher 2. The purchase
  // refreshes the burst sizes itself, with no separate call.
  Board().BuyCreactBallCount();
  EXPECT_EQ(Board().GetMouth(1)->crecatBallCount, 8);
  EXPECT_EQ(Board().GetMouth(2)->crecatBallCount, 2);
  EXPECT_EQ(Board().GetMouth(3)->crecatBallCount, 1);
}

TEST_F(BoardTest, ExtraBallAtTheLimitWithARowMissingIsNotForSale) {
  // The table one row short: rows 0 ... 20 for three launchers (the limit is 21).
  std::string rows = "Extra balls\nLevel\tMoney\tUnit\n";
  for (int l = 0; l <= 20; ++l) rows += engine::Format("{0}\t{1}\t0\n", l, 100 + l);
  WriteTable("creactball", rows);
  // Three unlocked launchers and 21 stored balls put the board exactly at its limit, where the
  // next price would need the row left out above.
  Save().SetInt("2_SaveMouthUnlockName", 1);
  Save().SetInt("3_SaveMouthUnlockName", 1);
  Save().SetInt("SaveBuyExtraBall", 21);
  LoadTables();
  Build();
  // The largest finite balance is still less than an infinite price, so the purchase has to be
  // refused.
  GiveMoney(std::numeric_limits<float>::max());
  // Drops what loading and building logged, so the error count below covers just the price query
  // and the purchase.
  log.Clear();
  Msgs().Clear();
  EXPECT_EQ(Board().GetBuyCreactBallCountMoney(), kInf);
  EXPECT_FALSE(Board().IsBuyCreactBallCount());
  Board().BuyCreactBallCount();
  EXPECT_TRUE(Msgs().All().empty());
  EXPECT_EQ(Board().BuyExtraBallCount(), 21);
  EXPECT_EQ(log.CountOf(engine::LogLevel::Error), 0u) << "no read of the missing row";
}

TEST_F(BoardTest, ExtraBallRowMissingBelowTheLimitIsLoggedAndNotForSale) {
  WriteTable("creactball", "Extra balls\nLevel\tMoney\tUnit\n0\t100\t0\n");
  LoadTables();
  Build();
  // One extra ball is below the limit of 7, so row 1 is really looked up. The lookup fails, is
  // logged and yields an infinite price.
  Board().SetBuyExtraBallCount(1);
  GiveMoney(1e9f);
  log.Clear();
  EXPECT_EQ(Board().GetBuyCreactBallCountMoney(), kInf);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "error RefCreactBall key:1"));
  Board().BuyCreactBallCount();
  EXPECT_EQ(Board().BuyExtraBallCount(), 1);
}

TEST_F(BoardTest, UpgradeRaisesOneLevelAndTheEndBonusAlsoRedrawsTheSquares) {
  BuildShipped();
  GiveMoney(100);
  Msgs().Clear();
  Board().BuyUpEventSquareMul(false);
  EXPECT_EQ(Board().BuyUpEventSquareCount(), 1);
  EXPECT_EQ(Save().GetInt("SaveUpEventSquareCount", 0), 1);
  EXPECT_NEAR(Money().Money(), 100 - 49.9112f, 1e-4f);
  // The end bonus changes the squares' multipliers, hence the additional refresh message after the
  // one for the upgrade window.
  EXPECT_EQ(Msgs().Types({SendType::TutorialChange}),
            (std::vector<SendType>{SendType::MoneyChange, SendType::UpdataMainWindowExtend,
                                   SendType::RefreshEveneSquare}));
  Msgs().Clear();
  // The free variant takes no money. Types() skips nothing here, so not even a tutorial message is
  // allowed.
  Board().BuyUpBallPower(true);
  EXPECT_EQ(Board().BuyUpBallPowerCount(), 1);
  EXPECT_EQ(Msgs().Types(), (std::vector<SendType>{SendType::UpdataMainWindowExtend}));
}

TEST_F(BoardTest, UpgradeAtItsMaximumOrShortOfMoneyDoesNothing) {
  BuildShipped();
  // One level below the maximum, so the first purchase succeeds and the later ones meet the cap.
  Board().SetBuyUpCreactBallSpeedCount(19);
  GiveMoney(1e9f);
  Board().BuyUpCreactBallSpeed(false);
  EXPECT_EQ(Board().BuyUpCreactBallSpeedCount(), 20);
  EXPECT_TRUE(Board().IsUpLevelMaxCreactBallSpeed());
  const float money = Money().Money();
  Msgs().Clear();
  Board().BuyUpCreactBallSpeed(false);
  // The cap also holds for a free upgrade.
  Board().BuyUpCreactBallSpeed(true);
  EXPECT_EQ(Board().BuyUpCreactBallSpeedCount(), 20);
  EXPECT_EQ(Money().Money(), money);
  EXPECT_TRUE(Msgs().All().empty());
  // Below the price of about 50, so this refusal comes from the money and not from the maximum.
  GiveMoney(10);
  Board().BuyUpBallToPillPower(false);
  EXPECT_EQ(Board().BuyUpBallToPillPowerCount(), 0);
}

TEST_F(BoardTest, AnyUpgradeAffordableCountsOnlyUpgradesBelowTheirMaximum) {
  BuildShipped();
  PinballInfo& b = Board();
  GiveMoney(1e30f);
  b.SetBuyUpCreactBallSpeedCount(20);
  b.SetBuyUpBallPowerCount(50);
  b.SetBuyUpBallToPillPowerCount(50);
  b.SetBuyUpEventSquareCount(50);
  EXPECT_FALSE(b.IsBuyUpLevel()) << "all at maximum, whatever the money";
  // only ball speed is below its maximum and affordable
  b.SetBuyUpCreactBallSpeedCount(0);
  GiveMoney(100);
  EXPECT_TRUE(b.IsBuyUpLevel());
  GiveMoney(99);
  EXPECT_FALSE(b.IsBuyUpLevel());
  // Fault mended: an upgrade at its maximum must not count, though its formula still gives a
  // "next" price the money covers. Ball speed at 20 (next price ~331k) with 400k, ball power at
  // 49 (next price ~7e8), the others at 50: nothing can be bought.
  b.SetBuyUpCreactBallSpeedCount(20);
  b.SetBuyUpBallPowerCount(49);
  GiveMoney(400000);
  // These two conditions make the case meaningful: the balance covers the price of the upgrade at
  // its maximum but not that of the one still for sale. If the curves change, the test stops here
  // and does not pass for another reason.
  ASSERT_GE(Money().Money(), b.GetUpCreactBallSpeedMoney());
  ASSERT_LT(Money().Money(), b.GetUpBallPowerMoney());
  EXPECT_FALSE(b.IsBuyUpLevel());
}

// ---------------------------------------------------------------- faults on real data

TEST_F(BoardTest, PricesBeyondTheFloatRangeAreNotForSaleAndNeverReachTheSave) {
  // floor 3 costs 5 x 1000^20 (past float range); floor 4 costs 0 x 1000^200 (0 x inf)
  WriteTable("floordata",
             "Floors\nIndex\tPillCountType\tUnlockMoney\tUnlockUnit\n1\tOddnumber\t0\t0\n"
             "2\tEvennumber\t0\t0\n3\tOddnumber\t5\t20\n4\tEvennumber\t0\t200\n");
  // Points the resource root at the temporary copy, in which only the floor table has been
  // replaced.
  LoadTables();
  Build();
  EXPECT_EQ(Board().GetFloor(3)->unlockMoney, kInf);
  EXPECT_EQ(Board().GetFloor(4)->unlockMoney, 0.0f) << "a zero price stays free, never NaN";
  EXPECT_TRUE(Board().GetFloor(4)->IsUnlock());
  // The richest possible balance is finite and so stays below the infinite price.
  GiveMoney(std::numeric_limits<float>::max());
  Board().GetFloor(3)->UnlockFloor(false);
  EXPECT_FALSE(Board().GetFloor(3)->IsUnlock());
  EXPECT_EQ(Money().Money(), std::numeric_limits<float>::max());
  EXPECT_TRUE(std::isfinite(Save().GetFloat("Money", 0)));
  // the slot price past float range (400 paid slots) is not for sale either
  Board().SetBuyPillCount(400);
  // 0.262 x 400 is 104.8, and e to that power is about 3e45, past the float maximum of about
  // 3.4e38.
  EXPECT_EQ(Board().GetFloor(1)->GetPill(4)->GetUnlockMoney(), kInf);
  Board().GetFloor(1)->GetPill(4)->PillUnlock(false);
  EXPECT_FALSE(Board().GetFloor(1)->GetPill(4)->IsUnlock());
}

TEST_F(BoardTest, TruncationIsDoneInFloatingPointSoLargePricesStayPositive) {
  BuildShipped();
  // The 977th pillar and the 66th slot cost more than a 32-bit int holds.
  Board().SetBuyPollCount(977);
  const float pillar = Board().GetBuyPillMoney();
  EXPECT_GT(pillar, 2147483647.0f);
  // Repeats the curve with float operands, so the expected value rounds as the price does.
  // Converting it to a 32-bit int would be undefined, as it no longer fits.
  EXPECT_EQ(pillar, std::trunc(10.391f * std::pow(2.7182817f, 0.0196f * 977.0f)));
  Board().SetBuyPillCount(66);
  const float slot = Board().GetFloor(1)->GetPill(4)->GetUnlockMoney();
  EXPECT_GT(slot, 2147483647.0f);
  EXPECT_EQ(slot, std::trunc(76.949f * std::pow(2.7182817f, 0.262f * 66.0f)));
  // buying it takes money, never adds any
  GiveMoney(1e10f);
  Board().GetFloor(1)->GetPill(4)->PillUnlock(false);
  // The subtraction rounds at this size, so the comparison allows a few units in the last place.
  EXPECT_FLOAT_EQ(Money().Money(), 1e10f - slot);
}

TEST_F(BoardTest, EditedSaveValuesAreReadBackIntoRangeWithAWarning) {
  // Seven values out of range are stored before the build, and each gives one warning, which the
  // count of 7 below relies on.
  Save().SetFloat("Money", -500);
  Save().SetInt("SaveUpCreactBallSpeedCount", 70);
  Save().SetInt("SaveUpBallPowerCount", -3);
  Save().SetInt("SaveBuyExtraBall", 1000);
  Save().SetInt("BuyPollCount", -1);
  Save().SetInt("SavePillLevel_1_2", -9);
  Save().SetInt("SavePillLevel_1_3", 2147483647);
  UseShippedTables();
  log.Clear();
  Build();
  EXPECT_EQ(Money().Money(), 0);
  EXPECT_EQ(Board().BuyUpCreactBallSpeedCount(), 20);
  // Level 70 taken as stored would give 4.0 - 0.1 x 70 = -3.0 seconds.
  EXPECT_FLOAT_EQ(Board().GetCurrentBallSpeedData(false), 2.0f) << "never a negative interval";
  EXPECT_EQ(Board().BuyUpBallPowerCount(), 0);
  // The cap is 7 for each of the three launchers, including the two still locked, so it is wider
  // than the limit for buying.
  EXPECT_EQ(Board().BuyExtraBallCount(), 21);
  EXPECT_EQ(Board().BuyPollCount(), 0);
  EXPECT_EQ(Board().GetFloor(1)->GetPill(2)->PillLevel(), 0);
  // no board of N slots can merge a pillar past level N
  const int slots = static_cast<int>(RefPillData::cacheMap.size());
  EXPECT_EQ(Board().GetFloor(1)->GetPill(3)->PillLevel(), slots);
  EXPECT_TRUE(log.Contains(
      engine::LogLevel::Warning,
      engine::Format("SavePillLevel_1_3: stored level 2147483647 is past the highest level of a "
                     "board of {0} pillar slots, read as {0}",
                     slots)));
  EXPECT_EQ(log.CountOf(engine::LogLevel::Warning), 7u);
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Warning,
                   "SaveUpCreactBallSpeedCount: stored 70 is past the maximum, read as 20"));
}

TEST_F(BoardTest, MoneyHoldsAtTheLargestFloatInsteadOfInfinity) {
  BuildShipped();
  const float max = std::numeric_limits<float>::max();
  Money().AddMoney(max);
  // The sum of two such values would overflow to infinity. The balance stays at the maximum, and
  // so does the stored value.
  Money().AddMoney(max);
  EXPECT_EQ(Money().Money(), max);
  EXPECT_EQ(Save().GetFloat("Money", 0), max);
  log.Clear();
  // NaN compares false with everything, so once in the balance it would defeat every price test.
  Money().AddMoney(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(Money().Money(), max);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Money: NaN refused, the balance is kept"));
}

// ---------------------------------------------------------------- restart

TEST_F(BoardTest, RestartRebuildsTheSameBoardFromTheSameSave) {
  BuildShipped();
  PinballInfo& b = Board();
  // Enough for all the purchases below, so that each kind of stored value differs from its
  // first-start state.
  GiveMoney(1e7f);
  b.BuyPill(false);
  b.BuyPill(false);
  b.GetFloor(1)->GetPill(1)->SetPillLevel(5);
  b.GetFloor(1)->GetPill(4)->PillUnlock(false);
  b.GetFloor(3)->UnlockFloor(false);
  b.GetEventSquare(2)->UnlockEventSquare();
  b.GetMouth(2)->UnlockMouth();
  b.BuyCreactBallCount();
  b.BuyUpBallPower(false);
  b.BuyUpEventSquareMul(false);
  b.BuyUpCreactBallSpeed(false);
  b.BuyUpBallToPillPower(false);
  auto dump = [this] {
    // Fetches the board anew on each call. Restart() destroys the old one, so the reference `b`
    // above must not be used after it.
    PinballInfo& x = Board();
    std::string s = engine::Format("{0} {1} {2} {3} {4} {5} {6} {7} {8}|", x.BuyPollCount(),
                                   x.BuyPillCount(), x.BuyExtraBallCount(),
                                   x.BuyUpCreactBallSpeedCount(), x.BuyUpBallPowerCount(),
                                   x.BuyUpBallToPillPowerCount(), x.BuyUpEventSquareCount(),
                                   x.unlockFloorCount, engine::FormatGeneral(Money().Money()));
    for (const auto& [k, f] : x.FloorInfoDic) {
      s += f->IsUnlock() ? "F" : "f";
      for (const auto& [p, pill] : f->PillInfoDic) {
        s += engine::Format("{0}{1}", pill->IsUnlock() ? "U" : "u", pill->PillLevel());
      }
    }
    for (const auto& [k, m] : x.PinballMouthInfoDic) {
      // The burst size is worked out again on start-up and not just the unlock flag. With one
      // extra ball the launchers print as M12, M11 and M01.
      s += engine::Format("M{0}{1}", m->IsUnlock() ? 1 : 0, m->crecatBallCount);
    }
    for (const auto& [k, e] : x.EventSquareInfoDic) s += e->IsUnlock() ? "E" : "e";
    return s;
  };
  const std::string before = dump();
  Restart();
  EXPECT_EQ(dump(), before);
  // The fallback is 0, so the 5 comes from the save, where setting the first pillar to level 5 put
  // it.
  EXPECT_EQ(Save().GetInt("OneArriveLevel", 0), 5);
}

}  // namespace
}  // namespace pegstorm::testing
