// A scripted first session, headless: the tutorial walked from its first step to End through the
// messages that move it, with pillars bought and merged, a square, a slot and a floor unlocked,
// money earned and two rewarded advertisements watched from the local provider. The stored keys
// and the messages along the way are checked at the end, and once more after a restart.

#include "pinball/model/pinball_info.h"
#include "tests/pinball/model/model_fixture.h"

namespace pegstorm::testing {
namespace {

class FirstSessionTest : public ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    AdSettings s;
    s.interstitialIntervalSeconds = 1;
    s.rewarded.showSeconds = 1;
    SDKBundle::SetSettings(s);
    UseShippedTables();
    Build();
    AdManager::Instance()->Init();
  }
  // Watches one rewarded advertisement; `reward` runs when the facade hands the reward over.
  void WatchReward(const char* name, std::function<void()> reward) {
    ASSERT_TRUE(AdManager::Instance()->IsRewardADReady()) << name;
    bool done = false;
    AdManager::Instance()->ShowRewardAD(
        name,
        [&done, reward] {
          reward();
          done = true;
        },
        nullptr);
    for (int f = 0; f < 100 && !done; ++f) Step(0.1f);
    ASSERT_TRUE(done) << name;
  }
  void Next() { Send::SendMsg(SendType::NextTutorial); }  // a view's own tutorial move
};

