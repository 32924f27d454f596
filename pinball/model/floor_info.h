#pragma once
// FloorInfo: one floor of the board, a band of pillar slots unlocked as a whole. Built from a row
// of the floor table; its slots (PillInfo) from the slot rows whose "FloorId" is the floor's
// "Index", in table order.
//
//   FloorInfo* floor = board.GetFloor(3);
//   if (floor->IsEnoughMoneyUnlock()) floor->UnlockFloor(false);   // UnlockFloor [int 3]
//
// Stored (direct store access, 1/0 ints): "SaveUnlockFloor_<Index>" (default 1 when the price is
// exactly 0) and "FlooorEvent<Index>" (1 until the floor's first unlock was reported with the
// analytics event "UnlockFloor"). Main thread only.

#include <memory>
#include <string>

#include "pinball/model/floor_count_type.h"
#include "pinball/model/fwd.h"
#include "pinball/model/pill_info.h"
#include "refdata/ordered_map.h"
#include "refdata/ref_floor_data.h"

namespace pegstorm {

class FloorInfo {
 public:
  static constexpr const char* SaveUnlockFloorName = "SaveUnlockFloor";

  const RefFloorData* Refdata = nullptr;  // the row (owned by the table)
  PinballInfo* pinballInfo = nullptr;     // set by the board right after construction
  OrderedMap<int, std::unique_ptr<PillInfo>> PillInfoDic;  // by "PillId", in table order
  int index = 0;
  FloorCountType countType = FloorCountType::Oddnumber;
  float unlockMoney = 0;  // "UnlockMoney" x 1000 ^ "UnlockUnit"; +infinity beyond float range

  // Reads the flag (reporting a first unlock), then builds the slots.
  explicit FloorInfo(const RefFloorData& row);
  FloorInfo(const FloorInfo&) = delete;
  FloorInfo& operator=(const FloorInfo&) = delete;

  void InitPillInfo();
  void SetData(PinballInfo* info) { pinballInfo = info; }

  bool IsUnlock() const { return m_IsUnlock; }
  // Stores and writes the flag; the first time it is true, reports "UnlockFloor".
  void SetIsUnlock(bool value);

  // For money, or free after a watched advertisement (restarts the floor cool-down with this
  // floor's "AdUnlockCd", 60 s without one).
  void UnlockFloor(bool isFree);
  bool IsEnoughMoneyUnlock() const;
  bool IsShowFloor() const;     // "Index" <= unlockFloorCount + 1
  bool IsShowAdUnlock() const;  // money short, the floor offer is on, and "Index" > 3
  const std::string& GetSaveUnlockFloorName() const { return unlockKey_; }
  PillInfo* GetPill(int pillId) const;

 private:
  void ReportFirstUnlock();

  bool m_IsUnlock = false;
  std::string unlockKey_;  // "SaveUnlockFloor_<Index>"
  std::string eventKey_;   // "FlooorEvent<Index>"
};

}  // namespace pegstorm
