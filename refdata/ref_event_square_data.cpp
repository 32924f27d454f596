/*
 * Turns one parsed line into a typed event-square row; the base call comes first because the
 * getters name only a column.
 */
#include "refdata/ref_event_square_data.h"

namespace pegstorm {

void RefEventSquareData::LoadByLine(const TableRow& value, int line_) {
  RefBase::LoadByLine(value, line_);
  Index = GetInt("Index");
  EventType = GetEnum<PlayetAttactEventType>("EventType");
  EventMul = GetFloat("EventMul");
  UnlockMoney = GetFloat("UnlockMoney");
  UnlockUnit = GetFloat("UnlockUnit");
}

}  // namespace pegstorm
