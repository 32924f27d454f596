#pragma once
// EventSquareInfo: one event square in the row below the lowest open floor. A ball that drops into
// an unlocked square becomes an attack ball of the square's kind, its value times the square's
// current multiplier (ten times while the hero is dead).
//
//   if (square->IsShowUnlock() && square->IsEnoughMoneyUnlock()) square->UnlockEventSquare();
//   float mul = square->GetCurrentEventSquareMul();
//
// Stored (direct store access, 1/0 int): "SaveEventSquareUnlock_<Index>" (default 1 for square 1).
// Main thread only.

#include <string>

#include "pinball/model/fwd.h"
#include "pinball/model/playet_attact_event_type.h"
#include "refdata/ref_event_square_data.h"

namespace pegstorm {

class EventSquareInfo {
 public:
  static constexpr const char* SaveEventSquareUnlockName = "SaveEventSquareUnlock";
  static constexpr float kDeadHeroMul = 10.0f;

  const RefEventSquareData* Refdata = nullptr;
  PinballInfo* pinballInfo = nullptr;
  int index = 0;
  float baisMul = 0;  // base multiplier, the row's "EventMul"
  PlayetAttactEventType eventType = PlayetAttactEventType::Sword;

  EventSquareInfo(const RefEventSquareData& row, PinballInfo* board);
  EventSquareInfo(const EventSquareInfo&) = delete;
  EventSquareInfo& operator=(const EventSquareInfo&) = delete;

  bool IsUnlock() const { return m_IsUnlock; }
  void SetIsUnlock(bool value);

  void UnlockEventSquare();
  // By the number already unlocked: 1..6 -> 50, 250, 500, 1000, 2000, 4000; otherwise 0.
  float GetUnlockMoney() const;
  bool IsEnoughMoneyUnlock() const;
  // ("Index" <= 5 or five squares unlocked) and the tutorial at or past BuyNewEventBox.
  bool IsShowUnlock() const;
  // (base + end bonus) x (10 while the hero is dead, else 1).
  float GetCurrentEventSquareMul() const;
  const std::string& GetSaveIsUnlockEventSquareName() const { return unlockKey_; }

 private:
  bool m_IsUnlock = false;
  std::string unlockKey_;
};

}  // namespace pegstorm
