#include "refdata/ref_floor_data.h"

namespace pegstorm {

void RefFloorData::LoadByLine(const TableRow& value, int line_) {
  RefBase::LoadByLine(value, line_);
  Index = GetInt("Index");
  PillCountType = GetEnum<FloorCountType>("PillCountType");
  UnlockMoney = GetFloat("UnlockMoney");
  UnlockUnit = GetFloat("UnlockUnit");
  // read only where the table has the column: older tables stay valid without it
  if (lineValue && lineValue->Find("AdUnlockCd")) AdUnlockCd = GetFloat("AdUnlockCd");
}

}  // namespace pegstorm
