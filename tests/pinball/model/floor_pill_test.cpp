// Floors and pillar slots: default unlocks, floor unlock for money and for an advertisement, the
// slot price and unlock, the neighbour rule, the pillar-level record, and the interstitials that
// follow some unlocks.

#include <ostream>

#include "pinball/model/pinball_info.h"
#include "tests/pinball/model/model_fixture.h"

namespace pegstorm::testing {
namespace {

class FloorPillTest : public ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    // interstitials ready at once and no pacing interval, so every "show" call is visible
    AdSettings s;
    s.interstitialIntervalSeconds = 0;
    SDKBundle::SetSettings(s);
    UseShippedTables();
    Build();
    AdManager::Instance()->Init();
    Step(0.1f, 3);  // the provider loads, the interval passes
    Msgs().Clear();
    SDKBundle::ClearRecordedEvents();
  }
  int Interstitials() { return AdManager::Instance()->InterstitialAdCount(); }
  FloorInfo* Floor(int f) { return Board().GetFloor(f); }
  PillInfo* Slot(int f, int p) { return Board().GetFloor(f)->GetPill(p); }
};

TEST_F(FloorPillTest, FloorUnlockForMoney) {
  ASSERT_TRUE(AdManager::Instance()->IsInterstitialADReady());
  const float price = Floor(3)->unlockMoney;  // the shipped table's
  Money().SetMoney(price - 1);
  Floor(3)->UnlockFloor(false);
  EXPECT_FALSE(Floor(3)->IsUnlock());
  Money().SetMoney(price + 50);
  Msgs().Clear();
  Floor(3)->UnlockFloor(false);
  EXPECT_TRUE(Floor(3)->IsUnlock());
  EXPECT_EQ(Save().GetInt("SaveUnlockFloor_3", 0), 1);
  EXPECT_EQ(Money().Money(), 50);
  EXPECT_EQ(Board().unlockFloorCount, 3);
  EXPECT_EQ(Msgs().Types({SendType::TutorialChange}),
            (std::vector<SendType>{SendType::MoneyChange, SendType::UnlockFloor}));
  EXPECT_EQ(Msgs().Args(SendType::UnlockFloor)[0], std::vector<std::string>{"3"});
  EXPECT_EQ(SDKBundle::RecordedIds(), std::vector<std::string>{"UnlockFloor:3"});
  EXPECT_EQ(Interstitials(), 0) << "only at tutorial step End";
}

TEST_F(FloorPillTest, FloorUnlockForAnAdvertisementTakesNoMoneyAndShowsNoInterstitial) {
  SetStep(TutorialType::End);
  Floor(4)->UnlockFloor(true);
  EXPECT_TRUE(Floor(4)->IsUnlock());
  EXPECT_EQ(Money().Money(), 0);
  EXPECT_FALSE(AdMgr::Instance().isShowAdUnlockFloor);
  const float cooldown = Floor(4)->Refdata->AdUnlockCd;
  EXPECT_EQ(AdMgr::Instance().adUnlockFloorTime, cooldown > 0 ? cooldown : 60.0f)
      << "the floor table's cool-down, 60 s without one";
  EXPECT_EQ(Interstitials(), 0);
  EXPECT_EQ(Msgs().Count(SendType::UnlockFloor), 1);
  EXPECT_EQ(SDKBundle::RecordedIds(), std::vector<std::string>{"UnlockFloor:4"});
  EXPECT_EQ(Board().unlockFloorCount, 2) << "floor 3 is still locked";
  Floor(4)->SetIsUnlock(true);
  EXPECT_EQ(SDKBundle::RecordedIds().size(), 1u) << "reported once in the save's life";
}

TEST_F(FloorPillTest, PaidFloorUnlockAtTheEndOfTheTutorialShowsAnInterstitial) {
  SetStep(TutorialType::BuyNewFloor);
  Money().SetMoney(Floor(3)->unlockMoney);
  Msgs().Clear();
  Floor(3)->UnlockFloor(false);
  EXPECT_EQ(Step(), 16);
  EXPECT_EQ(Interstitials(), 1) << "tested after the tutorial moved to End";
  // NextTutorial before the money: the backward test already sees step 16
  EXPECT_EQ(Msgs().Types({SendType::TutorialChange}),
            (std::vector<SendType>{SendType::NextTutorial, SendType::MoneyChange,
                                   SendType::UnlockFloor}));
}

