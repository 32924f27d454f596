/*
 * Holds one slot's unlocked flag and pillar level, writes each change to the store at once, and
 * sells the slot. SetData has to run before any setter, because it builds the store keys and reads
 * the saved state. The slot price grows with a counter on the board, reached through the floor,
 * and the neighbour rule looks up sibling slots the same way.
 */
#include "pinball/model/pill_info.h"
#include "meta/stats_mgr.h"

#include <algorithm>
#include <limits>

#include "ads/ad_manager.h"
#include "ads/sdk_bundle.h"
#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "engine/store/store.h"
#include "framework/local_save.h"
#include "framework/send.h"
#include "pinball/model/currency_mgr.h"
#include "pinball/model/floor_info.h"
#include "pinball/model/pinball_info.h"
#include "tutorial/tutorial_mgr.h"

namespace pegstorm {

PillInfo::PillInfo(const RefPillData& row) : Refdata(&row), index(row.PillId) {}

void PillInfo::SetData(FloorInfo* floor) {
  // Set first: isDefUnlock below takes the floor number from it.
  floorInfo = floor;
  const int f = floor ? floor->index : Refdata->FloorId;
  // Slot 4 of floor 2 gets "SavePillLevel_2_4"; a changed format would no longer find saved
  // levels.
  levelKey_ = engine::Format("{0}_{1}_{2}", SavePillLevelName, f, index);
  unlockKey_ = engine::Format("{0}_{1}_{2}", SavePillUnlockName, f, index);
  engine::Store& save = engine::Store::Active();
  m_IsUnlock = LocalSave::GetBool(unlockKey_, isDefUnlock());
  m_PillLevel = save.GetInt(levelKey_, 0);
  // Merging two pillars of a level makes one of the next, and bought pillars start at 1, so a
  // board of N slots cannot hold a pillar above level N: a higher stored level is an edited
  // save (1e9 overflowed the balls' attack values).
  const int maxLevel = std::max(1, static_cast<int>(RefPillData::cacheMap.size()));
  if (m_PillLevel < 0) {
    engine::Debug::LogWarning(
        engine::Format("{0}: stored level {1} is negative, read as 0", levelKey_, m_PillLevel));
    m_PillLevel = 0;
  } else if (m_PillLevel > maxLevel) {
    engine::Debug::LogWarning(engine::Format(
        "{0}: stored level {1} is past the highest level of a board of {2} pillar slots, read "
        "as {2}",
        levelKey_, m_PillLevel, maxLevel));
    // Corrected in memory only; the store keeps the old number until the next SetPillLevel.
    m_PillLevel = maxLevel;
  }
}

void PillInfo::SetPillLevel(int value) {
  m_PillLevel = value;
  engine::Store& save = engine::Store::Active();
  save.SetInt(levelKey_, value);
  // Sent after the level is held and written, so a receiver that reads the slot gets the new one.
  Send::SendMsg(SendType::PillChange, this);
  StatsMgr::Instance().OnPillarLevel(value);
  // With a record of 4, reaching 5 is stored and reported once; a second 5 is not. Emptying a slot
  // (0) never beats the record.
  if (value > save.GetInt(OneArriveLevelName, 0)) {
    save.SetInt(OneArriveLevelName, value);
    SDKBundle::TrackCustomEvent("MergeMaxLevel", {engine::Format("{0}", value)});
  }
}

void PillInfo::SetIsUnlock(bool value) {
  m_IsUnlock = value;
  engine::Store::Active().SetInt(unlockKey_, value ? 1 : 0);
}

bool PillInfo::isDefUnlock() const {
  const int f = floorInfo ? floorInfo->index : Refdata->FloorId;
  return (f == 1 && index >= 1 && index <= 3) || (f == 2 && index >= 1 && index <= 2);
}

float PillInfo::GetUnlockMoney() const {
  const PinballInfo* board = floorInfo ? floorInfo->pinballInfo : nullptr;
  const int n = board ? board->BuyPillCount() : 0;
  // No unlocks so far gives 76; five give 76.949 x e^1.31, about 285.19, cut to 285.
  return board_price::Truncate(board_price::Curve(76.949f, 0.262f, static_cast<float>(n)));
}

bool PillInfo::IsEnoughMoneyUnlock() const {
  return CurrencyMgr::Instance().Money() >= GetUnlockMoney();
}

void PillInfo::PillUnlock(bool isFree) {
  CurrencyMgr& currency = CurrencyMgr::Instance();
  // Taken before the counter goes up below, since the price depends on it. Only money is tested
  // here; the neighbour rule is the caller's to check through IsUnlockBuy.
  const float price = GetUnlockMoney();
  if (!isFree && !(currency.Money() >= price)) return;
  TutorialMgr& tutorial = TutorialMgr::Instance();
  // Tested before the step moves: from the upgrade step on.
  if (tutorial.IsExceedTutorial(TutorialType::IdleMoneyBuyUpdata)) {
    AdManager* ads = AdManager::Instance();
    if (ads->IsInterstitialADReady()) ads->ShowInterstitialAD();
  }
  if (tutorial.IsEqualsTutorial(TutorialType::BuyNewPill)) Send::SendMsg(SendType::NextTutorial);
  if (!isFree) currency.MinusMoney(price);
  SetIsUnlock(true);
  PinballInfo* board = floorInfo ? floorInfo->pinballInfo : nullptr;
  // Free unlocks count as well, so they also raise the next price. The limit test keeps the
  // addition from overflowing.
  if (board && board->BuyPillCount() < std::numeric_limits<int>::max()) {
    board->SetBuyPillCount(board->BuyPillCount() + 1);
  }
  Send::SendMsg(SendType::UnlockPill, floorInfo ? floorInfo->index : Refdata->FloorId, index);
}

bool PillInfo::NeighbourUnlocked(int pillId) const {
  const PillInfo* other = floorInfo ? floorInfo->GetPill(pillId) : nullptr;
  if (other == nullptr) {
    engine::Debug::LogError(engine::Format("floor {0} has no slot {1}, which slot {2} depends on",
                                           floorInfo ? floorInfo->index : Refdata->FloorId, pillId,
                                           index));
    return false;
  }
  return other->IsUnlock();
}

// An odd floor opens outward from slot 1: 2 and 3 need 1, then 4 needs 2 and 5 needs 3. An even
// floor starts from 1 and 2, then 3 needs 1 and 4 needs 2.
bool PillInfo::IsUnlockBuy() const {
  const FloorCountType type = floorInfo ? floorInfo->countType : FloorCountType::Oddnumber;
  if (type == FloorCountType::Oddnumber) {
    if (index == 1) return true;
    if (index == 2 || index == 3) return NeighbourUnlocked(1);
    if (index == 4) return NeighbourUnlocked(2);
    return NeighbourUnlocked(3);
  }
  if (index == 1 || index == 2) return true;
  if (index == 3) return NeighbourUnlocked(1);
  return NeighbourUnlocked(2);
}

}  // namespace pegstorm
