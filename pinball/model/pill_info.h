#pragma once
// PillInfo: one pillar slot of a floor. Locked or unlocked; an unlocked slot holds a pillar of
// some level, or is empty (level 0).
//
//   PillInfo* slot = floor->GetPill(4);
//   if (slot->IsUnlockBuy() && slot->IsEnoughMoneyUnlock()) slot->PillUnlock(false);
//   slot->SetPillLevel(slot->PillLevel() + 1);   // merge: PillChange [PillInfo*]
//
// Stored: "SavePillUnloc_<F>_<P>" (bool; default: slots 1-3 of floor 1 and 1-2 of floor 2),
// "SavePillLevel_<F>_<P>" (int, 0) and the board-wide record "OneArriveLevel" (a new record also
// reports the analytics event "MergeMaxLevel"). Main thread only.

#include <string>

#include "pinball/model/fwd.h"
#include "refdata/ref_pill_data.h"

namespace pegstorm {

class PillInfo {
 public:
  static constexpr const char* SavePillLevelName = "SavePillLevel";
  static constexpr const char* SavePillUnlockName = "SavePillUnloc";
  static constexpr const char* OneArriveLevelName = "OneArriveLevel";

  const RefPillData* Refdata = nullptr;  // the row (owned by the table)
  FloorInfo* floorInfo = nullptr;
  int index = 0;  // "PillId": the slot's number within its floor, from 1

  explicit PillInfo(const RefPillData& row);
  PillInfo(const PillInfo&) = delete;
  PillInfo& operator=(const PillInfo&) = delete;

  // Stores the floor and reads the slot's flag and level. A negative stored level (an edited
  // save) reads as 0 with a warning.
  void SetData(FloorInfo* floor);

  int PillLevel() const { return m_PillLevel; }
  // Stores, writes, sends PillChange [this]; raises the record "OneArriveLevel" when beaten.
  void SetPillLevel(int value);
  bool IsUnlock() const { return m_IsUnlock; }
  void SetIsUnlock(bool value);  // stores and writes; no message

  bool isDefUnlock() const;
  void PillUnlock(bool isFree);
  // 76.949 x e ^ (0.262 x paid slot unlocks), truncated; +infinity beyond the float range.
  float GetUnlockMoney() const;
  bool IsEnoughMoneyUnlock() const;
  // The neighbour rule: the slot this one depends on is unlocked (a missing neighbour row is
  // logged and the slot is not offered).
  bool IsUnlockBuy() const;
  const std::string& GetSavePillLevelName() const { return levelKey_; }
  const std::string& GetSavePillUnlockName() const { return unlockKey_; }

 private:
  bool NeighbourUnlocked(int pillId) const;

  int m_PillLevel = 0;
  bool m_IsUnlock = false;
  std::string levelKey_;
  std::string unlockKey_;
};

}  // namespace pegstorm