TEST_F(FloorPillTest, AdvertisementOfferForAFloorNeedsIndexPastThreeAndMoneyShort) {
  EXPECT_FALSE(Floor(3)->IsShowAdUnlock());
  EXPECT_TRUE(Floor(4)->IsShowAdUnlock());
  Money().SetMoney(1e9f);
  EXPECT_FALSE(Floor(4)->IsShowAdUnlock());
  Money().SetMoney(0);
  AdMgr::Instance().RefReshCountdownADUnlockFloor();
  EXPECT_FALSE(Floor(4)->IsShowAdUnlock());
}

TEST_F(FloorPillTest, SlotUnlockPriceIsBoardWide) {
  Money().SetMoney(76 + 99);
  Slot(1, 4)->PillUnlock(false);
  EXPECT_TRUE(Slot(1, 4)->IsUnlock());
  EXPECT_EQ(Board().BuyPillCount(), 1);
  EXPECT_EQ(Save().GetInt("SaveBuyPillCount", 0), 1);
  EXPECT_TRUE(Save().GetInt("SavePillUnloc_1_4", 0) == 1);
  EXPECT_EQ(Slot(5, 1)->GetUnlockMoney(), 99) << "a slot on floor 1 raised the price on floor 5";
  EXPECT_EQ(Msgs().Args(SendType::UnlockPill).back(), (std::vector<std::string>{"1", "4"}));
  EXPECT_EQ(Slot(1, 4)->PillLevel(), 0) << "a new slot is empty";
  Slot(2, 3)->PillUnlock(false);
  EXPECT_EQ(Money().Money(), 0);
  Slot(2, 4)->PillUnlock(false);
  EXPECT_FALSE(Slot(2, 4)->IsUnlock()) << "129 short";
}

TEST_F(FloorPillTest, InterstitialAfterASlotUnlockFromTheUpgradeStepOn) {
  // Mended step: at or past IdleMoneyBuyUpdata (10), tested before the step moves.
  Money().SetMoney(1e6f);
  SetStep(TutorialType::BuyNewPill);  // 9: the unlock moves it to 10, after the test
  Slot(1, 4)->PillUnlock(false);
  EXPECT_EQ(Step(), 10);
  EXPECT_EQ(Interstitials(), 0);
  AdManager::Instance()->ResetInterTime();
  Step(0.1f, 40);  // the provider reloads
  ASSERT_TRUE(AdManager::Instance()->IsInterstitialADReady());
  Slot(1, 5)->PillUnlock(false);
  EXPECT_EQ(Interstitials(), 1);
}

TEST_F(FloorPillTest, InterstitialAfterASquareUnlockOnlyAtStepEight) {
  Money().SetMoney(1e6f);
  SetStep(TutorialType::BuyNewEventBox);
  Board().GetEventSquare(2)->UnlockEventSquare();
  EXPECT_EQ(Step(), 8);
  EXPECT_EQ(Interstitials(), 0);
  Board().GetEventSquare(3)->UnlockEventSquare();
  EXPECT_EQ(Interstitials(), 1);
}

struct NeighbourCase {
  FloorCountType type;
  std::vector<int> unlocked;  // slots unlocked on the floor
  std::vector<int> offered;   // slots 1 ... 5 that IsUnlockBuy allows
};
void PrintTo(const NeighbourCase& c, std::ostream* os) {
  *os << EnumName(c.type) << " unlocked";
  for (int p : c.unlocked) *os << " " << p;
}