TEST_F(FirstSessionTest, FromTheFirstStepToTheEnd) {
  PinballInfo& b = Board();
  EXPECT_EQ(Step(), 1);

  b.BuyPill(false);  // the first pillar is free
  EXPECT_EQ(Step(), 2);
  Money().AddMoney(5);
  EXPECT_EQ(Step(), 2);
  Money().AddMoney(5);  // 10: the second pillar is affordable
  EXPECT_EQ(Step(), 3);
  b.BuyPill(false);
  EXPECT_EQ(Step(), 4);
  EXPECT_EQ(Money().Money(), 0);

  Next();  // the player presses a pillar
  EXPECT_EQ(Step(), 5);
  b.GetFloor(1)->GetPill(1)->SetPillLevel(0);  // ... and drops it on the other: a merge
  b.GetFloor(1)->GetPill(2)->SetPillLevel(2);
  Next();
  EXPECT_EQ(Step(), 6);

  Step(0.1f, 50);                                                    // the launchers run meanwhile
  WatchReward("FlyCoinAd", [] { AdMgr::Instance().GetAdMoney(); });  // 60 x (1 + 2)
  EXPECT_EQ(Money().Money(), 180);
  EXPECT_EQ(Step(), 7);
  b.GetEventSquare(2)->UnlockEventSquare();
  EXPECT_EQ(Step(), 8);
  EXPECT_EQ(Money().Money(), 130);

  Money().AddMoney(1);  // 131 >= 76, slot 4's price
  EXPECT_EQ(Step(), 9);
  b.GetFloor(1)->GetPill(4)->PillUnlock(false);
  EXPECT_EQ(Step(), 10);
  EXPECT_EQ(Money().Money(), 55);

  Money().AddMoney(1);  // the end bonus (~49.9) is affordable
  EXPECT_EQ(Step(), 11);
  Next();  // the upgrade panel opens
  Next();  // ... its slide completes
  EXPECT_EQ(Step(), 13);
  b.BuyUpEventSquareMul(false);
  Next();  // the panel closes
  EXPECT_EQ(Step(), 14);

  Step(0.5f, 8);  // the provider loads the next rewarded advertisement
  WatchReward("FlySpeedAd", [] { AdMgr::Instance().StartDoubleCreactBallSpeed(); });
  EXPECT_TRUE(AdMgr::Instance().isDoubleCreactBallSpeed);
  Step(0.5f, 4);                                 // the interstitial interval passes
  Money().AddMoney(b.GetFloor(3)->unlockMoney);  // floor 3's table price
  EXPECT_EQ(Step(), 15);
  const int interBefore = AdManager::Instance()->InterstitialAdCount();
  b.GetFloor(3)->UnlockFloor(false);
  EXPECT_EQ(Step(), 16);
  EXPECT_EQ(AdManager::Instance()->InterstitialAdCount(), interBefore + 1);

  // at End nothing moves the step any more
  Money().AddMoney(1e6f);
  Money().MinusMoney(1e6f);
  EXPECT_EQ(Step(), 16);

  // ---- what the session left in the save
  const float money = Money().Money();
  auto expectKeys = [&] {
    engine::Store& s = Save();
    EXPECT_EQ(s.GetInt("TutorialProgressName", 0), 16);
    EXPECT_EQ(s.GetFloat("Money", -1), money);
    EXPECT_EQ(s.GetInt("BuyPollCount", 0), 2);
    EXPECT_EQ(s.GetInt("SaveBuyPillCount", 0), 1);
    EXPECT_EQ(s.GetInt("SaveUpEventSquareCount", 0), 1);
    EXPECT_EQ(s.GetInt("SavePillLevel_1_1", -1), 0);
    EXPECT_EQ(s.GetInt("SavePillLevel_1_2", -1), 2);
    EXPECT_EQ(s.GetInt("SavePillUnloc_1_4", 0), 1);
    EXPECT_EQ(s.GetInt("OneArriveLevel", 0), 2);
    EXPECT_EQ(s.GetInt("SaveEventSquareUnlock_2", 0), 1);
    EXPECT_EQ(s.GetInt("SaveUnlockFloor_1", 0), 1);
    EXPECT_EQ(s.GetInt("SaveUnlockFloor_2", 0), 1);
    EXPECT_EQ(s.GetInt("SaveUnlockFloor_3", 0), 1);
    EXPECT_EQ(s.GetInt("FlooorEvent3", 1), 0);
    EXPECT_EQ(s.GetInt("PLAYER_AD_COUNT", 0), 2);
    EXPECT_EQ(s.GetInt("PLAYER_INTERSTITIAL_AD_COUNT", 0), interBefore + 1);
  };
  expectKeys();
  EXPECT_EQ(Msgs().Count(SendType::NextTutorial), 15);
  EXPECT_EQ(Msgs().Count(SendType::TutorialChange), 15);
  EXPECT_EQ(Msgs().Count(SendType::BackTutorial), 0);
  EXPECT_EQ(Msgs().Count(SendType::BuyPillar), 2);
  EXPECT_EQ(Msgs().Args(SendType::UnlockFloor), (std::vector<std::vector<std::string>>{{"3"}}));
  EXPECT_EQ(Msgs().Args(SendType::UnlockPill), (std::vector<std::vector<std::string>>{{"1", "4"}}));
  EXPECT_GT(Msgs().Count(SendType::CreactBall), 0);
  EXPECT_GT(Msgs().Count(SendType::DoubleSpeedTimeChang), 0);
  std::vector<std::string> custom;
  for (const auto& id : SDKBundle::RecordedIds()) {
    if (id.rfind("UnlockFloor", 0) == 0 || id.rfind("MergeMaxLevel", 0) == 0) custom.push_back(id);
  }
  EXPECT_EQ(custom, (std::vector<std::string>{"UnlockFloor:1", "UnlockFloor:2", "MergeMaxLevel:1",
                                              "MergeMaxLevel:2", "UnlockFloor:3"}));
  EXPECT_EQ(log.CountOf(engine::LogLevel::Error), 0u);

  // ---- a restart reads back the same state
  Restart();
  expectKeys();
  EXPECT_EQ(Step(), 16);
  EXPECT_EQ(Board().unlockFloorCount, 3);
  EXPECT_EQ(Board().GetFloor(1)->GetPill(2)->PillLevel(), 2);
  EXPECT_EQ(Money().Money(), money);
}

}  // namespace
}  // namespace pegstorm::testing
