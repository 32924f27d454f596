/*
 * Checks that the grade, sign-in, shop, task and settings managers agree with what the save holds.
 * A typical test writes keys through LocalSave, calls the manager's Init to read them and compares
 * the resulting state; the settings need no Init. The shop and the settings also announce changes
 * through Send, so those tests register a listener on the stack and must unregister it before it
 * goes out of scope. Managers and tables are shared by the whole program, which is why the
 * teardown removes them after each test.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/debug.h"
#include "engine/store/store.h"
#include "framework/local_save.h"
#include "framework/send.h"
#include "framework/singleton.h"
#include "meta/grade_mgr.h"
#include "meta/settings_mgr.h"
#include "meta/shop_mgr.h"
#include "meta/sign_mgr.h"
#include "meta/task_mgr.h"
#include "refdata/ref_data_mgr.h"
#include "refdata/ref_shop.h"
#include "tests/support/temp_store.h"

namespace pegstorm {
namespace {

using namespace std::chrono;

// The save is a member, so it is opened before the test body and outlives TearDown: the singletons
// are destroyed while their store still exists. The fixed date is lifted as well, or it would hold
// for later tests.
class MetaTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Debug::SetEchoToStderr(false); }
  void TearDown() override {
    SignMgr::SetTodayForTests(std::nullopt);
    SingletonRegistry::DestroyAll();
    RefDataMgr::ClearAll();
  }
  engine::test::TempStore save;
};

TEST_F(MetaTest, GradeAndItsExperienceComeFromTheSave) {
  GradeMgr::Instance().Init();
  EXPECT_EQ(GradeMgr::Instance().Grade(), 1);
  EXPECT_EQ(GradeMgr::Instance().NeedExp(), 200);
  // Changing the key alone is not the tested path; the second Init reads the grade again, and the
  // experience needed rises from 200 to 400.
  LocalSave::SetInt("Grade", 3);
  GradeMgr::Instance().Init();
  EXPECT_EQ(GradeMgr::Instance().NeedExp(), 400);
  EXPECT_EQ(GradeMgr::Instance().CurExp(), 0);
}

TEST_F(MetaTest, SignInCountsDaysSinceTheStoredDateAndWritesNothing) {
  SignMgr::SetTodayForTests(year_month_day{year{2026}, month{3}, day{1}});
  SignMgr::Instance().Init();
  EXPECT_EQ(SignMgr::Instance().DaysSinceLastSign(), 1);  // default: yesterday
  // The default of yesterday is only assumed in memory; Init must not create the key.
  EXPECT_FALSE(LocalSave::HasKey("LastSignedTime"));
  EXPECT_EQ(SignMgr::DateText(year_month_day{year{2026}, month{2}, day{28}}),
            "2/28/2026 12:00:00 AM");

  LocalSave::SetString("LastSignedTime", "2/20/2026 11:59:59 PM");
  SignMgr::Instance().Init();
  // From February 20 to 28 is 8 days and March 1 makes 9. Only the date counts: one second before
  // midnight on the 20th still gives the full 9.
  EXPECT_EQ(SignMgr::Instance().DaysSinceLastSign(), 9);

  // an edited save with an unreadable date counts as yesterday, with the reason logged
  engine::LogCapture cap;
  LocalSave::SetString("LastSignedTime", "yesterday-ish");
  SignMgr::Instance().Init();
  EXPECT_EQ(SignMgr::Instance().DaysSinceLastSign(), 1);
  EXPECT_EQ(cap.CountOf(engine::LogLevel::Error), 1u);
  // The text has the right shape, but there is no month 13, so parsing gives no date.
  EXPECT_EQ(SignMgr::ParseDate("13/1/2026"), std::nullopt);
}

TEST_F(MetaTest, ShopItemsTakeTheirStateFromTheSaveAndUnlockByMessage) {
  RefDataMgr::Instance().InitBasic();  // the shipped shop table
  ASSERT_GE(RefShop::cacheMap.size(), 3u);
  // Item 3 is both unlocked and named by UseItemID, and being in use wins over being usable. Item
  // 2 is only unlocked, and item 1 has no key and stays locked.
  LocalSave::SetBool("UnLockItemId2", true);
  LocalSave::SetBool("UnLockItemId3", true);
  LocalSave::SetInt("UseItemID", 3);
  ShopMgr::Instance().Init();
  ShopMgr& shop = ShopMgr::Instance();
  EXPECT_EQ(shop.GetItem(1)->State(), ShopItemState::Lock);
  EXPECT_EQ(shop.GetItem(2)->State(), ShopItemState::CanUse);
  EXPECT_EQ(shop.GetItem(3)->State(), ShopItemState::InUse);
  EXPECT_TRUE(shop.GetItem(1)->IsNew());

  // item 1 costs nothing: asking unlocks it and announces the new state
  std::vector<ShopItemState> announced;
  struct Listener {
    std::vector<ShopItemState>* out;
    void On(std::span<std::any> objs) { out->push_back(Send::Arg<ShopItemState>(objs, 0)); }
  } listener{&announced};
  // The binding holds the address of a local object, so the matching unregister at the end must
  // name the same method and object.
  Send::RegisterMsg(SendType::UnLockItemSuccess, BroadcastCallBack::Bind<&Listener::On>(&listener));
  shop.GetItem(1)->TryUnLockItem();
  EXPECT_EQ(shop.GetItem(1)->State(), ShopItemState::CanUse);
  // The unlock is written to the save as well as to the item, so a later Init would find it.
  EXPECT_TRUE(LocalSave::GetBool("UnLockItemId1", false));
  EXPECT_EQ(announced, (std::vector<ShopItemState>{ShopItemState::CanUse}));
  Send::UnregisterMsg(SendType::UnLockItemSuccess,
                      BroadcastCallBack::Bind<&Listener::On>(&listener));
}

TEST_F(MetaTest, TaskValueChangeWithoutAKindDoesNotFail) {
  TaskMgr::Instance().Init();
  EXPECT_TRUE(TaskMgr::Instance().Tasks().empty());  // the task table is not loaded
  engine::LogCapture cap;
  TaskMgr::Instance().TaskValueChange();  // empty payload
  // This message carries a task type but no amount, so the handler must cope with a short payload
  // as well as with an empty one.
  Send::SendMsg(SendType::TaskValueChange, TaskType::BestScore);
  EXPECT_EQ(cap.CountOf(engine::LogLevel::Error), 0u);
}

TEST_F(MetaTest, SettingsAreStoredAtOnceAndKeptOverARestart) {
  SettingsMgr& set = SettingsMgr::Instance();
  // An absent key: sound, music, vibration and offline earnings on, the game's notation, play on.
  EXPECT_TRUE(set.OpenMusic() && set.OpenSound() && set.OpenVirate() && set.OfflineEarnings());
  EXPECT_EQ(set.GetNumberNotation(), NumberNotation::Suffix);
  EXPECT_FALSE(set.PauseOnFocusLoss());

  struct Listener {
    int count = 0;
    void On(SendPayload) { ++count; }
  } listener;
  Send::RegisterMsg(SendType::NumberNotationChange,
                    BroadcastCallBack::Bind<&Listener::On>(&listener));
  set.SetOpenMusic(false);
  set.SetOpenSound(false);
  set.SetOpenVirate(false);
  set.SetOfflineEarnings(false);
  set.SetNumberNotation(NumberNotation::Full);
  set.SetNumberNotation(NumberNotation::Full);  // no change, no message
  set.SetPauseOnFocusLoss(true);
  // Of all the setters called, only the first switch to Full sends this message; the repeated
  // value and the other settings add nothing to the count.
  EXPECT_EQ(listener.count, 1);
  Send::UnregisterMsg(SendType::NumberNotationChange,
                      BroadcastCallBack::Bind<&Listener::On>(&listener));

  // The store is closed and opened again. The LocalSave checks below read the keys directly, so
  // they hold only if the setters really stored their values: 0 for off and 2 for Full.
  save.Reopen();
  EXPECT_FALSE(set.OpenMusic() || set.OpenSound() || set.OpenVirate() || set.OfflineEarnings());
  EXPECT_EQ(LocalSave::GetInt("OfflineEarnings", -1), 0);
  EXPECT_EQ(LocalSave::GetInt("NumberNotation", -1), 2);
  EXPECT_EQ(set.GetNumberNotation(), NumberNotation::Full);
  EXPECT_TRUE(set.PauseOnFocusLoss());

  // A value edited out of range reads as the game's own notation.
  for (int bad : {-1, 3, 99}) {
    // Writing the key directly goes round the setter, so the getter itself has to check the range
    // on reading. The value 3 is the first one past Full.
    LocalSave::SetInt("NumberNotation", bad);
    EXPECT_EQ(set.GetNumberNotation(), NumberNotation::Suffix) << bad;
  }
}

}  // namespace
}  // namespace pegstorm
