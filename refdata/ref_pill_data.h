#pragma once
// One row of the pillar-slot table: one place for a pillar on one floor.

#include <string>
#include <string_view>

#include "refdata/ref_row.h"

namespace pegstorm {

class RefPillData : public RefRow<RefPillData, int> {
 public:
  static constexpr std::string_view kTypeName = "RefPillData";
  static constexpr std::string_view kFirstKeyName = "Index";

  int PillId = 0;         // the slot number within its floor, from 1
  int Index = 0;          // unique row key
  int FloorId = 0;        // "Index" of the floor the slot belongs to
  float UnlockMoney = 0;  // kept in the table; slot prices follow a formula
  float UnlockUnit = 0;

  void LoadByLine(const TableRow& value, int line) override;
};

}  // namespace pegstorm
