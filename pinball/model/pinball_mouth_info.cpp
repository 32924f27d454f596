#include "pinball/model/pinball_mouth_info.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "engine/core/time.h"
#include "engine/store/store.h"
#include "framework/co_delegator.h"
#include "framework/local_save.h"
#include "framework/send.h"
#include "pinball/model/ad_mgr.h"
#include "pinball/model/currency_mgr.h"
#include "pinball/model/pinball_info.h"

namespace pegstorm {

PinballMouthInfo::PinballMouthInfo(const RefPinballMouthData& row)
    : RefData(&row),
      index(row.Index),
      unlockMoney(board_price::TablePrice(row.UnlockMoney, row.UnlockUnit)),
      unlockKey_(engine::Format("{0}_{1}", row.Index, SaveMouthUnlockName)) {
  crecatBallCount = 1;
  m_IsUnlock = LocalSave::GetBool(unlockKey_, unlockMoney <= 0);
}

void PinballMouthInfo::SetData(PinballInfo* info) {
  pinballInfo = info;
  RefreshCrecatBallCount();
  curCreactBallTime = 0;
}

void PinballMouthInfo::SetIsUnlock(bool value) {
  m_IsUnlock = value;
  engine::Store::Active().SetInt(unlockKey_, value ? 1 : 0);
}

void PinballMouthInfo::Updata() {
  if (m_IsUnlock) CreactBall();
}

engine::Routine PinballMouthInfo::DelayCreactBall(int index, float delay) {
  co_await engine::WaitForSeconds{delay};
  Send::SendMsg(SendType::CreactBall, index);
}

void PinballMouthInfo::CreactBall() {
  const float dt = engine::Time::DeltaTime();
  curCreactBallTime += AdMgr::Instance().isDoubleCreactBallSpeed ? dt * 2 : dt;
  const float interval = pinballInfo ? pinballInfo->GetCurrentBallSpeedData(false) : 4.0f;
  if (curCreactBallTime < interval) return;
  curCreactBallTime = -kBallSpacing * static_cast<float>(crecatBallCount);
  // The first ball goes at once; each later one i x 0.1 s of game time after it (the spacing is
  // measured from the burst, not from the previous ball, so frame lengths do not add up).
  Send::SendMsg(SendType::CreactBall, index);
  CoDelegator* host = crecatBallCount > 1 ? CoDelegator::Instance() : nullptr;
  for (int i = 1; i < crecatBallCount; ++i) {
    host->StartRoutine(DelayCreactBall(index, kBallSpacing * static_cast<float>(i)));
  }
}

void PinballMouthInfo::RefreshCrecatBallCount() {
  const std::int64_t extra = pinballInfo ? pinballInfo->BuyExtraBallCount() : 0;
  const std::int64_t count = extra - 7 * static_cast<std::int64_t>(index) + 8;
  crecatBallCount = static_cast<int>(std::clamp<std::int64_t>(count, 1, 8));
  engine::Debug::Log(engine::Format("{0}_{1}", index, crecatBallCount));
}

void PinballMouthInfo::UnlockMouth() {
  CurrencyMgr& currency = CurrencyMgr::Instance();
  if (!(currency.Money() >= unlockMoney)) return;
  // a negative price never pays money (such a launcher is open by default; an old save may not be)
  currency.MinusMoney(std::max(unlockMoney, 0.0f));
  SetIsUnlock(true);
  Send::SendMsg(SendType::UnlockMouth, index);
}

bool PinballMouthInfo::IsEnoughMoneyUnlock() const {
  return CurrencyMgr::Instance().Money() >= unlockMoney;
}

}  // namespace pegstorm
