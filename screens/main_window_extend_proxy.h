#pragma once
// MainWindowExtendProxy: the upgrade drawer of the main window ("Reinforced panel"). It slides in
// from the left edge by its tab and holds the four upgrade rows (ball speed, ball power, pillar
// bonus, end bonus), each with its level, its price (or "Max") and its effect now and after the
// next level. The tab shows from tutorial step BuyUpdataOne on and carries a mark while the drawer
// is closed and an upgrade is affordable.
//
//   MainWindowExtendProxy drawer(panelObject);   // looks up its children
//   drawer.OnPreOpen();                          // closed state, RefResh(), mark
//   drawer.Updata();                             // per frame: a press above exitPoint closes it
//
// Positions (local x of the panel root): closed -660 (the template's), open 0 then a settle to
// -36. isExtended flips when an animation starts. Opening at step 11 and closing by the tab at
// step 13 move the tutorial on; so does the end of the opening slide at step 12.
//
// Layout rule for the template: the drawer closes on the *press* above exitPoint, but the tab
// clicks on *release*; a tab above exitPoint would close and reopen the drawer in one tap, so
// exitPoint sits above the tab and every row. Main thread only.

#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/base_send.h"

namespace pegstorm {

class PinballInfo;

class MainWindowExtendProxy {
 public:
  static constexpr const char* Ok_Font_Color = "#FFFFFFFF";  // affordable or at maximum
  static constexpr const char* No_Font_Color = "#FF1C26FF";  // not affordable

  engine::GameObject* itemGo = nullptr;        // "Reinforced panel"
  engine::GameObject* objUpdataTip = nullptr;  // "imgBG/imgUp": an upgrade is affordable
  engine::Transform* traExtend = nullptr;      // the root's transform (local x animated)
  engine::Image* trabtnIcon = nullptr;         // "imgBG/imgIcon": the tab's arrow
  engine::Button* btnOpenExtend = nullptr;     // "imgBG": the tab
  engine::RectTransform* exitPoint = nullptr;  // "exitPoint": a press above it closes
  engine::Button* btnBuyBallSpeed = nullptr;
  engine::Text* txtBallSpeedLevel = nullptr;
  engine::Text* txtBallSpeedBuyMoney = nullptr;
  engine::Text* txtBallSpeedEffetLeft = nullptr;
  engine::Text* txtBallSpeedEffetRight = nullptr;
  engine::Button* btnBuyBallPower = nullptr;
  engine::Text* txtBallPowerLevel = nullptr;
  engine::Text* txtBallPowerBuyMoney = nullptr;
  engine::Text* txtBallPowerEffetLeft = nullptr;
  engine::Text* txtBallPowerEffetRight = nullptr;
  engine::Button* btnBuyPillarBonus = nullptr;
  engine::Text* txtPillarBonusLevel = nullptr;
  engine::Text* txtPillarBonusBuyMoney = nullptr;
  engine::Text* txtPillarBonusEffetLeft = nullptr;
  engine::Text* txtPillarBonusEffetRight = nullptr;
  engine::Button* btnBuyEndBonus = nullptr;
  engine::Text* txtEndBonusLevel = nullptr;
  engine::Text* txtEndBonusBuyMoney = nullptr;
  engine::Text* txtEndBonusEffetLeft = nullptr;
  engine::Text* txtEndBonusEffetRight = nullptr;
  bool isExtended = false;  // open (set when an open or close animation starts)
  engine::Tween tween;      // the running open or close animation
  PinballInfo* pinballInfo = nullptr;

  explicit MainWindowExtendProxy(engine::GameObject* item);
  MainWindowExtendProxy(const MainWindowExtendProxy&) = delete;
  MainWindowExtendProxy& operator=(const MainWindowExtendProxy&) = delete;

  void OnPreOpen();
  // The five clicks, then UpdataMainWindowExtend, MoneyChange, TutorialChange; ClearMsg removes
  // exactly these.
  void InitMsg();
  void ClearMsg();
  // Per frame while the main window is active: closes the open drawer on a press above
  // exitPoint (no tutorial message on this path).
  void Updata();
  void RefResh();
  void RefFontColor();
  void UpTipShow();

  void OnClickBuyBallSpeed();
  void OnClickBuyBallPower();
  void OnBuyPillarBonus();
  void OnBuyEndBonus();
  void OnClickOpenExtend();
  void ExtendAnimator();
  void ShrinkAnimator();

  void OnUpdataMainWindowExtend(SendPayload objs);
  void OnMoneyChange(SendPayload objs);
  void OnNumberNotationChange(SendPayload objs);
  void OnTutorialChange(SendPayload objs);

 private:
  void FadeIcon(float to);
  void ShowTab();
};

}  // namespace pegstorm
