/*
 * Runs a sliding drawer with four upgrade rows: the constructor finds the controls, OnPreOpen
 * takes the model pointer from PinballMgr, and InitMsg hooks the clicks and broadcasts. A buy
 * click just asks the model to buy; the labels are rewritten when a broadcast leads to RefResh.
 * Money changes take a shorter path that repaints the price colours and updates the mark.
 * isExtended is the shared state: the slide callbacks flip it, while the arrow, the mark and the
 * press-to-close check read it. tween holds the current slide so that the next one can kill it
 * first.
 */
#include "screens/main_window_extend_proxy.h"

#include <string>

#include "engine/core/format.h"
#include "engine/render/camera.h"
#include "engine/ui/input.h"
#include "framework/send.h"
#include "framework/tool_mgr.h"
#include "pinball/model/currency_mgr.h"
#include "pinball/model/pinball_info.h"
#include "pinball/model/pinball_mgr.h"
#include "screens/detail/board_panel.h"
#include "tutorial/tutorial_mgr.h"
#include "ui/ui_root_two_d.h"

namespace pegstorm {

namespace {
constexpr const char* kOwner = "MainWindowExtendProxy";
using ClickListener = engine::Delegate<void()>;

// One upgrade row's controls, looked up under "MaskBG/<row>".
void Row(engine::GameObject* item, const std::string& row, engine::Button*& button,
         engine::Text*& level, engine::Text*& price, engine::Text*& left, engine::Text*& right) {
  using board_panel::Control;
  // The row "Ball Speed" gives the base "MaskBG/Ball Speed", so its level text is looked up at
  // "MaskBG/Ball Speed/Level/Text". The names passed by the constructor have to match the
  // template's objects, spaces included.
  const std::string base = "MaskBG/" + row;
  button = Control<engine::Button>(item, base, kOwner, "Button");
  level = Control<engine::Text>(item, base + "/Level/Text", kOwner, "Text");
  price = Control<engine::Text>(item, base + "/txtGold", kOwner, "Text");
  left = Control<engine::Text>(item, base + "/Value/Left", kOwner, "Text");
  right = Control<engine::Text>(item, base + "/Value/Right", kOwner, "Text");
}

// Both values share the type V, so a row's current and next getters must return the same type or
// the call does not compile; different rows may use different types.
template <typename V>
void Effect(engine::Text* left, engine::Text* right, V now, V next) {
  Util::SetTextFormat(left, "{0}", now);
  Util::SetTextFormat(right, "{0}", next);
}

// max wins over the price, so whatever the model returns as a price at the top level is not
// displayed.
void Price(engine::Text* text, bool max, float price) {
  if (!text) return;
  if (max)
    text->SetText("Max");
  else
    board_panel::SetPrice(text, price);
}

// A price equal to the money counts as affordable: at a price of 150, money of 150 gives
// Ok_Font_Color and 149 gives No_Font_Color. At the maximum the money does not matter.
void Colour(engine::Text* text, bool max, float price, float money) {
  board_panel::Paint(text, max || money >= price ? MainWindowExtendProxy::Ok_Font_Color
                                                 : MainWindowExtendProxy::No_Font_Color);
}
}  // namespace

MainWindowExtendProxy::MainWindowExtendProxy(engine::GameObject* item) : itemGo(item) {
  using board_panel::Child;
  using board_panel::Control;
  objUpdataTip = Child(item, "imgBG/imgUp", kOwner);
  // Without an item this stays null, and both slide methods then return before starting a tween.
  traExtend = item ? &item->transform() : nullptr;
  trabtnIcon = Control<engine::Image>(item, "imgBG/imgIcon", kOwner, "Image");
  btnOpenExtend = Control<engine::Button>(item, "imgBG", kOwner, "Button");
  exitPoint = Control<engine::RectTransform>(item, "exitPoint", kOwner, "RectTransform");
  Row(item, "Ball Speed", btnBuyBallSpeed, txtBallSpeedLevel, txtBallSpeedBuyMoney,
      txtBallSpeedEffetLeft, txtBallSpeedEffetRight);
  Row(item, "Ball Power", btnBuyBallPower, txtBallPowerLevel, txtBallPowerBuyMoney,
      txtBallPowerEffetLeft, txtBallPowerEffetRight);
  Row(item, "Pillar Bonus", btnBuyPillarBonus, txtPillarBonusLevel, txtPillarBonusBuyMoney,
      txtPillarBonusEffetLeft, txtPillarBonusEffetRight);
  Row(item, "End Bonus", btnBuyEndBonus, txtEndBonusLevel, txtEndBonusBuyMoney,
      txtEndBonusEffetLeft, txtEndBonusEffetRight);
}

// isExtended is cleared first because RefResh turns the arrow by it and UpTipShow hides the mark
// while it is set. The root is not moved here. pinballInfo is borrowed from PinballMgr, which owns
// it; while it is null the buy clicks do nothing.
void MainWindowExtendProxy::OnPreOpen() {
  isExtended = false;
  pinballInfo = PinballMgr::Instance().pinballInfo.get();
  RefResh();
  UpTipShow();
}

// The last argument of Listen is true to add and false to remove. ClearMsg binds the same methods
// to the same object, so a listener added here needs its counterpart there.
void MainWindowExtendProxy::InitMsg() {
  using P = MainWindowExtendProxy;
  board_panel::Listen(btnOpenExtend, ClickListener::Bind<&P::OnClickOpenExtend>(this), true);
  board_panel::Listen(btnBuyBallSpeed, ClickListener::Bind<&P::OnClickBuyBallSpeed>(this), true);
  board_panel::Listen(btnBuyBallPower, ClickListener::Bind<&P::OnClickBuyBallPower>(this), true);
  board_panel::Listen(btnBuyEndBonus, ClickListener::Bind<&P::OnBuyEndBonus>(this), true);
  board_panel::Listen(btnBuyPillarBonus, ClickListener::Bind<&P::OnBuyPillarBonus>(this), true);
  Send::RegisterMsg(SendType::UpdataMainWindowExtend,
                    BroadcastCallBack::Bind<&P::OnUpdataMainWindowExtend>(this));
  Send::RegisterMsg(SendType::MoneyChange, BroadcastCallBack::Bind<&P::OnMoneyChange>(this));
  Send::RegisterMsg(SendType::NumberNotationChange,
                    BroadcastCallBack::Bind<&P::OnNumberNotationChange>(this));
  Send::RegisterMsg(SendType::TutorialChange, BroadcastCallBack::Bind<&P::OnTutorialChange>(this));
}

void MainWindowExtendProxy::ClearMsg() {
  using P = MainWindowExtendProxy;
  board_panel::Listen(btnOpenExtend, ClickListener::Bind<&P::OnClickOpenExtend>(this), false);
  board_panel::Listen(btnBuyBallSpeed, ClickListener::Bind<&P::OnClickBuyBallSpeed>(this), false);
  board_panel::Listen(btnBuyBallPower, ClickListener::Bind<&P::OnClickBuyBallPower>(this), false);
  board_panel::Listen(btnBuyEndBonus, ClickListener::Bind<&P::OnBuyEndBonus>(this), false);
  board_panel::Listen(btnBuyPillarBonus, ClickListener::Bind<&P::OnBuyPillarBonus>(this), false);
  Send::UnregisterMsg(SendType::UpdataMainWindowExtend,
                      BroadcastCallBack::Bind<&P::OnUpdataMainWindowExtend>(this));
  Send::UnregisterMsg(SendType::MoneyChange, BroadcastCallBack::Bind<&P::OnMoneyChange>(this));
  Send::UnregisterMsg(SendType::NumberNotationChange,
                      BroadcastCallBack::Bind<&P::OnNumberNotationChange>(this));
  Send::UnregisterMsg(SendType::TutorialChange,
                      BroadcastCallBack::Bind<&P::OnTutorialChange>(this));
}

void MainWindowExtendProxy::Updata() {
  // isExtended is already true during the opening slide, so a press can also turn the drawer back
  // halfway.
  if (!isExtended || !exitPoint || !engine::Input::GetMouseButtonDown(0)) return;
  const UIRootTwoD* root = UIRootTwoD::Instance();
  const engine::Camera* cam = root ? root->camera.Get() : nullptr;
  const engine::Vector2 exit = engine::RectTransformUtility::WorldToScreenPoint(
      cam, board_panel::LaidOutCentre(exitPoint->gameObject()));
  // Height alone decides, in screen pixels: with exit.y at 900, a press at 901 closes the drawer
  // at any x, and one at 900 leaves it open.
  if (engine::Input::mousePosition().y > exit.y) {
    // The opening slide or its settle may still be running; left alive, it would pull local x
    // against the closing slide.
    tween.Kill();
    ShrinkAnimator();
  }
}

void MainWindowExtendProxy::ShowTab() {
  if (btnOpenExtend)
    btnOpenExtend->gameObject().SetActive(
        TutorialMgr::Instance().IsExceedTutorial(TutorialType::BuyUpdataOne));
}

void MainWindowExtendProxy::RefResh() {
  // The sign of the x scale mirrors the arrow: -1 while open, 1 while closed. The y and z scales
  // are kept.
  if (trabtnIcon) {
    engine::Transform& t = trabtnIcon->transform();
    engine::Vector3 s = t.localScale();
    s.x = isExtended ? -1.0f : 1.0f;
    t.SetLocalScale(s);
  }
  // This comes before the model check, so the tab follows the tutorial even when there is no model
  // yet.
  ShowTab();
  if (!pinballInfo) return;
  const PinballInfo& b = *pinballInfo;
  Util::SetTextFormat(txtBallSpeedLevel, "{0}", b.BuyUpCreactBallSpeedCount());
  Util::SetTextFormat(txtBallPowerLevel, "{0}", b.BuyUpBallPowerCount());
  Util::SetTextFormat(txtPillarBonusLevel, "{0}", b.BuyUpBallToPillPowerCount());
  Util::SetTextFormat(txtEndBonusLevel, "{0}", b.BuyUpEventSquareCount());
  // The price getters are called at the maximum level too, since arguments are evaluated before
  // Price looks at max.
  Price(txtBallSpeedBuyMoney, b.IsUpLevelMaxCreactBallSpeed(), b.GetUpCreactBallSpeedMoney());
  Price(txtBallPowerBuyMoney, b.IsUpLevelMaxBallPower(), b.GetUpBallPowerMoney());
  Price(txtPillarBonusBuyMoney, b.IsUpLevelMaxBallToPillPower(), b.GetUpBallToPillPowerMoney());
  Price(txtEndBonusBuyMoney, b.IsMaxLevelEventSquareMul(), b.GetBuyUpEventSquareMulMoney());
  Effect(txtBallSpeedEffetLeft, txtBallSpeedEffetRight, b.GetCurrentBallSpeedData(false),
         b.GetCurrentBallSpeedData(true));
  Effect(txtBallPowerEffetLeft, txtBallPowerEffetRight, b.GetCurrentBallPowerData(false),
         b.GetCurrentBallPowerData(true));
  Effect(txtPillarBonusEffetLeft, txtPillarBonusEffetRight, b.GetCurrentBallToPillPowerData(false),
         b.GetCurrentBallToPillPowerData(true));
  Effect(txtEndBonusEffetLeft, txtEndBonusEffetRight, b.GetCurrentEventSquareMulData(false),
         b.GetCurrentEventSquareMulData(true));
  RefFontColor();
}

// Kept apart from RefResh so that a money change can repaint the prices without rewriting levels,
// prices and effects.
void MainWindowExtendProxy::RefFontColor() {
  if (!pinballInfo) return;
  const PinballInfo& b = *pinballInfo;
  const float money = CurrencyMgr::Instance().Money();
  Colour(txtBallSpeedBuyMoney, b.IsUpLevelMaxCreactBallSpeed(), b.GetUpCreactBallSpeedMoney(),
         money);
  Colour(txtBallPowerBuyMoney, b.IsUpLevelMaxBallPower(), b.GetUpBallPowerMoney(), money);
  Colour(txtPillarBonusBuyMoney, b.IsUpLevelMaxBallToPillPower(), b.GetUpBallToPillPowerMoney(),
         money);
  Colour(txtEndBonusBuyMoney, b.IsMaxLevelEventSquareMul(), b.GetBuyUpEventSquareMulMoney(), money);
}

void MainWindowExtendProxy::UpTipShow() {
  // The null test stands before IsBuyUpLevel, so without a model the mark is simply hidden.
  board_panel::Show(objUpdataTip, !isExtended && pinballInfo && pinballInfo->IsBuyUpLevel());
}

// No label is written in the four buy handlers; the rows change when UpdataMainWindowExtend
// arrives.
void MainWindowExtendProxy::OnClickBuyBallSpeed() {
  if (pinballInfo) pinballInfo->BuyUpCreactBallSpeed(false);
}
void MainWindowExtendProxy::OnClickBuyBallPower() {
  if (pinballInfo) pinballInfo->BuyUpBallPower(false);
}
void MainWindowExtendProxy::OnBuyPillarBonus() {
  if (pinballInfo) pinballInfo->BuyUpBallToPillPower(false);
}
void MainWindowExtendProxy::OnBuyEndBonus() {
  if (pinballInfo) pinballInfo->BuyUpEventSquareMul(false);
}

void MainWindowExtendProxy::OnClickOpenExtend() {
  tween.Kill();
  // The step is the one that this direction of the tab completes: opening answers BuyUpdataOne,
  // closing answers BuyUpdataTwo. At any other step the click moves the drawer and sends nothing.
  TutorialType step;
  if (isExtended) {
    ShrinkAnimator();
    step = TutorialType::BuyUpdataTwo;
  } else {
    ExtendAnimator();
    step = TutorialType::BuyUpdataOne;
  }
  if (TutorialMgr::Instance().IsEqualsTutorial(step)) Send::SendMsg(SendType::NextTutorial);
}

// The fade starts from the alpha the icon has now, so one that follows an unfinished fade does not
// jump. It is not stored in tween, so killing the slide does not address it. The lambdas hold the
// icon itself, not the proxy.
void MainWindowExtendProxy::FadeIcon(float to) {
  engine::Image* icon = trabtnIcon;
  if (!icon) return;
  engine::Tweens::To(
      icon, [icon] { return icon->color().a; }, [icon](float a) { icon->SetAlpha(a); }, to, 0.3f);
}

void MainWindowExtendProxy::ExtendAnimator() {
  if (!traExtend) return;
  // Opening takes 0.5 s to reach x 0 and 0.2 s to settle at -36; the icon starts back to full
  // alpha after that, about 0.7 s in.
  tween = engine::Tweens::MoveLocalX(*traExtend, 0.0f, 0.5f)
              .OnStart([this] {
                // The flag has to flip before RefResh, which mirrors the arrow by it. The mark is
                // hidden by hand because RefResh does not touch it.
                isExtended = true;
                board_panel::Show(objUpdataTip, false);
                RefResh();
                FadeIcon(0.3f);
              })
              .OnComplete([this] {
                // Storing the settle in tween lets a click or press during those 0.2 s kill it as
                // it would the main slide.
                tween = engine::Tweens::MoveLocalX(*traExtend, -36.0f, 0.2f).OnComplete([this] {
                  FadeIcon(1.0f);
                });
                // Sent when the main slide ends, without waiting for the settle.
                if (TutorialMgr::Instance().IsEqualsTutorial(TutorialType::IdleUpdataOpen))
                  Send::SendMsg(SendType::NextTutorial);
              });
}

void MainWindowExtendProxy::ShrinkAnimator() {
  if (!traExtend) return;
  tween = engine::Tweens::MoveLocalX(*traExtend, -660.0f, 0.5f)
              .OnStart([this] {
                isExtended = false;
                RefResh();
                FadeIcon(0.3f);
              })
              .OnComplete([this] {
                // The mark is worked out again once the drawer is back at -660. A MoneyChange
                // during the slide can bring it sooner, since isExtended is already false.
                UpTipShow();
                FadeIcon(1.0f);
              });
}

void MainWindowExtendProxy::OnUpdataMainWindowExtend(SendPayload) {
  RefResh();
}

// Levels, prices and effects do not depend on the money held, so the colours and the mark are
// enough.
void MainWindowExtendProxy::OnMoneyChange(SendPayload) {
  RefFontColor();
  UpTipShow();
}

void MainWindowExtendProxy::OnTutorialChange(SendPayload) {
  ShowTab();
}

// The player chose another notation: the price is written again.
void MainWindowExtendProxy::OnNumberNotationChange(SendPayload /*objs*/) {
  RefResh();
}

}  // namespace pegstorm
