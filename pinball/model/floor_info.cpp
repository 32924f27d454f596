#include "pinball/model/floor_info.h"

#include <algorithm>

#include "ads/ad_manager.h"
#include "ads/sdk_bundle.h"
#include "engine/core/format.h"
#include "engine/store/store.h"
#include "framework/local_save.h"
#include "framework/send.h"
#include "pinball/model/ad_mgr.h"
#include "pinball/model/currency_mgr.h"
#include "pinball/model/pinball_info.h"
#include "refdata/ref_pill_data.h"
#include "tutorial/tutorial_mgr.h"

namespace pegstorm {

FloorInfo::FloorInfo(const RefFloorData& row)
    : Refdata(&row),
      index(row.Index),
      countType(row.PillCountType),
      unlockMoney(board_price::TablePrice(row.UnlockMoney, row.UnlockUnit)),
      unlockKey_(engine::Format("{0}_{1}", SaveUnlockFloorName, row.Index)),
      eventKey_(engine::Format("FlooorEvent{0}", row.Index)) {
  engine::Store& save = engine::Store::Active();
  m_IsUnlock = LocalSave::GetBool(unlockKey_, unlockMoney == 0);
  // A floor open by default is written down on its first start, so the save shows it (and a
  // later price change in the table does not lock it again).
  if (m_IsUnlock && !save.HasKey(unlockKey_)) save.SetInt(unlockKey_, 1);
  ReportFirstUnlock();
  InitPillInfo();
}

void FloorInfo::InitPillInfo() {
  for (const auto& [key, row] : RefPillData::cacheMap) {
    if (row->FloorId != index) continue;
    auto& pill = PillInfoDic.InsertOrAssign(row->PillId, std::make_unique<PillInfo>(*row));
    pill->SetData(this);
  }
}

void FloorInfo::SetIsUnlock(bool value) {
  m_IsUnlock = value;
  engine::Store::Active().SetInt(unlockKey_, value ? 1 : 0);
  ReportFirstUnlock();
}

void FloorInfo::ReportFirstUnlock() {
  engine::Store& save = engine::Store::Active();
  if (m_IsUnlock && LocalSave::GetBool(eventKey_, true)) {
    save.SetInt(eventKey_, 0);
    SDKBundle::TrackCustomEvent("UnlockFloor", {index});
  }
}

void FloorInfo::UnlockFloor(bool isFree) {
  CurrencyMgr& currency = CurrencyMgr::Instance();
  if (!isFree && !(currency.Money() >= unlockMoney)) return;
  TutorialMgr& tutorial = TutorialMgr::Instance();
  if (tutorial.IsEqualsTutorial(TutorialType::BuyNewFloor)) Send::SendMsg(SendType::NextTutorial);
  if (isFree) {
    AdMgr::Instance().RefReshCountdownADUnlockFloor(Refdata ? Refdata->AdUnlockCd : 0.0f);
  } else {
    // a negative price in the table is a typing slip: it buys the floor, it never pays money
    currency.MinusMoney(std::max(unlockMoney, 0.0f));
    // Tested after the step moved, so the tutorial's own floor unlock can show one.
    if (tutorial.IsEqualsTutorial(TutorialType::End)) {
      AdManager* ads = AdManager::Instance();
      if (ads->IsInterstitialADReady()) ads->ShowInterstitialAD();
    }
  }
  SetIsUnlock(true);
  if (pinballInfo) pinballInfo->SetUnlockFloor();
  Send::SendMsg(SendType::UnlockFloor, index);
}

bool FloorInfo::IsEnoughMoneyUnlock() const {
  return CurrencyMgr::Instance().Money() >= unlockMoney;
}

bool FloorInfo::IsShowFloor() const {
  return pinballInfo != nullptr && index <= pinballInfo->unlockFloorCount + 1;
}

bool FloorInfo::IsShowAdUnlock() const {
  return !IsEnoughMoneyUnlock() && AdMgr::Instance().isShowAdUnlockFloor && index > 3;
}

PillInfo* FloorInfo::GetPill(int pillId) const {
  auto* p = PillInfoDic.Find(pillId);
  return p ? p->get() : nullptr;
}

}  // namespace pegstorm