class NeighbourTest : public FloorPillTest, public ::testing::WithParamInterface<NeighbourCase> {};
TEST_P(NeighbourTest, SlotWaitsForTheOneItDependsOn) {
  const NeighbourCase& c = GetParam();
  // floor 5 is Oddnumber (5 slots), floor 4 Evennumber (4 slots) in the shipped tables
  FloorInfo* floor = c.type == FloorCountType::Oddnumber ? Floor(5) : Floor(4);
  ASSERT_EQ(floor->countType, c.type);
  for (int p : c.unlocked) floor->GetPill(p)->SetIsUnlock(true);
  std::vector<int> offered;
  for (const auto& [p, pill] : floor->PillInfoDic) {
    if (pill->IsUnlockBuy()) offered.push_back(p);
  }
  EXPECT_EQ(offered, c.offered);
}
INSTANTIATE_TEST_SUITE_P(
    Rule, NeighbourTest,
    ::testing::Values(NeighbourCase{FloorCountType::Oddnumber, {}, {1}},
                      NeighbourCase{FloorCountType::Oddnumber, {1}, {1, 2, 3}},
                      NeighbourCase{FloorCountType::Oddnumber, {1, 2}, {1, 2, 3, 4}},
                      NeighbourCase{FloorCountType::Oddnumber, {1, 3}, {1, 2, 3, 5}},
                      NeighbourCase{FloorCountType::Evennumber, {}, {1, 2}},
                      NeighbourCase{FloorCountType::Evennumber, {1}, {1, 2, 3}},
                      NeighbourCase{FloorCountType::Evennumber, {2}, {1, 2, 4}}));

TEST_F(FloorPillTest, MissingNeighbourRowIsLoggedAndTheSlotNotOffered) {
  // a floor whose slot 1 row is missing: slot 2 has nothing to depend on
  FloorInfo* floor = Floor(5);
  auto* s2 = floor->GetPill(2);
  floor->PillInfoDic.Clear();
  auto row = std::make_unique<RefPillData>();
  row->PillId = 2;
  row->FloorId = 5;
  PillInfo orphan(*row);
  orphan.SetData(floor);
  log.Clear();
  EXPECT_FALSE(orphan.IsUnlockBuy());
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Error, "floor 5 has no slot 1, which slot 2 depends on"));
  (void)s2;
}

TEST_F(FloorPillTest, NewHighestLevelIsRecordedOnce) {
  Slot(1, 1)->SetPillLevel(3);
  Slot(1, 2)->SetPillLevel(3);
  SDKBundle::ClearRecordedEvents();
  Msgs().Clear();
  // the merge: one slot empties, the other goes up a level
  Slot(1, 1)->SetPillLevel(0);
  Slot(1, 2)->SetPillLevel(4);
  EXPECT_EQ(Save().GetInt("OneArriveLevel", 0), 4);
  EXPECT_EQ(SDKBundle::RecordedIds(), std::vector<std::string>{"MergeMaxLevel:4"});
  EXPECT_EQ(Msgs().Count(SendType::PillChange), 2) << "emptying a slot is a change too";
  Slot(1, 3)->SetPillLevel(4);
  EXPECT_EQ(SDKBundle::RecordedIds().size(), 1u);
}

// ---------------------------------------------------------------- the advertisement cool-down

// The floor table's optional "AdUnlockCd": floor 4 waits 600 s, floor 5 leaves its cell empty
// and floor 6 holds a negative slip, both the 60 s default; a table without the column (the
// priced floors below) is read without an error.
class FloorAdCooldownTest : public ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    WriteTable("floordata",
               "Floors\nIndex\tPillCountType\tUnlockMoney\tUnlockUnit\tAdUnlockCd\n"
               "1\tOddnumber\t0\t0\t\n2\tEvennumber\t0\t0\t\n3\tOddnumber\t400\t0\t\n"
               "4\tEvennumber\t2.5\t1\t600\n5\tOddnumber\t12\t1\n6\tEvennumber\t50\t1\t-3\n");
    LoadTables();
    Build();
    SetStep(TutorialType::End);
    Msgs().Clear();
  }
  FloorInfo* Floor(int f) { return Board().GetFloor(f); }
};

