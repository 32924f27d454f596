#pragma once
// PinballInfo: the pinball board as data. Which floors, pillar slots, launchers and event squares
// exist (one per table row, in table-row order), which are unlocked, the level of the pillar in
// each slot, the purchase and upgrade counters with their prices and effects, and the launchers'
// ball clocks. It owns no scene objects; views read it through PinballMgr and refresh on the
// messages it sends.
//
//   PinballInfo& board = *PinballMgr::Instance().pinballInfo;
//   if (board.IsBuyPill()) board.BuyPill(false);        // pillar at level 1 in the first empty
//   slot board.FloorInfoDic.Find(3)->get()->UnlockFloor(false); float price =
//   board.GetUpBallPowerMoney();          // next level of an upgrade
//
// Sections of pinball_info.cpp: construction, floor count and searches, purchases, upgrades.
//
// Prices. Formula prices are computed in single precision with e = 2.7182817; "truncated to a
// whole number" is done in floating point. A price that leaves the float range (or a table row
// that is missing) is "not for sale": +infinity, which no balance reaches, so the purchase does
// nothing and a label shows it as such. No price is ever NaN.
//
// Stored counters read from an edited save: a negative counter reads as 0, an upgrade level past
// its maximum as the maximum, extra balls past 7 per launcher as that limit; each with a warning.
// Main thread only.

#include <memory>
#include <string>

#include "pinball/model/event_square_info.h"
#include "pinball/model/floor_info.h"
#include "pinball/model/pinball_mouth_info.h"
#include "refdata/ordered_map.h"

namespace pegstorm {

class PinballInfo {
 public:
  static constexpr int CreactBallMax = 7;  // extra balls one unlocked launcher can take
  static constexpr int MaxUpCreactBallSpeed = 20;
  static constexpr int MaxUpBallPower = 50;
  static constexpr int MaxUpBallToPillPower = 50;
  static constexpr int MaxUpEventSquare = 50;

  static constexpr const char* BuyPollCountName = "BuyPollCount";
  static constexpr const char* SaveBuyPillCountName = "SaveBuyPillCount";
  static constexpr const char* SaveBuyExtraBallName = "SaveBuyExtraBall";
  static constexpr const char* SaveUpCreactBallSpeedCountName = "SaveUpCreactBallSpeedCount";
  static constexpr const char* SaveUpBallPowerCountName = "SaveUpBallPowerCount";
  static constexpr const char* SaveUpBallToPillPowerName = "SaveUpBallToPillPower";
  static constexpr const char* SaveUpEventSquareCountName = "SaveUpEventSquareCount";

  // Keyed by the tables' "Index", iterated in table-row order.
  OrderedMap<int, std::unique_ptr<EventSquareInfo>> EventSquareInfoDic;
  OrderedMap<int, std::unique_ptr<FloorInfo>> FloorInfoDic;
  OrderedMap<int, std::unique_ptr<PinballMouthInfo>> PinballMouthInfoDic;

  int unlockFloorCount = 0;       // leading unlocked floors (not stored)
  bool lastSceleResults = false;  // the last spare-slot search found one (not stored)

  // Builds the whole board from the loaded tables and the active store.
  PinballInfo();
  ~PinballInfo();
  PinballInfo(const PinballInfo&) = delete;
  PinballInfo& operator=(const PinballInfo&) = delete;

  // Element lookups by table "Index" (nullptr when absent).
  FloorInfo* GetFloor(int index) const;
  EventSquareInfo* GetEventSquare(int index) const;
  PinballMouthInfo* GetMouth(int index) const;

  // ---- Counters: each setter stores the field and writes it at once; no message.
  int BuyPollCount() const { return m_BuyPollCount; }
  void SetBuyPollCount(int v);
  int BuyUpCreactBallSpeedCount() const { return m_BuyUpCreactBallSpeedCount; }
  void SetBuyUpCreactBallSpeedCount(int v);
  int BuyUpBallPowerCount() const { return m_BuyUpBallPowerCount; }
  void SetBuyUpBallPowerCount(int v);
  int BuyUpBallToPillPowerCount() const { return m_BuyUpBallToPillPowerCount; }
  void SetBuyUpBallToPillPowerCount(int v);
  int BuyUpEventSquareCount() const { return m_BuyUpEventSquareCount; }
  void SetBuyUpEventSquareCount(int v);
  int BuyExtraBallCount() const { return m_BuyExtraBallCount; }
  void SetBuyExtraBallCount(int v);
  int BuyPillCount() const { return m_BuyPillCount; }
  void SetBuyPillCount(int v);

