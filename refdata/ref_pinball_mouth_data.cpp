/*
 * Reads one launcher row from a parsed line; UnlockMoney 2 with UnlockUnit 1 makes a price of
 * 2000.
 */
#include "refdata/ref_pinball_mouth_data.h"

namespace pegstorm {

void RefPinballMouthData::LoadByLine(const TableRow& value, int line_) {
  RefBase::LoadByLine(value, line_);
  Index = GetInt("Index");
  CreactSpeed = GetFloat("CreactSpeed");
  UnlockMoney = GetFloat("UnlockMoney");
  UnlockUnit = GetFloat("UnlockUnit");
}

}  // namespace pegstorm
