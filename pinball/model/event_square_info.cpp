/*
 * Keeps one event square's unlocked flag in step with the store and derives its price and
 * multiplier from the board. Both are computed on each call, so they follow other squares' unlocks
 * and bought upgrades. A purchase tests the balance, moves the tutorial, pays, stores the flag and
 * then sends UnlockEventSquare.
 */
#include "pinball/model/event_square_info.h"

#include "ads/ad_manager.h"
#include "battle/player_mgr.h"
#include "engine/core/format.h"
#include "engine/store/store.h"
#include "framework/local_save.h"
#include "framework/send.h"
#include "pinball/model/currency_mgr.h"
#include "pinball/model/pinball_info.h"
#include "tutorial/tutorial_mgr.h"

namespace pegstorm {

EventSquareInfo::EventSquareInfo(const RefEventSquareData& row, PinballInfo* board)
    : Refdata(&row),
      pinballInfo(board),
      index(row.Index),
      baisMul(row.EventMul),
      eventType(row.EventType),
      unlockKey_(engine::Format("{0}_{1}", SaveEventSquareUnlockName, row.Index)) {
  // Read in the body because unlockKey_ is declared after m_IsUnlock: an initializer for the flag
  // would run before the key exists.
  m_IsUnlock = LocalSave::GetBool(unlockKey_, index == 1);
}

void EventSquareInfo::SetIsUnlock(bool value) {
  m_IsUnlock = value;
  engine::Store::Active().SetInt(unlockKey_, value ? 1 : 0);
}

float EventSquareInfo::GetUnlockMoney() const {
  static constexpr float kPrices[] = {50, 250, 500, 1000, 2000, 4000};
  const int n = pinballInfo ? pinballInfo->GetUnlockEventSquareCount() : 0;
  return n >= 1 && n <= 6 ? kPrices[n - 1] : 0.0f;
}

bool EventSquareInfo::IsEnoughMoneyUnlock() const {
  return CurrencyMgr::Instance().Money() >= GetUnlockMoney();
}

void EventSquareInfo::UnlockEventSquare() {
  CurrencyMgr& currency = CurrencyMgr::Instance();
  // Taken before SetIsUnlock raises the count: with one square open the price is 50, afterwards
  // 250.
  const float price = GetUnlockMoney();
  if (!(currency.Money() >= price)) return;
  TutorialMgr& tutorial = TutorialMgr::Instance();
  if (tutorial.IsEqualsTutorial(TutorialType::IdleMoneyBuyPill)) {
    AdManager* ads = AdManager::Instance();
    if (ads->IsInterstitialADReady()) ads->ShowInterstitialAD();
  }
  if (tutorial.IsEqualsTutorial(TutorialType::BuyNewEventBox)) {
    // Sent before MinusMoney, which may send a tutorial message of its own for the step current by
    // then.
    Send::SendMsg(SendType::NextTutorial);
  }
  currency.MinusMoney(price);
  SetIsUnlock(true);
  Send::SendMsg(SendType::UnlockEventSquare);
}

bool EventSquareInfo::IsShowUnlock() const {
  const bool inReach =
      index <= 5 || (pinballInfo != nullptr && pinballInfo->GetUnlockEventSquareCount() >= 5);
  return inReach && TutorialMgr::Instance().IsExceedTutorial(TutorialType::BuyNewEventBox);
}

float EventSquareInfo::GetCurrentEventSquareMul() const {
  const float bonus = pinballInfo ? pinballInfo->GetCurrentEventSquareMulData(false) : 0.0f;
  const bool dead = PlayerMgr::Exists() && PlayerMgr::Instance().playerInfo &&
                    PlayerMgr::Instance().playerInfo->PlayerIsDie();
  // The dead-hero factor scales the bonus too: base 2 plus bonus 1.5 gives 3.5, or 35 while dead.
  return (baisMul + bonus) * (dead ? kDeadHeroMul : 1.0f);
}

}  // namespace pegstorm
