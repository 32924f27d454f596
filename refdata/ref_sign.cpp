/*
 * Reads one sign-in day from a parsed line; Reward 5 with Unit 2 stands for 5,000,000.
 */
#include "refdata/ref_sign.h"

namespace pegstorm {

void RefSign::LoadByLine(const TableRow& value, int line_) {
  RefBase::LoadByLine(value, line_);
  Day = GetInt("Day");
  Reward = GetFloat("Reward");
  Unit = GetFloat("Unit");
}

}  // namespace pegstorm
