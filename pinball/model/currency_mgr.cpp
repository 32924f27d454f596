/*
 * Holds the player's balance and passes each change to the save, the listeners, the statistics and
 * the tutorial. AddMoney and MinusMoney both go through SetMoney, which cleans the value, stores
 * it and sends MoneyChange; only then do they record the amount and check whether the tutorial
 * should move. Code that calls SetMoney directly gets neither the statistics nor the tutorial
 * check.
 */
#include "pinball/model/currency_mgr.h"
#include "meta/stats_mgr.h"

#include <cmath>
#include <limits>

#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "engine/store/store.h"
#include "framework/send.h"
#include "framework/sound_mgr.h"
#include "pinball/model/pinball_mgr.h"
#include "tutorial/tutorial_mgr.h"

namespace pegstorm {

namespace {

// The thresholds the tutorial waits for; nullptr-safe (a board without the element never
// moves the tutorial).
const PinballInfo* Board() {
  return PinballMgr::Exists() ? PinballMgr::Instance().pinballInfo.get() : nullptr;
}

// For a missing square, infinity makes the >= test in IsNextTutoria fail for every finite balance.
// The slot and floor prices below follow the same pattern.
float EventSquareTwoPrice(const PinballInfo& board) {
  const EventSquareInfo* square = board.GetEventSquare(2);
  return square ? square->GetUnlockMoney() : std::numeric_limits<float>::infinity();
}
float SlotFourPrice(const PinballInfo& board) {
  const FloorInfo* floor = board.GetFloor(1);
  const PillInfo* slot = floor ? floor->GetPill(4) : nullptr;
  return slot ? slot->GetUnlockMoney() : std::numeric_limits<float>::infinity();
}
float FloorThreePrice(const PinballInfo& board) {
  const FloorInfo* floor = board.GetFloor(3);
  return floor ? floor->unlockMoney : std::numeric_limits<float>::infinity();
}

}  // namespace

void CurrencyMgr::Init() {
  m_Money = engine::Store::Active().GetFloat(MoneyName, 0);
  // The negated test catches NaN as well as negative values. The correction is made in memory
  // only; the save keeps the old value until the next SetMoney.
  if (!(m_Money >= 0)) {
    engine::Debug::LogWarning(
        engine::Format("Money: stored {0} is negative, read as 0", engine::FormatGeneral(m_Money)));
    m_Money = 0;
  }
}

void CurrencyMgr::SetMoney(float value) {
  if (std::isnan(value)) {
    engine::Debug::LogError("Money: NaN refused, the balance is kept");
    return;
  }
  if (std::isinf(value)) {
    // A sum past the float range holds at the largest finite balance.
    value = value > 0 ? std::numeric_limits<float>::max() : std::numeric_limits<float>::lowest();
  }
  // The member and the store are updated before the message, so a listener that reads either one
  // sees the new balance.
  m_Money = value;
  engine::Store::Active().SetFloat(MoneyName, m_Money);
  Send::SendMsg(SendType::MoneyChange, m_Money);
}

void CurrencyMgr::AddMoney(float money) {
  SetMoney(m_Money + money);
  StatsMgr::Instance().OnMoneyEarned(money);
  if (money > 0) SoundMgr::Play(SoundMgr::kCoin);
  // Comes last because IsNextTutoria compares prices with the balance that SetMoney has just
  // changed.
  if (IsNextTutoria()) Send::SendMsg(SendType::NextTutorial);
}

void CurrencyMgr::MinusMoney(float money) {
  SetMoney(m_Money - money);
  StatsMgr::Instance().OnMoneySpent(money);
  if (IsNextBackTutoria()) Send::SendMsg(SendType::BackTutorial);
}

// True when the current waiting step's purchase has become affordable. A balance equal to the
// price is enough: at a price of 100, 100 moves the tutorial on and 99 does not.
bool CurrencyMgr::IsNextTutoria() const {
  const PinballInfo* board = Board();
  if (board == nullptr) return false;
  switch (static_cast<TutorialType>(TutorialMgr::Instance().TutorialProgress())) {
    case TutorialType::IdleBuyPillarsTwo:
      return m_Money >= board->GetBuyPillMoney();
    case TutorialType::IdleMoneyBuyEventBox:
      return m_Money >= EventSquareTwoPrice(*board);
    case TutorialType::IdleMoneyBuyPill:
      return m_Money >= SlotFourPrice(*board);
    case TutorialType::IdleMoneyBuyUpdata:
      return board->IsBuyUpLevel();
    case TutorialType::IdleMoneyBuyFloor:
      return m_Money >= FloorThreePrice(*board);
    default:
      return false;
  }
}

// The counterpart for the buying steps: it uses < where IsNextTutoria uses >=, so a balance
// exactly at the price does not send the tutorial back.
bool CurrencyMgr::IsNextBackTutoria() const {
  const PinballInfo* board = Board();
  if (board == nullptr) return false;
  switch (static_cast<TutorialType>(TutorialMgr::Instance().TutorialProgress())) {
    case TutorialType::BuyPillarsTwo:
      return m_Money < board->GetBuyPillMoney();
    case TutorialType::BuyNewEventBox:
      return m_Money < EventSquareTwoPrice(*board);
    case TutorialType::BuyNewPill:
      return m_Money < SlotFourPrice(*board);
    case TutorialType::BuyUpdataOne:
      return !board->IsBuyUpLevel();
    case TutorialType::BuyNewFloor:
      return m_Money < FloorThreePrice(*board);
    default:
      return false;
  }
}

}  // namespace pegstorm
