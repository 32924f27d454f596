#pragma once
// FlyRewardWindow: the offer the flying reward button carried: money ("GOLD") or the double
// ball-creation speed ("BOOST"), each for a watched rewarded advertisement, or decline.
//
//   FlyRewardWindow::Instance()->ShowWindow(FlyAdType::Coin);   // the only way it opens
//
// The money on offer is shown when the window opens; the amount paid is computed again when the
// advertisement completes. However the window closes (a reward, decline, a tap outside, a state
// switch), the flying offer's cool-down starts again from zero, so the next offer comes a full
// cool-down later. Main thread only.

#include <memory>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "pinball/model/fly_ad_type.h"
#include "ui/base_window.h"

namespace pegstorm {

class FlyRewardWindow : public BaseWindowWrapper<FlyRewardWindow> {
 public:
  static constexpr const char* kTypeName = "FlyRewardWindow";

  engine::Button* btnAdCoin = nullptr;     // "imgBG/btnCoin"
  engine::Button* btnAdSpeed = nullptr;    // "imgBG/btnSpeed"
  engine::Button* btnClear = nullptr;      // "imgBG/Clear": decline
  engine::Image* imgCoinIcon = nullptr;    // "imgBG/imgRotate/imgCoin"
  engine::Image* imgSpeedIcon = nullptr;   // "imgBG/imgRotate/imgSpeed"
  engine::Text* txtCoinEffect = nullptr;   // "imgBG/txtCoin": the money on offer
  engine::Text* txtSpeedEffect = nullptr;  // "imgBG/txtSpeed": its text is the template's
  engine::Text* txtTitle = nullptr;        // "imgBG/txtTitle"
  FlyAdType flyAdType = FlyAdType::Coin;

  // Stores the offer and opens the window.
  void ShowWindow(FlyAdType type);

  void InitCtrl() override;
  void OnOpen() override;
  void InitMsg() override;
  void ClearMsg() override;
  // Restarts the flying offer's cool-down (every way of closing passes here).
  void OnPreClose() override;

  // Title, buttons, icons and texts for flyAdType.
  void Refresh();
  void OnClickAdCoin();   // "FlyCoinAd", or the no-advertisement tip
  void OnClickAdSpeed();  // "FlySpeedAd", or the no-advertisement tip
  void OnClickClear();
  void SuccessAdCoin();   // pays the advertisement money, closes
  void SuccessAdSpeed();  // starts the 180 s boost, closes

 private:
  void ShowRewarded(const char* name, void (FlyRewardWindow::*done)());
  // Expires with the window: an advertisement ending after it is gone grants nothing.
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace pegstorm