  // ---- Board state
  // Per frame: advances every unlocked launcher's ball clock, in table order.
  void Updata();
  // unlockFloorCount = "Index" - 1 of the first locked floor, or the number of floors.
  void SetUnlockFloor();
  int GetUnlockMouthCount() const;
  int GetUnlockEventSquareCount() const;
  // First unlocked empty slot of an unlocked floor, floors and slots in table order; sets
  // lastSceleResults. nullptr when there is none.
  PillInfo* GetSparePill();
  // Extra balls >= 7 x unlocked launchers (true with none unlocked).
  bool IsBuyMaxCreactBallCount() const;
  // Some upgrade below its maximum is affordable.
  bool IsBuyUpLevel() const;
  // "Pinball_{0}" of the ball-power level / 2.5 clamped to 1 ... 20 and truncated.
  std::string GetCreactBallStyls() const;

  // ---- Purchases
  // Pillar at level 1 into the first empty unlocked slot; isFree after a watched advertisement.
  // With no empty slot the purchase bar's "all slots full" tip is shown and nothing else happens.
  void BuyPill(bool isFree);
  bool IsBuyPill() const;
  float GetBuyPillMoney() const;
  void BuyCreactBallCount();
  bool IsBuyCreactBallCount() const;
  // Price of the next extra ball from the extra-ball table; +infinity ("not for sale") when the
  // row is missing.
  float GetBuyCreactBallCountMoney() const;

  // ---- Upgrades (the panel passes isFree false)
  void BuyUpCreactBallSpeed(bool isFree);
  void BuyUpBallPower(bool isFree);
  void BuyUpBallToPillPower(bool isFree);
  void BuyUpEventSquareMul(bool isFree);
  bool IsUpLevelMaxCreactBallSpeed() const {
    return m_BuyUpCreactBallSpeedCount >= MaxUpCreactBallSpeed;
  }
  bool IsUpLevelMaxBallPower() const { return m_BuyUpBallPowerCount >= MaxUpBallPower; }
  bool IsUpLevelMaxBallToPillPower() const {
    return m_BuyUpBallToPillPowerCount >= MaxUpBallToPillPower;
  }
  bool IsMaxLevelEventSquareMul() const { return m_BuyUpEventSquareCount >= MaxUpEventSquare; }
  float GetUpCreactBallSpeedMoney() const;
  float GetUpBallPowerMoney() const;
  float GetUpBallToPillPowerMoney() const;
  float GetBuyUpEventSquareMulMoney() const;
  // Effects at the current level, or at the next one (the current one at the maximum).
  float GetCurrentBallSpeedData(bool isNext) const;        // ball-clock interval, 4.0 ... 2.0 s
  int GetCurrentBallPowerData(bool isNext) const;          // new ball's value, 1 ... 101
  float GetCurrentBallToPillPowerData(bool isNext) const;  // pillar-hit factor, 1.0 ... 26.0
  float GetCurrentEventSquareMulData(bool isNext) const;   // added to squares' bases, 0 ... 25

 private:
  int m_BuyPollCount = 0;
  int m_BuyUpCreactBallSpeedCount = 0;
  int m_BuyUpBallPowerCount = 0;
  int m_BuyUpBallToPillPowerCount = 0;
  int m_BuyUpEventSquareCount = 0;
  int m_BuyExtraBallCount = 0;
  int m_BuyPillCount = 0;
};

// Shared price rules of the board (pinball_info.cpp).
namespace board_price {
// The single-precision e of every formula price.
inline constexpr float kE = 2.7182817f;
// amount x 1000 ^ unit in single precision; 0 when amount is 0; +infinity (not for sale) when
// the result is not a finite number.
float TablePrice(float amount, float unit);
// coefficient x e ^ (rate x n) in single precision; +infinity when beyond the float range.
float Curve(float coefficient, float rate, float n);
// Toward zero to a whole number, in floating point (never through a 32-bit integer).
float Truncate(float price);
}  // namespace board_price

}  // namespace pegstorm
