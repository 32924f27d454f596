/*
 * Reads the three price-ladder columns after the base call has set the row.
 */
#include "refdata/ref_creact_ball.h"

namespace pegstorm {

void RefCreactBall::LoadByLine(const TableRow& value, int line_) {
  RefBase::LoadByLine(value, line_);
  Level = GetInt("Level");
  Money = GetFloat("Money");
  Unit = GetFloat("Unit");
}

}  // namespace pegstorm
