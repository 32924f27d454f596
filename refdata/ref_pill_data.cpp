/*
 * Reads one pillar slot from a parsed line; Index is the table key, since PillId starts again on
 * each floor.
 */
#include "refdata/ref_pill_data.h"

namespace pegstorm {

void RefPillData::LoadByLine(const TableRow& value, int line_) {
  RefBase::LoadByLine(value, line_);
  PillId = GetInt("PillId");
  Index = GetInt("Index");
  FloorId = GetInt("FloorId");
  UnlockMoney = GetFloat("UnlockMoney");
  UnlockUnit = GetFloat("UnlockUnit");
}

}  // namespace pegstorm
