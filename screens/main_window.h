#pragma once
// MainWindow: the heads-up window over both playfields, opened by the Main state. It owns the top
// bar, the purchase bar and the upgrade drawer (plain objects on its children "MainTop",
// "MainBottom" and "Reinforced panel"), the flying reward button ("FlyReward") that crosses the
// screen while an advertisement reward is on offer, the double-speed indicator
// ("MainBoost/imgLevel"), the settings button ("btnSetting": opens SettingWindow), the statistics
// button ("MainStats/Button": opens StatisticsWindow) and the tutorial finger ("Finger", driven by
// TutorialFingerView).
//
//   WindowMgr::Instance().OpenWindow<MainWindow>();
//   MainWindow::Instance()->mainWindowBottomProxy->btnBuyPill;
//
// The flying reward: ShowFlyAD places the button just off the right edge at a random height and
// flies it to four random points (each leg 4 s after a 4 s wait, with a wiggle on arrival), then
// off the left edge; a click opens FlyRewardWindow for the offer. A flight that ends unclicked
// restarts the offer's cool-down. Main thread only.

#include <memory>

#include "engine/scene/object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "framework/base_send.h"
#include "pinball/model/fly_ad_type.h"
#include "screens/main_window_bottom_proxy.h"
#include "screens/main_window_extend_proxy.h"
#include "screens/main_window_top_proxy.h"
#include "ui/base_window.h"

namespace pegstorm {

class TutorialFingerView;

class MainWindow : public BaseWindowWrapper<MainWindow> {
 public:
  static constexpr const char* kTypeName = "MainWindow";
  MainWindow();
  ~MainWindow() override;

  std::unique_ptr<MainWindowTopProxy> mainWindowTopProxy;
  std::unique_ptr<MainWindowBottomProxy> mainWindowBottomProxy;
  std::unique_ptr<MainWindowExtendProxy> mainWindowExtendProxy;
  engine::GameObject* objFlyAd = nullptr;           // "FlyReward"
  engine::Button* btnFlyAd = nullptr;               // "FlyReward/Button"
  engine::GameObject* objAdSpeed = nullptr;         // "FlyReward/Button/fly/Bonus_1"
  engine::GameObject* objAdCoin = nullptr;          // "FlyReward/Button/fly/Bonus_2"
  FlyAdType type = FlyAdType::Coin;                 // the offer flying now
  engine::GameObject* objDoubleSpeedTip = nullptr;  // "MainBoost/imgLevel"
  engine::Text* txtDoubleSpeedTime = nullptr;       // "MainBoost/imgLevel/Text"
  engine::WeakPtr<engine::GameObject> objFinger;    // "Finger"
  std::unique_ptr<TutorialFingerView> tutorialFinger;
  // ---- the statistics button
  engine::Button* btnStatistics = nullptr;  // "MainStats/Button": opens StatisticsWindow
  void OnClickStatistics();

  // ---- the settings button: "btnSetting" opens SettingWindow
  engine::Button* btnSetting = nullptr;
  void OnClickSetting();

  void InitCtrl() override;
  void OnPreOpen() override;
  void OnOpen() override;
  void InitMsg() override;
  void ClearMsg() override;

  // The double-speed indicator and its remaining time.
  void Refresh();
  void OnDoubleSpeedTimeChang(SendPayload objs);
  void OnShowFlyAD(SendPayload objs);  // [0] FlyAdType
  void ShowFlyAD(FlyAdType flyType);
  void FlyAdMove(int count);
  void OnClickFlyAD();

 protected:
  void Update() override;

 private:
  void Wiggle();
};

}  // namespace pegstorm
