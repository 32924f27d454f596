/*
 * Connects the main screen's children to their logic and flies the reward button. InitCtrl has to
 * run first: it builds the three proxies that OnPreOpen, InitMsg, ClearMsg and Update use without
 * null checks. A ShowFlyAD message starts the flight, a chain of tweens in which each leg
 * schedules the next when it completes. A click hides the button and hands the stored offer to
 * FlyRewardWindow. The double-speed indicator is redrawn from AdMgr at opening and on each time
 * message.
 */
#include "screens/main_window.h"

#include "engine/core/debug.h"
#include "engine/core/time.h"
#include "engine/render/screen.h"
#include "engine/tween/tween.h"
#include "framework/send.h"
#include "framework/tool_mgr.h"
#include "pinball/model/ad_mgr.h"
#include "screens/detail/board_panel.h"
#include "screens/fly_reward_window.h"
#include "screens/setting_window.h"
#include "screens/statistics_window.h"
#include "tutorial/tutorial_finger_view.h"
#include "tutorial/tutorial_mgr.h"
#include "ui/window_mgr.h"

namespace pegstorm {

namespace {
constexpr const char* kOwner = "MainWindow";
using ClickListener = engine::Delegate<void()>;
// Each leg of the flight waits, then moves (seconds).
constexpr float kLegDelay = 4.0f;
constexpr float kLegTime = 4.0f;
}  // namespace

MainWindow::MainWindow() = default;
// Defined here because the header only declares TutorialFingerView; unique_ptr needs the complete
// type to destroy it.
MainWindow::~MainWindow() = default;

void MainWindow::InitCtrl() {
  using board_panel::Child;
  using board_panel::Control;
  engine::GameObject* self = &gameObject();
  mainWindowTopProxy = std::make_unique<MainWindowTopProxy>(Child(self, "MainTop", kOwner));
  mainWindowBottomProxy =
      std::make_unique<MainWindowBottomProxy>(Child(self, "MainBottom", kOwner));
  mainWindowExtendProxy =
      std::make_unique<MainWindowExtendProxy>(Child(self, "Reinforced panel", kOwner));
  objFlyAd = Child(self, "FlyReward", kOwner);
  btnFlyAd = Control<engine::Button>(objFlyAd, "Button", kOwner, "Button");
  objAdSpeed = Child(objFlyAd, "Button/fly/Bonus_1", kOwner);
  objAdCoin = Child(objFlyAd, "Button/fly/Bonus_2", kOwner);
  objDoubleSpeedTip = Child(self, "MainBoost/imgLevel", kOwner);
  txtDoubleSpeedTime = Control<engine::Text>(objDoubleSpeedTip, "Text", kOwner, "Text");
  // The button stays hidden until ShowFlyAD activates it.
  board_panel::Show(objFlyAd, false);
  engine::GameObject* finger = Child(self, "Finger", kOwner);
  objFinger = finger;
  // With no finger object, tutorialFinger stays null.
  if (finger) tutorialFinger = std::make_unique<TutorialFingerView>(*this, finger);
  // ---- the statistics button
  btnStatistics = Control<engine::Button>(self, "MainStats/Button", kOwner, "Button");
  // the settings button
  btnSetting = Control<engine::Button>(self, "btnSetting", kOwner, "Button");
}

// The bottom proxy takes its board pointer in this step; its message handlers change nothing
// before that.
void MainWindow::OnPreOpen() {
  mainWindowTopProxy->OnPreOpen();
  mainWindowBottomProxy->OnPreOpen();
  mainWindowExtendProxy->OnPreOpen();
}

void MainWindow::OnOpen() {
  TutorialMgr::Instance().ShowTurorial();
  // A boost may have started or ended while this window was not listening, so the indicator is
  // brought up to date here.
  Refresh();
}

void MainWindow::InitMsg() {
  mainWindowBottomProxy->InitMsg();
  mainWindowExtendProxy->InitMsg();
  mainWindowTopProxy->InitMsg();
  Send::RegisterMsg(SendType::ShowFlyAD, BroadcastCallBack::Bind<&MainWindow::OnShowFlyAD>(this));
  Send::RegisterMsg(SendType::DoubleSpeedTimeChang,
                    BroadcastCallBack::Bind<&MainWindow::OnDoubleSpeedTimeChang>(this));
  if (btnFlyAd) btnFlyAd->onClick += ClickListener::Bind<&MainWindow::OnClickFlyAD>(this);
  // The last argument of Listen selects adding (true) or removing (false); ClearMsg repeats the
  // same calls with false.
  board_panel::Listen(btnStatistics, ClickListener::Bind<&MainWindow::OnClickStatistics>(this),
                      true);
  board_panel::Listen(btnSetting, ClickListener::Bind<&MainWindow::OnClickSetting>(this), true);
}

void MainWindow::ClearMsg() {
  mainWindowBottomProxy->ClearMsg();
  mainWindowExtendProxy->ClearMsg();
  mainWindowTopProxy->ClearMsg();
  Send::UnregisterMsg(SendType::ShowFlyAD, BroadcastCallBack::Bind<&MainWindow::OnShowFlyAD>(this));
  Send::UnregisterMsg(SendType::DoubleSpeedTimeChang,
                      BroadcastCallBack::Bind<&MainWindow::OnDoubleSpeedTimeChang>(this));
  if (btnFlyAd) btnFlyAd->onClick -= ClickListener::Bind<&MainWindow::OnClickFlyAD>(this);
  board_panel::Listen(btnStatistics, ClickListener::Bind<&MainWindow::OnClickStatistics>(this),
                      false);
  board_panel::Listen(btnSetting, ClickListener::Bind<&MainWindow::OnClickSetting>(this), false);
}

void MainWindow::Update() {
  mainWindowExtendProxy->Updata();
  // Unscaled time keeps the top bar running at real speed when the game's time scale changes.
  mainWindowTopProxy->Updata(engine::Time::UnscaledDeltaTime());
}

void MainWindow::Refresh() {
  const AdMgr& ad = AdMgr::Instance();
  board_panel::Show(objDoubleSpeedTip, ad.isDoubleCreactBallSpeed);
  // The model counts elapsed time, so the remainder is total minus elapsed: 50 s into a 180 s
  // boost, 130 is formatted.
  if (txtDoubleSpeedTime)
    txtDoubleSpeedTime->SetText(ToolMgr::Instance().GetTimeDesc(
        AdMgr::DoubleSpeedCreactBallTime - ad.curDoubleSpeedCreactBallTime, true));
}

void MainWindow::OnDoubleSpeedTimeChang(SendPayload) {
  Refresh();
}

void MainWindow::OnShowFlyAD(SendPayload objs) {
  if (objs.empty()) return;
  // Kept in the member because the click comes later and OnClickFlyAD opens the window for this
  // value.
  type = Send::Arg<FlyAdType>(objs, 0);
  ShowFlyAD(type);
}

// Changes the icon but not the stored offer, so type has to be set first, as OnShowFlyAD does.
void MainWindow::ShowFlyAD(FlyAdType flyType) {
  if (!objFlyAd) return;
  objFlyAd->SetActive(true);
  engine::Tweens::KillTarget(objFlyAd);
  board_panel::Show(objAdSpeed, flyType == FlyAdType::DoubleSpeed);
  board_panel::Show(objAdCoin, flyType == FlyAdType::Coin);
  // just past the right edge (the halvings are integer divisions of the pixel size), at a random
  // height in the middle four fifths
  const int halfW = engine::Screen::width() / 2;
  // The minus applies before the division, and both truncate toward zero, so the range is
  // symmetric: a height of 1921 gives -960 and 960, and y falls between -768 and 768. For a width
  // of 1080, halfW is 540 and the start x is 756.
  const int lowY = -engine::Screen::height() / 2;
  const int highY = engine::Screen::height() / 2;
  const float y = ToolMgr::Instance().Range(lowY * 0.8f, highY * 0.8f);
  objFlyAd->transform().SetLocalPosition({halfW * 1.4f, y, 0});
  // An earlier flight may have been stopped in mid-wiggle, which would leave the button tilted.
  objFlyAd->transform().SetLocalEulerAngles({0, 0, 0});
  // Counts 3, 2, 1 and 0 each fly one random leg, then comes the exit leg. At 8 s a leg, an
  // unclicked flight lasts about 40 s.
  FlyAdMove(3);
}

void MainWindow::FlyAdMove(int count) {
  if (!objFlyAd) return;
  ToolMgr& tool = ToolMgr::Instance();
  const float x = tool.Range(-262.5f, 262.5f);
  const float y = tool.Range(-470.4f, 470.4f);
  engine::Tweens::MoveLocal(objFlyAd->transform(), {x, y, 200}, kLegTime)
      .SetDelay(kLegDelay)
      .OnComplete([this, count] {
        // The wiggle only turns the button and is over well within the next leg's 4 s wait, so the
        // two do not overlap visibly.
        Wiggle();
        if (count > 0) {
          FlyAdMove(count - 1);
          return;
        }
        const float exitY = ToolMgr::Instance().Range(-537.60004f, 537.60004f);
        engine::Tweens::MoveLocal(objFlyAd->transform(), {-525, exitY, 200}, kLegTime)
            .SetDelay(kLegDelay)
            .OnComplete([this] {
              objFlyAd->SetActive(false);
              // This restart belongs to the flight that ran out. After a click, FlyRewardWindow
              // restarts the clock when it closes.
              AdMgr::Instance().RefReshAdTime();
            });
      });
}

void MainWindow::Wiggle() {
  engine::Transform& t = objFlyAd->transform();
  // The turns to 10, -10 and back to 0 are chained through completion callbacks; started together,
  // they would all write the same rotation at once.
  engine::Tweens::RotateLocal(t, {0, 0, 10}, 0.05f).SetLoops(2).OnComplete([&t] {
    engine::Tweens::RotateLocal(t, {0, 0, -10}, 0.05f).OnComplete([&t] {
      engine::Tweens::RotateLocal(t, {0, 0, 0}, 0.05f);
    });
  });
}

void MainWindow::OnClickFlyAD() {
  // The window opens even if the flying object is missing, because the null test comes after it.
  if (FlyRewardWindow* win = FlyRewardWindow::Instance()) win->ShowWindow(type);
  if (!objFlyAd) return;
  engine::Tweens::KillTarget(objFlyAd);
  objFlyAd->SetActive(false);
}

// ---------------------------------------------------------------- the statistics button

void MainWindow::OnClickStatistics() {
  WindowMgr::Instance().OpenWindow<StatisticsWindow>();
}

// ---- The settings button

void MainWindow::OnClickSetting() {
  WindowMgr::Instance().OpenWindow(SettingWindow::kTypeName);
}

}  // namespace pegstorm