TEST_F(FloorAdCooldownTest, EachFloorRestartsTheOfferWithItsOwnCooldown) {
  EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
  Floor(4)->UnlockFloor(true);
  EXPECT_EQ(AdMgr::Instance().adUnlockFloorTime, 600.0f);
  Step(1.0f, 599);
  EXPECT_FALSE(AdMgr::Instance().isShowAdUnlockFloor);
  EXPECT_EQ(Msgs().Count(SendType::AdUnlockFloorChange), 0);
  Step(1.0f);
  EXPECT_TRUE(AdMgr::Instance().isShowAdUnlockFloor);
  EXPECT_EQ(Msgs().Count(SendType::AdUnlockFloorChange), 1);
  for (int f : {5, 6}) {
    SCOPED_TRACE(f);
    Floor(f)->UnlockFloor(true);
    EXPECT_EQ(AdMgr::Instance().adUnlockFloorTime, 60.0f) << "no value of its own: 60 s";
    Step(1.0f, 60);
    EXPECT_TRUE(AdMgr::Instance().isShowAdUnlockFloor);
  }
}

// ---------------------------------------------------------------- priced floors

// Floor 2 with a price: its default-open slots 1 and 2 are open before the floor is. Floor 3's
// price is negative, a typing slip in the table.
class PricedFloorTest : public ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    WriteTable("floordata",
               "Floors\nIndex\tPillCountType\tUnlockMoney\tUnlockUnit\n"
               "1\tOddnumber\t0\t0\n2\tEvennumber\t100\t0\n3\tOddnumber\t-50\t0\n");
    // the first extra ball's price mistyped as negative too
    WriteTable("creactball", "Extra balls\nLevel\tMoney\tUnit\n0\t-5\t0\n1\t20\t0\n2\t30\t0\n");
    LoadTables();
    Build();
    SetStep(TutorialType::End);
  }
  PillInfo* Slot(int f, int p) { return Board().GetFloor(f)->GetPill(p); }
};

TEST_F(PricedFloorTest, SpareSlotsAndBoughtPillarsStayOnOpenFloors) {
  EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty()) << "no AdUnlockCd column: no error";
  ASSERT_FALSE(Board().GetFloor(2)->IsUnlock());
  ASSERT_TRUE(Slot(2, 1)->IsUnlock()) << "slots 1 and 2 of floor 2 are open by default";
  Money().SetMoney(1e6f);
  for (int i = 0; i < 3; ++i) Board().BuyPill(false);  // fills floor 1's three open slots
  for (int p = 1; p <= 3; ++p) EXPECT_EQ(Slot(1, p)->PillLevel(), 1);
  EXPECT_EQ(Board().GetSparePill(), nullptr);
  EXPECT_FALSE(Board().lastSceleResults);
  const float before = Money().Money();
  Board().BuyPill(false);
  EXPECT_EQ(Slot(2, 1)->PillLevel(), 0) << "no pillar on the locked floor";
  EXPECT_EQ(Money().Money(), before) << "nothing bought";

  Board().GetFloor(2)->UnlockFloor(false);
  EXPECT_EQ(Board().GetSparePill(), Slot(2, 1));
  Board().BuyPill(false);
  EXPECT_EQ(Slot(2, 1)->PillLevel(), 1);
}

TEST_F(PricedFloorTest, NegativePricesBuyForNothingAndKeepTheFloorLockedUntilBought) {
  FloorInfo* floor = Board().GetFloor(3);
  EXPECT_FALSE(floor->IsUnlock()) << "only a price of exactly 0 opens a floor from the start";
  Money().SetMoney(100);
  Board().GetFloor(2)->UnlockFloor(false);
  ASSERT_EQ(Money().Money(), 0);
  floor->UnlockFloor(false);
  EXPECT_TRUE(floor->IsUnlock());
  EXPECT_EQ(Money().Money(), 0) << "a negative price never pays the player";
  Board().BuyCreactBallCount();
  EXPECT_EQ(Board().BuyExtraBallCount(), 1);
  EXPECT_EQ(Money().Money(), 0) << "nor does a negative extra-ball price";
}

}  // namespace
}  // namespace pegstorm::testing
