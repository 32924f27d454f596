#pragma once
// MainWindowBottomProxy: the purchase bar at the bottom of the main window ("MainBottom"): a new
// pillar and an extra ball, each with its price, the advertisement pillar for a player who cannot
// afford one, and the short "all slots are full" tip.
//
//   MainWindowBottomProxy bar(mainBottomObject);   // looks up its children, hides the tips
//   bar.OnPreOpen();                               // binds the board, RefResh()
//   bar.InitMsg();                                 // clicks and seven messages
//
// Prices are white when affordable and red when not; the buttons stay clickable and the
// purchases refuse what cannot be paid. The advertisement ball button ("btn Pinball/imgAd") is
// hidden here for good: nothing grants a ball for an advertisement, so it is never wired. The
// tip is the board's ShowMaxPillTip hook while the bar exists. Main thread only.

#include <memory>

#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "framework/base_send.h"

namespace pegstorm {

class PinballInfo;

class MainWindowBottomProxy {
 public:
  static constexpr const char* Yes_Font_Color = "#FFFFFFFF";  // affordable
  static constexpr const char* No_Font_Color = "#FF1C26FF";   // not affordable

  engine::GameObject* itemGo = nullptr;          // "MainBottom"
  engine::Button* btnBuyPill = nullptr;          // "btn Pillars/imgBG"
  engine::Button* btnAdBuyPill = nullptr;        // "btn Pillars/imgAd"
  engine::Button* btnBuyBall = nullptr;          // "btn Pinball/imgBG"
  engine::Button* btnAdBuyBall = nullptr;        // "btn Pinball/imgAd" (hidden for good)
  engine::Text* txtBuyPillMoney = nullptr;       // "btn Pillars/imgBG/txtCoin"
  engine::Text* txtBuyBallMoney = nullptr;       // "btn Pinball/imgBG/txtCoin"
  engine::Text* tipMaxPill = nullptr;            // "MaxTip"
  engine::GameObject* objNoBuyBall = nullptr;    // "btn Pinball/imgBG/invalidBG"
  engine::GameObject* objBuyBallIcon = nullptr;  // "btn Pinball/imgBG/txtCoin/imgCoin"
  PinballInfo* pinballInfo = nullptr;            // the board, taken in OnPreOpen

  explicit MainWindowBottomProxy(engine::GameObject* item);
  ~MainWindowBottomProxy();
  MainWindowBottomProxy(const MainWindowBottomProxy&) = delete;
  MainWindowBottomProxy& operator=(const MainWindowBottomProxy&) = delete;

  void OnPreOpen();
  // The three clicks, then MoneyChange, BuyPillar, BuyCreactBallCount, AdUnlockCreactBallChange,
  // AdUnlockCreactPillChange, TutorialChange, UnlockMouth; ClearMsg removes exactly these.
  void InitMsg();
  void ClearMsg();
  // Both prices with their colours, the advertisement pillar (a fresh spare-slot search), the
  // extra-ball limit's face.
  void RefResh();

  void OnClickBuyPill();
  void OnClickBuyBall();
  // A rewarded advertisement "FreeBuyPill" when one is ready, else the no-advertisement tip.
  void OnClickAdBuyPill();
  void SceenssAdBuyPill();  // the advertisement was watched: a free pillar
  // Shows the tip at full opacity and fades it out over 1 s (again from full when called during
  // the fade).
  void ShowMaxPillTip();

  void OnMoneyChange(SendPayload objs);
  void OnNumberNotationChange(SendPayload objs);
  void OnBuyPillar(SendPayload objs);
  void OnBuyBall(SendPayload objs);
  void OnAdUnlockCreactBallChange(SendPayload objs);
  void OnAdUnlockCreactPillChange(SendPayload objs);
  void OnTutorialChange(SendPayload objs);
  void OnUnlockMouth(SendPayload objs);

 private:
  void RefreshPill();  // pillar price text and colour
  void RefreshPillColor();
  void RefreshBall();  // ball price text, colour and limit face
  void RefreshBallColor();
  void RefreshAdPill(bool freshSearch);

  // Expires with the bar: an advertisement that completes after it is gone grants nothing here.
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace pegstorm
