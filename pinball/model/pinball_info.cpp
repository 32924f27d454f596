/*
 * Builds the board from the tables and the stored counters, then prices and carries out its
 * purchases. Prices are computed from how much was bought before, so each purchase takes its price
 * first, pays, and only then raises the counter through a setter that also writes it to the store.
 * Messages go out after the new state is in place, apart from NextTutorial, which precedes the
 * payment. Squares, floors and mouths are owned by the dictionaries here and point back to the
 * board for shared counts.
 */
#include "pinball/model/pinball_info.h"

// Sections: price rules, construction, floor count and searches, purchases, upgrades.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "engine/store/store.h"
#include "framework/send.h"
#include "pinball/model/ad_mgr.h"
#include "pinball/model/currency_mgr.h"
#include "pinball/model/pinball_mgr.h"
#include "refdata/ref_creact_ball.h"
#include "refdata/ref_event_square_data.h"
#include "refdata/ref_floor_data.h"
#include "refdata/ref_pinball_mouth_data.h"
#include "tutorial/tutorial_mgr.h"

namespace pegstorm {

// ---------------------------------------------------------------- price rules

namespace board_price {

namespace {
// No finite balance reaches infinity, so every "money >= price" test refuses such a purchase
// without a separate flag.
constexpr float kNotForSale = std::numeric_limits<float>::infinity();
}

float TablePrice(float amount, float unit) {
  // Zero leaves early: with a unit so large that the power is infinite, 0 x infinity is NaN, and a
  // free item would turn into one not for sale.
  if (amount == 0) return 0;
  // The unit counts steps of a thousand: amount 2.5 with unit 2 is 2,500,000.
  const float price = amount * std::pow(1000.0f, unit);
  return std::isfinite(price) ? price : kNotForSale;
}

float Curve(float coefficient, float rate, float n) {
  // Exponential in n: coefficient 35.712 and rate 0.3363 give about 49.99 for n = 1. A result past
  // the float range becomes kNotForSale.
  const float price = coefficient * std::pow(kE, rate * n);
  return std::isfinite(price) ? price : kNotForSale;
}

float Truncate(float price) {
  return std::isfinite(price) ? std::trunc(price) : price;
}

}  // namespace board_price

// ---------------------------------------------------------------- construction

namespace {

engine::Store& Save() {
  return engine::Store::Active();
}

// A stored counter of an edited save brought back into its range, with a warning.
int ReadCounter(const char* key, int max) {
  int v = Save().GetInt(key, 0);
  if (v < 0) {
    engine::Debug::LogWarning(engine::Format("{0}: stored {1} is negative, read as 0", key, v));
    // Only the value in memory is corrected; the store keeps the old number until the counter's
    // setter next writes it.
    v = 0;
  } else if (v > max) {
    engine::Debug::LogWarning(
        engine::Format("{0}: stored {1} is past the maximum, read as {2}", key, v, max));
    v = max;
  }
  return v;
}

// Stands for "no upper limit" when a counter is read, and is where BuyPill stops counting so that
// the addition cannot overflow.
constexpr int kNoMax = std::numeric_limits<int>::max();

}  // namespace

PinballInfo::PinballInfo() {
  m_BuyPollCount = ReadCounter(BuyPollCountName, kNoMax);
  m_BuyUpCreactBallSpeedCount = ReadCounter(SaveUpCreactBallSpeedCountName, MaxUpCreactBallSpeed);
  m_BuyUpBallPowerCount = ReadCounter(SaveUpBallPowerCountName, MaxUpBallPower);
  m_BuyUpBallToPillPowerCount = ReadCounter(SaveUpBallToPillPowerName, MaxUpBallToPillPower);
  m_BuyUpEventSquareCount = ReadCounter(SaveUpEventSquareCountName, MaxUpEventSquare);
  m_BuyPillCount = ReadCounter(SaveBuyPillCountName, kNoMax);
  // Extra balls: at most 7 per launcher of the table.
  const auto mouthRows = static_cast<std::int64_t>(RefPinballMouthData::cacheMap.size());
  // Multiplied in 64 bits and capped before the cast, so a long table cannot overflow int. Five
  // launcher rows allow 35 extra balls.
  m_BuyExtraBallCount =
      ReadCounter(SaveBuyExtraBallName,
                  static_cast<int>(std::min<std::int64_t>(mouthRows * CreactBallMax, kNoMax)));

  // The squares receive the board while it is still being built, so their constructor may only
  // keep the pointer and must not ask the board for counts.
  for (const auto& [key, row] : RefEventSquareData::cacheMap) {
    EventSquareInfoDic.InsertOrAssign(key, std::make_unique<EventSquareInfo>(*row, this));
  }
  for (const auto& [key, row] : RefFloorData::cacheMap) {
    auto& floor = FloorInfoDic.InsertOrAssign(key, std::make_unique<FloorInfo>(*row));
    // The floor has already read its flag and built its slots by now; its constructor runs without
    // a board, and slot prices need this link.
    floor->SetData(this);
  }
  for (const auto& [key, row] : RefPinballMouthData::cacheMap) {
    PinballMouthInfoDic.InsertOrAssign(key, std::make_unique<PinballMouthInfo>(*row));
  }
  // A second pass, so that each mouth is refreshed with its board link set and with all the mouths
  // already in the dictionary.
  for (auto& [key, mouth] : PinballMouthInfoDic) {
    mouth->pinballInfo = this;
    mouth->RefreshCrecatBallCount();
    mouth->curCreactBallTime = 0;
  }
  // Last, because it walks the finished floors; IsShowFloor depends on the count it sets.
  SetUnlockFloor();
}

PinballInfo::~PinballInfo() = default;

// The pointer is borrowed, as the dictionary keeps ownership; an index with no entry gives null.
// The two lookups below work alike.
FloorInfo* PinballInfo::GetFloor(int index) const {
  auto* p = FloorInfoDic.Find(index);
  return p ? p->get() : nullptr;
}
EventSquareInfo* PinballInfo::GetEventSquare(int index) const {
  auto* p = EventSquareInfoDic.Find(index);
  return p ? p->get() : nullptr;
}
PinballMouthInfo* PinballInfo::GetMouth(int index) const {
  auto* p = PinballMouthInfoDic.Find(index);
  return p ? p->get() : nullptr;
}

// Like the setters below, it stores and writes whatever it is given, with no range test and no
// message; the purchase methods keep the limits.
void PinballInfo::SetBuyPollCount(int v) {
  m_BuyPollCount = v;
  Save().SetInt(BuyPollCountName, v);
}
void PinballInfo::SetBuyUpCreactBallSpeedCount(int v) {
  m_BuyUpCreactBallSpeedCount = v;
  Save().SetInt(SaveUpCreactBallSpeedCountName, v);
}
void PinballInfo::SetBuyUpBallPowerCount(int v) {
  m_BuyUpBallPowerCount = v;
  Save().SetInt(SaveUpBallPowerCountName, v);
}
void PinballInfo::SetBuyUpBallToPillPowerCount(int v) {
  m_BuyUpBallToPillPowerCount = v;
  Save().SetInt(SaveUpBallToPillPowerName, v);
}
void PinballInfo::SetBuyUpEventSquareCount(int v) {
  m_BuyUpEventSquareCount = v;
  Save().SetInt(SaveUpEventSquareCountName, v);
}
void PinballInfo::SetBuyExtraBallCount(int v) {
  m_BuyExtraBallCount = v;
  Save().SetInt(SaveBuyExtraBallName, v);
}
void PinballInfo::SetBuyPillCount(int v) {
  m_BuyPillCount = v;
  Save().SetInt(SaveBuyPillCountName, v);
}

// ---------------------------------------------------------------- floor count and searches

void PinballInfo::Updata() {
  for (auto& [key, mouth] : PinballMouthInfoDic) mouth->Updata();
}

// Counts the unbroken run of open floors from the start, not the number open: with 1, 2 and 4
// open, the walk stops at locked floor 3 and gives 2. This relies on the table listing floors in
// rising "Index" order. FloorInfo::UnlockFloor calls it again after each unlock.
void PinballInfo::SetUnlockFloor() {
  int count = static_cast<int>(FloorInfoDic.size());
  for (const auto& [key, floor] : FloorInfoDic) {
    if (!floor->IsUnlock()) {
      count = floor->index - 1;
      break;
    }
  }
  unlockFloorCount = count;
}

int PinballInfo::GetUnlockMouthCount() const {
  int n = 0;
  for (const auto& [key, mouth] : PinballMouthInfoDic) n += mouth->IsUnlock() ? 1 : 0;
  return n;
}

// Counts the square open by default too, which is why the squares' price list starts at a count of
// 1.
int PinballInfo::GetUnlockEventSquareCount() const {
  int n = 0;
  for (const auto& [key, square] : EventSquareInfoDic) n += square->IsUnlock() ? 1 : 0;
  return n;
}

// Returns the first empty open slot in table order, or null when there is none. Each call also
// records the outcome in lastSceleResults, so it is more than a plain query.
PillInfo* PinballInfo::GetSparePill() {
  for (const auto& [fkey, floor] : FloorInfoDic) {
    // The default-open slots of a floor that still has a price are open before their floor is:
    // a pillar put there would stand where nobody sees or reaches it.
    if (!floor->IsUnlock()) continue;
    for (const auto& [pkey, pill] : floor->PillInfoDic) {
      if (pill->IsUnlock() && pill->PillLevel() == 0) {
        lastSceleResults = true;
        return pill.get();
      }
    }
  }
  lastSceleResults = false;
  return nullptr;
}

bool PinballInfo::IsBuyMaxCreactBallCount() const {
  // The limit follows the mouths open now, not the whole table: two open mouths allow 14 extra
  // balls, and opening a third raises that to 21.
  return static_cast<std::int64_t>(m_BuyExtraBallCount) >=
         static_cast<std::int64_t>(GetUnlockMouthCount()) * CreactBallMax;
}

bool PinballInfo::IsBuyUpLevel() const {
  // Only an upgrade that can still be bought counts: one at its maximum has no next level.
  const float money = CurrencyMgr::Instance().Money();
  return (!IsUpLevelMaxCreactBallSpeed() && money >= GetUpCreactBallSpeedMoney()) ||
         (!IsUpLevelMaxBallPower() && money >= GetUpBallPowerMoney()) ||
         (!IsUpLevelMaxBallToPillPower() && money >= GetUpBallToPillPowerMoney()) ||
         (!IsMaxLevelEventSquareMul() && money >= GetBuyUpEventSquareMulMoney());
}

std::string PinballInfo::GetCreactBallStyls() const {
  // One style step per 2.5 power levels, fraction dropped: levels 0 to 4 give Pinball_1, level 5
  // gives Pinball_2, level 12 (4.8) gives Pinball_4, and from level 50 on it stays Pinball_20.
  const float level = std::clamp(static_cast<float>(m_BuyUpBallPowerCount) / 2.5f, 1.0f, 20.0f);
  return engine::Format("Pinball_{0}", static_cast<int>(level));
}

// ---------------------------------------------------------------- purchases

float PinballInfo::GetBuyPillMoney() const {
  // The first pillar costs nothing; after one purchase the curve gives about 10.6, cut to 10.
  if (m_BuyPollCount == 0) return 0;
  return board_price::Truncate(
      board_price::Curve(10.391f, 0.0196f, static_cast<float>(m_BuyPollCount)));
}

bool PinballInfo::IsBuyPill() const {
  return CurrencyMgr::Instance().Money() >= GetBuyPillMoney();
}

void PinballInfo::BuyPill(bool isFree) {
  // Looked up before anything is paid or any message sent, so a full board shows the tip and
  // leaves money, counter and tutorial alone.
  PillInfo* spare = GetSparePill();
  if (spare == nullptr) {
    PinballMgr::Instance().ShowMaxPillTip();
    return;
  }
  CurrencyMgr& currency = CurrencyMgr::Instance();
  const float price = GetBuyPillMoney();
  if (!isFree && !(currency.Money() >= price)) return;
  TutorialMgr& tutorial = TutorialMgr::Instance();
  if (tutorial.IsEqualsTutorial(TutorialType::BuyNewPillars) ||
      tutorial.IsEqualsTutorial(TutorialType::BuyPillarsTwo)) {
    // The step moves before the payment, since MinusMoney may send the tutorial back if the
    // balance no longer covers the step it finds.
    Send::SendMsg(SendType::NextTutorial);
  }
  if (isFree) {
    AdMgr::Instance().RefReshCountdownADCreactPill();
  } else {
    currency.MinusMoney(price);
  }
  spare->SetPillLevel(1);
  // Free pillars count too, so they also raise the next price.
  if (m_BuyPollCount < kNoMax) SetBuyPollCount(m_BuyPollCount + 1);
  // Called only to refresh lastSceleResults: the slot just filled may have been the last, and
  // BuyPillar receivers should find the current answer.
  GetSparePill();
  Send::SendMsg(SendType::BuyPillar);
}

float PinballInfo::GetBuyCreactBallCountMoney() const {
  // At the limit the purchase bar still asks for the next price: a missing row there is expected
  // and means "not for sale"; below the limit it is a table fault and is logged.
  const RefCreactBall* row = nullptr;
  if (IsBuyMaxCreactBallCount()) {
    if (const auto* p = RefCreactBall::cacheMap.Find(m_BuyExtraBallCount)) row = p->get();
  } else {
    row = RefCreactBall::GetRef(m_BuyExtraBallCount);
  }
  // An infinite price makes IsBuyCreactBallCount refuse, so a missing row cannot be bought as if
  // it were free.
  if (row == nullptr) return std::numeric_limits<float>::infinity();
  return board_price::TablePrice(row->Money, row->Unit);
}

bool PinballInfo::IsBuyCreactBallCount() const {
  if (IsBuyMaxCreactBallCount()) return false;
  return CurrencyMgr::Instance().Money() >= GetBuyCreactBallCountMoney();
}

void PinballInfo::BuyCreactBallCount() {
  if (!IsBuyCreactBallCount()) return;
  // a negative price in the table never pays money
  CurrencyMgr::Instance().MinusMoney(std::max(GetBuyCreactBallCountMoney(), 0.0f));
  // Follows the payment because the price row is chosen by this count: with 3 extra balls bought,
  // row 3 is charged and row 4 comes next.
  SetBuyExtraBallCount(m_BuyExtraBallCount + 1);
  // After the new total is stored, so that the mouths refresh against it.
  for (auto& [key, mouth] : PinballMouthInfoDic) mouth->RefreshCrecatBallCount();
  Send::SendMsg(SendType::BuyCreactBallCount);
}

// ---------------------------------------------------------------- upgrades

namespace {

// One upgrade purchase: below the maximum, paid unless free, one level up, the panel refreshed.
template <typename Set>
bool BuyUpgrade(int level, int max, float price, bool isFree, Set set) {
  // Holds for free upgrades too: at the maximum nothing is paid, stored or sent, and false tells
  // the caller so.
  if (level >= max) return false;
  if (!isFree) {
    CurrencyMgr& currency = CurrencyMgr::Instance();
    if (!(currency.Money() >= price)) return false;
    // The caller worked out the price from the old level, so raising the level below cannot change
    // what is charged.
    currency.MinusMoney(price);
  }
  set(level + 1);
  // Sent once the new level is stored, so a panel that redraws on it reads the new effect and
  // price.
  Send::SendMsg(SendType::UpdataMainWindowExtend);
  return true;
}

// The level an effect is shown for: the next one only below the maximum.
int EffectLevel(int level, int max, bool isNext) {
  // At the maximum the "next" effect equals the current one, so no value past the last level is
  // shown.
  return isNext && level < max ? level + 1 : level;
}

}  // namespace

void PinballInfo::BuyUpCreactBallSpeed(bool isFree) {
  BuyUpgrade(m_BuyUpCreactBallSpeedCount, MaxUpCreactBallSpeed, GetUpCreactBallSpeedMoney(), isFree,
             [this](int v) { SetBuyUpCreactBallSpeedCount(v); });
}
void PinballInfo::BuyUpBallPower(bool isFree) {
  BuyUpgrade(m_BuyUpBallPowerCount, MaxUpBallPower, GetUpBallPowerMoney(), isFree,
             [this](int v) { SetBuyUpBallPowerCount(v); });
}
void PinballInfo::BuyUpBallToPillPower(bool isFree) {
  BuyUpgrade(m_BuyUpBallToPillPowerCount, MaxUpBallToPillPower, GetUpBallToPillPowerMoney(), isFree,
             [this](int v) { SetBuyUpBallToPillPowerCount(v); });
}
void PinballInfo::BuyUpEventSquareMul(bool isFree) {
  if (BuyUpgrade(m_BuyUpEventSquareCount, MaxUpEventSquare, GetBuyUpEventSquareMulMoney(), isFree,
                 [this](int v) { SetBuyUpEventSquareCount(v); })) {
    // Only after a real level-up: the squares add this upgrade's bonus to their multiplier, so
    // their shown value has changed.
    Send::SendMsg(SendType::RefreshEveneSquare);
  }
}

float PinballInfo::GetUpCreactBallSpeedMoney() const {
  // Priced for the level being bought, hence the + 1: from level 0 it is 66.675 x e^0.4053, about
  // 100. Unlike pillar and slot prices, upgrade prices keep their fraction.
  return board_price::Curve(66.675f, 0.4053f, static_cast<float>(m_BuyUpCreactBallSpeedCount + 1));
}
float PinballInfo::GetUpBallPowerMoney() const {
  return board_price::Curve(35.712f, 0.3363f, static_cast<float>(m_BuyUpBallPowerCount + 1));
}
float PinballInfo::GetUpBallToPillPowerMoney() const {
  // Same curve as ball power but driven by its own level, so buying one does not make the other
  // dearer.
  return board_price::Curve(35.712f, 0.3363f, static_cast<float>(m_BuyUpBallToPillPowerCount + 1));
}
float PinballInfo::GetBuyUpEventSquareMulMoney() const {
  return board_price::Curve(33.273f, 0.4055f, static_cast<float>(m_BuyUpEventSquareCount + 1));
}

float PinballInfo::GetCurrentBallSpeedData(bool isNext) const {
  const int m = EffectLevel(m_BuyUpCreactBallSpeedCount, MaxUpCreactBallSpeed, isNext);
  // Falls by 0.1 per level: 4 at level 0, 3 at level 10. It would reach 0 at level 40, so the
  // maximum has to stay below that.
  return 4.0f + (-0.1f) * static_cast<float>(m);
}
int PinballInfo::GetCurrentBallPowerData(bool isNext) const {
  // Starts at 1 and grows by 2 per level: level 3 gives 7.
  return 2 * EffectLevel(m_BuyUpBallPowerCount, MaxUpBallPower, isNext) + 1;
}
float PinballInfo::GetCurrentBallToPillPowerData(bool isNext) const {
  const int m = EffectLevel(m_BuyUpBallToPillPowerCount, MaxUpBallToPillPower, isNext);
  // Starts at 1 and gains a half per level: level 4 gives 3.
  return 1.0f + 0.5f * static_cast<float>(m);
}
float PinballInfo::GetCurrentEventSquareMulData(bool isNext) const {
  // A bonus to be added, so level 0 gives 0 and leaves a square's base multiplier as it is; level
  // 3 adds 1.5.
  return 0.5f * static_cast<float>(EffectLevel(m_BuyUpEventSquareCount, MaxUpEventSquare, isNext));
}

}  // namespace pegstorm
