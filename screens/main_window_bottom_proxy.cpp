/*
 * Turns the board's prices and the player's money into texts, colours and button visibility, and
 * passes purchase clicks to the board. The board pointer arrives in OnPreOpen, and the message
 * handlers change nothing before then. A click redraws nothing itself: the bar follows broadcast
 * messages, and the handlers refresh the parts their event concerns. The private Refresh methods
 * use pinballInfo unchecked, so their callers test it first.
 */
#include "screens/main_window_bottom_proxy.h"

#include <functional>

#include "ads/ad_manager.h"
#include "engine/tween/tween.h"
#include "framework/send.h"
#include "framework/util.h"
#include "pinball/model/ad_mgr.h"
#include "pinball/model/currency_mgr.h"
#include "pinball/model/pinball_info.h"
#include "pinball/model/pinball_mgr.h"
#include "screens/detail/board_panel.h"
#include "tutorial/tutorial_mgr.h"
#include "ui/vela_msg_tip_window.h"

namespace pegstorm {

namespace {
constexpr const char* kOwner = "MainWindowBottomProxy";
using ClickListener = engine::Delegate<void()>;
}  // namespace

MainWindowBottomProxy::MainWindowBottomProxy(engine::GameObject* item) : itemGo(item) {
  using board_panel::Child;
  using board_panel::Control;
  btnBuyPill = Control<engine::Button>(item, "btn Pillars/imgBG", kOwner, "Button");
  btnAdBuyPill = Control<engine::Button>(item, "btn Pillars/imgAd", kOwner, "Button");
  btnBuyBall = Control<engine::Button>(item, "btn Pinball/imgBG", kOwner, "Button");
  btnAdBuyBall = Control<engine::Button>(item, "btn Pinball/imgAd", kOwner, "Button");
  txtBuyPillMoney = Control<engine::Text>(item, "btn Pillars/imgBG/txtCoin", kOwner, "Text");
  txtBuyBallMoney = Control<engine::Text>(item, "btn Pinball/imgBG/txtCoin", kOwner, "Text");
  tipMaxPill = Control<engine::Text>(item, "MaxTip", kOwner, "Text");
  objNoBuyBall = Child(item, "btn Pinball/imgBG/invalidBG", kOwner);
  objBuyBallIcon = Child(item, "btn Pinball/imgBG/txtCoin/imgCoin", kOwner);
  if (tipMaxPill) tipMaxPill->gameObject().SetActive(false);
  if (btnAdBuyBall) btnAdBuyBall->gameObject().SetActive(false);
  // The hook holds a plain pointer to this bar, so it must not outlive it; the destructor replaces
  // it with an empty one.
  PinballMgr::Instance().SetShowMaxPillTipHook([this] { ShowMaxPillTip(); });
}

MainWindowBottomProxy::~MainWindowBottomProxy() {
  // At shutdown the manager may already be gone, and the Exists test keeps Instance from being
  // called then.
  if (PinballMgr::Exists()) PinballMgr::Instance().SetShowMaxPillTipHook({});
}

void MainWindowBottomProxy::OnPreOpen() {
  // Borrowed, not owned: the manager keeps the board, and the pointer is fetched again at each
  // opening.
  pinballInfo = PinballMgr::Instance().pinballInfo.get();
  RefResh();
}

void MainWindowBottomProxy::InitMsg() {
  board_panel::Listen(btnBuyPill, ClickListener::Bind<&MainWindowBottomProxy::OnClickBuyPill>(this),
                      true);
  board_panel::Listen(btnAdBuyPill,
                      ClickListener::Bind<&MainWindowBottomProxy::OnClickAdBuyPill>(this), true);
  board_panel::Listen(btnBuyBall, ClickListener::Bind<&MainWindowBottomProxy::OnClickBuyBall>(this),
                      true);
  using CB = BroadcastCallBack;
  Send::RegisterMsg(SendType::MoneyChange, CB::Bind<&MainWindowBottomProxy::OnMoneyChange>(this));
  // A new notation leaves the prices as they are but changes how they are written, so MoneyChange
  // would not cover it.
  Send::RegisterMsg(SendType::NumberNotationChange,
                    CB::Bind<&MainWindowBottomProxy::OnNumberNotationChange>(this));
  Send::RegisterMsg(SendType::BuyPillar, CB::Bind<&MainWindowBottomProxy::OnBuyPillar>(this));
  Send::RegisterMsg(SendType::BuyCreactBallCount,
                    CB::Bind<&MainWindowBottomProxy::OnBuyBall>(this));
  Send::RegisterMsg(SendType::AdUnlockCreactBallChange,
                    CB::Bind<&MainWindowBottomProxy::OnAdUnlockCreactBallChange>(this));
  Send::RegisterMsg(SendType::AdUnlockCreactPillChange,
                    CB::Bind<&MainWindowBottomProxy::OnAdUnlockCreactPillChange>(this));
  Send::RegisterMsg(SendType::TutorialChange,
                    CB::Bind<&MainWindowBottomProxy::OnTutorialChange>(this));
  Send::RegisterMsg(SendType::UnlockMouth, CB::Bind<&MainWindowBottomProxy::OnUnlockMouth>(this));
}

// The tip hook is not a message and stays in place after this call, until the destructor.
void MainWindowBottomProxy::ClearMsg() {
  board_panel::Listen(btnBuyPill, ClickListener::Bind<&MainWindowBottomProxy::OnClickBuyPill>(this),
                      false);
  board_panel::Listen(btnAdBuyPill,
                      ClickListener::Bind<&MainWindowBottomProxy::OnClickAdBuyPill>(this), false);
  board_panel::Listen(btnBuyBall, ClickListener::Bind<&MainWindowBottomProxy::OnClickBuyBall>(this),
                      false);
  using CB = BroadcastCallBack;
  Send::UnregisterMsg(SendType::MoneyChange, CB::Bind<&MainWindowBottomProxy::OnMoneyChange>(this));
  Send::UnregisterMsg(SendType::NumberNotationChange,
                      CB::Bind<&MainWindowBottomProxy::OnNumberNotationChange>(this));
  Send::UnregisterMsg(SendType::BuyPillar, CB::Bind<&MainWindowBottomProxy::OnBuyPillar>(this));
  Send::UnregisterMsg(SendType::BuyCreactBallCount,
                      CB::Bind<&MainWindowBottomProxy::OnBuyBall>(this));
  Send::UnregisterMsg(SendType::AdUnlockCreactBallChange,
                      CB::Bind<&MainWindowBottomProxy::OnAdUnlockCreactBallChange>(this));
  Send::UnregisterMsg(SendType::AdUnlockCreactPillChange,
                      CB::Bind<&MainWindowBottomProxy::OnAdUnlockCreactPillChange>(this));
  Send::UnregisterMsg(SendType::TutorialChange,
                      CB::Bind<&MainWindowBottomProxy::OnTutorialChange>(this));
  Send::UnregisterMsg(SendType::UnlockMouth, CB::Bind<&MainWindowBottomProxy::OnUnlockMouth>(this));
}

void MainWindowBottomProxy::RefResh() {
  if (!pinballInfo) return;
  RefreshPill();
  // A full redraw asks the board again for a spare pillar instead of relying on the last search
  // result.
  RefreshAdPill(true);
  RefreshBall();
}

void MainWindowBottomProxy::RefreshPill() {
  const float p = pinballInfo->GetBuyPillMoney();
  if (txtBuyPillMoney) {
    // A price of exactly zero is shown as a word; other prices go through SetPrice.
    if (p == 0)
      txtBuyPillMoney->SetText("Free");
    else
      board_panel::SetPrice(txtBuyPillMoney, p);
  }
  RefreshPillColor();
}

void MainWindowBottomProxy::RefreshPillColor() {
  // An exact match counts as affordable: a price of 50 with 50 in hand gets Yes_Font_Color, a
  // price of 51 gets No_Font_Color.
  const bool enough = pinballInfo->GetBuyPillMoney() <= CurrencyMgr::Instance().Money();
  board_panel::Paint(txtBuyPillMoney, enough ? Yes_Font_Color : No_Font_Color);
}

void MainWindowBottomProxy::RefreshBall() {
  // The limit decides three things together: the text, the invalid background and the coin icon.
  // The background and the icon are never both switched on.
  const bool max = pinballInfo->IsBuyMaxCreactBallCount();
  if (txtBuyBallMoney) {
    if (max)
      txtBuyBallMoney->SetText("Max");
    else
      board_panel::SetPrice(txtBuyBallMoney, pinballInfo->GetBuyCreactBallCountMoney());
  }
  RefreshBallColor();
  board_panel::Show(objNoBuyBall, max);
  board_panel::Show(objBuyBallIcon, !max);
}

void MainWindowBottomProxy::RefreshBallColor() {
  // at the limit the price is the next table row's, so the colour still follows the money
  const bool enough = pinballInfo->GetBuyCreactBallCountMoney() <= CurrencyMgr::Instance().Money();
  board_panel::Paint(txtBuyBallMoney, enough ? Yes_Font_Color : No_Font_Color);
}

// With freshSearch the board is searched now; otherwise the result it stored earlier is reused.
// The money, purchase and unlock handlers pass false, so frequent money changes do not each start
// a search.
void MainWindowBottomProxy::RefreshAdPill(bool freshSearch) {
  if (!btnAdBuyPill) return;
  // The exact opposite of the test in RefreshPillColor, so the advertisement button is offered
  // only when the pillar cannot be paid for. With a price of 100 it may show at 99 but not at 100.
  const bool unaffordable = pinballInfo->GetBuyPillMoney() > CurrencyMgr::Instance().Money();
  bool spare = pinballInfo->lastSceleResults;
  if (freshSearch) spare = pinballInfo->GetSparePill() != nullptr;
  // All four conditions are needed: too little money, a spare pillar, the model's flag, and a
  // tutorial past IdleMoneyBuyPill.
  const bool show = unaffordable && spare && AdMgr::Instance().isShowAdCreactPill &&
                    TutorialMgr::Instance().IsExceedTutorial(TutorialType::IdleMoneyBuyPill);
  btnAdBuyPill->gameObject().SetActive(show);
}

void MainWindowBottomProxy::OnClickBuyPill() {
  // The argument tells an ordinary purchase (false) from one earned by an advertisement (true, in
  // SceenssAdBuyPill).
  if (pinballInfo) pinballInfo->BuyPill(false);
}

void MainWindowBottomProxy::OnClickBuyBall() {
  if (pinballInfo) pinballInfo->BuyCreactBallCount();
}

void MainWindowBottomProxy::OnClickAdBuyPill() {
  AdManager* ads = AdManager::Instance();
  if (ads && ads->IsRewardADReady()) {
    ads->ShowRewardAD(
        "FreeBuyPill",
        [this, alive = std::weak_ptr<char>(alive_)] {
          // The advertisement may finish after the bar is destroyed. alive_ is a member, so the
          // weak reference expires with the bar and the method is not called on a dead object.
          if (!alive.expired()) SceenssAdBuyPill();
        },
        nullptr);
    return;
  }
  if (VelaMsgTipWindow* tip = VelaMsgTipWindow::Instance()) tip->ShowNoAdTip();
}

void MainWindowBottomProxy::SceenssAdBuyPill() {
  // Tested here as well, because OnClickAdBuyPill starts the advertisement without looking at the
  // board pointer.
  if (pinballInfo) pinballInfo->BuyPill(true);
}

void MainWindowBottomProxy::ShowMaxPillTip() {
  engine::Text* tip = tipMaxPill;
  if (!tip) return;
  Util::SetAlpha(tip, 1);
  tip->gameObject().SetActive(true);
  // An earlier fade has to stop first: it would keep writing the alpha, and its completion would
  // hide the tip in the middle of the new fade.
  engine::Tweens::KillTarget(tip);
  // The callbacks capture the text, not the bar, so the fade depends only on the text object
  // staying alive.
  engine::Tweens::To(
      tip, [tip] { return tip->color().a; }, [tip](float a) { tip->SetAlpha(a); }, 0.0f, 1.0f)
      .OnComplete([tip] { tip->gameObject().SetActive(false); });
}

void MainWindowBottomProxy::OnMoneyChange(SendPayload) {
  if (!pinballInfo) return;
  // Money alters no price, so the texts stay and only the colours and the advertisement button are
  // worked out again.
  RefreshPillColor();
  RefreshBallColor();
  RefreshAdPill(false);
}

void MainWindowBottomProxy::OnBuyPillar(SendPayload) {
  if (!pinballInfo) return;
  // A purchase can change the pillar's price, so its text is rewritten too; the ball's price is
  // left alone.
  RefreshPill();
  RefreshAdPill(false);
}

void MainWindowBottomProxy::OnBuyBall(SendPayload) {
  if (pinballInfo) RefreshBall();
}

// Nothing on the bar depends on this message, because the advertisement ball button stays hidden.
void MainWindowBottomProxy::OnAdUnlockCreactBallChange(SendPayload) {}

void MainWindowBottomProxy::OnAdUnlockCreactPillChange(SendPayload) {
  // The model's flag is one of the conditions in RefreshAdPill, so the button is judged again with
  // the stored search result.
  if (pinballInfo) RefreshAdPill(false);
}

void MainWindowBottomProxy::OnTutorialChange(SendPayload) {
  // Tutorial progress also decides whether the advertisement pillar may show. RefResh tests the
  // board pointer itself, so no check is needed here.
  RefResh();
}

void MainWindowBottomProxy::OnUnlockMouth(SendPayload) {
  // Reads the ball limit and price again, so "Max" gives way to a price if the limit is no longer
  // reached.
  if (pinballInfo) RefreshBall();
}

// The player chose another notation: the price is written again.
void MainWindowBottomProxy::OnNumberNotationChange(SendPayload /*objs*/) {
  // Redraws both prices, not just one, and does nothing before the board is bound.
  RefResh();
}

}  // namespace pegstorm
