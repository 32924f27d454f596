// The settings window in the running game, pressed through the pointer path: the main window's
// settings button opens it, every switch writes its key at once and shows its state, and a new
// number notation rewrites the money and every price label on the screen.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/text.h"
#include "framework/local_save.h"
#include "framework/send.h"
#include "framework/tool_mgr.h"
#include "meta/settings_mgr.h"
#include "pinball/model/currency_mgr.h"
#include "pinball/model/pinball_info.h"
#include "pinball/model/pinball_mgr.h"
#include "pinball/model/pinball_mouth_info.h"
#include "pinball/view/pinball_mouth_view.h"
#include "pinball/view/pinball_view.h"
#include "pinball/view/pinball_view_mgr.h"
#include "screens/mouth_unlock_ui.h"
#include "screens/setting_window.h"
#include "tests/screens/game_fixture.h"
#include "ui/window_mgr.h"

namespace pegstorm::testing {
namespace {

class SettingWindowTest : public GameFixture {
 protected:
  static SettingWindow& Setting() { return *SettingWindow::Instance(); }
  static std::string Label(const std::string& path) {
    engine::GameObject* go = UnderMain(path);
    auto* t = go ? go->GetComponent<engine::Text>() : nullptr;
    return t ? t->text() : "<missing " + path + ">";
  }
  void OpenSettings() {
    Press("btnSetting");
    Frames(30);  // the open animation
    ASSERT_TRUE(WindowMgr::Instance().IsOpen("SettingWindow"));
  }
  static void Flip(const SettingWindow::Switch& s) {
    ASSERT_NE(s.button, nullptr);
    Press(&s.button->gameObject());
  }
};

TEST_F(SettingWindowTest, TheSettingsButtonOpensIt_EachSwitchWritesItsKeyAtOnce) {
  StartGame();
  OpenSettings();
  struct Row {
    const SettingWindow::Switch& sw;
    const char* key;
  } rows[] = {{Setting().swMusic, "OpenMusic"},
              {Setting().swSound, "OpenSound"},
              {Setting().swVibration, "OpenVirate"},
              {Setting().swOffline, "OfflineEarnings"}};
  for (const Row& r : rows) {
    ASSERT_NE(r.sw.state, nullptr) << r.key;
    EXPECT_EQ(r.sw.state->text(), "On") << r.key;  // the default of an absent key
    Flip(r.sw);
    EXPECT_EQ(LocalSave::GetInt(r.key, -1), 0) << r.key;
    EXPECT_EQ(r.sw.state->text(), "Off") << r.key;
  }
  // pausing when the window is left starts off
  EXPECT_EQ(Setting().swPauseOnFocus.state->text(), "Off");
  Flip(Setting().swPauseOnFocus);
  EXPECT_EQ(LocalSave::GetInt("PauseOnFocusLoss", -1), 1);
  Flip(Setting().swMusic);
  EXPECT_EQ(LocalSave::GetInt("OpenMusic", -1), 1);
  EXPECT_EQ(Setting().swMusic.state->text(), "On");
  EXPECT_TRUE(WindowMgr::Instance().IsOpen("SettingWindow"));  // a switch does not close it

  // the notation row steps through the three notations, each shown by its example
  const char* shown[] = {"1.23e6", "1,234,567", "1.23M"};
  for (int i = 0; i < 3; ++i) {
    Flip(Setting().swNotation);
    EXPECT_EQ(LocalSave::GetInt("NumberNotation", -1), (i + 1) % 3);
    EXPECT_EQ(Setting().swNotation.state->text(), shown[i]);
  }
}

TEST_F(SettingWindowTest, ANewNotationRewritesTheMoneyAndEveryPriceOnTheScreen) {
  CurrencyMgr::Instance().SetMoney(1234567);
  StartGame();
  PinballInfo& board = *PinballMgr::Instance().pinballInfo;
  // dearer purchases, so that every price shown is past a thousand
  board.SetBuyPollCount(300);
  board.SetBuyExtraBallCount(4);
  board.SetBuyUpBallPowerCount(40);
  Send::SendMsg(SendType::BuyPillar);
  Send::SendMsg(SendType::BuyCreactBallCount);
  Send::SendMsg(SendType::UpdataMainWindowExtend);
  MouthUnlockUi* mouth = nullptr;
  for (const auto& [index, view] : PinballViewMgr::Instance().pinballView->PinballMouthViewDic) {
    MouthUnlockUi* ui = view->mouthUnlockUi.get();
    if (ui && ui->pinballMouthInfo && !ui->pinballMouthInfo->IsUnlock()) mouth = ui;
  }
  ASSERT_NE(mouth, nullptr);
  ASSERT_NE(mouth->txtUnlockMoney, nullptr);

  struct Shown {
    const char* what;
    std::string path;  // under the main window
    float value;
  };
  const Shown shown[] = {
      {"money", "MainTop/imgGold/Text", CurrencyMgr::Instance().Money()},
      {"pillar", "MainBottom/btn Pillars/imgBG/txtCoin", board.GetBuyPillMoney()},
      {"ball", "MainBottom/btn Pinball/imgBG/txtCoin", board.GetBuyCreactBallCountMoney()},
      {"power", "Reinforced panel/MaskBG/Ball Power/txtGold", board.GetUpBallPowerMoney()},
  };
  const float mouthPrice = mouth->pinballMouthInfo->unlockMoney;
  ToolMgr& tool = ToolMgr::Instance();
  for (const Shown& s : shown) {
    ASSERT_GE(s.value, 1000) << s.what;
    EXPECT_EQ(Label(s.path), tool.ACNum(s.value, false, 3, NumberNotation::Suffix)) << s.what;
  }
  ASSERT_GE(mouthPrice, 1000);

  OpenSettings();
  for (NumberNotation n : {NumberNotation::Scientific, NumberNotation::Full}) {
    Press(&Setting().swNotation.button->gameObject());
    ASSERT_EQ(SettingsMgr::Instance().GetNumberNotation(), n);
    for (const Shown& s : shown)
      EXPECT_EQ(Label(s.path), tool.ACNum(s.value, false, 3, n)) << s.what;
    EXPECT_EQ(mouth->txtUnlockMoney->text(), tool.ACNum(mouthPrice, false, 3, n));
  }
  EXPECT_EQ(Label("MainTop/imgGold/Text"), "1,234,567");
}

}  // namespace
}  // namespace pegstorm::testing
