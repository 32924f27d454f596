/*
 * Reads one shop row from a parsed line, with its unlock rule as an enum and that rule's
 * parameter.
 */
#include "refdata/ref_shop.h"

namespace pegstorm {

void RefShop::LoadByLine(const TableRow& value, int line_) {
  RefBase::LoadByLine(value, line_);
  ItemId = GetInt("ItemId");
  // Inside the class the member UnLockType hides the enum of the same name, hence the full
  // qualification.
  UnLockType = GetEnum<::pegstorm::UnLockType>("UnLockType");
  Param = GetInt("Param");
  Desc = GetString("Desc");
}

}  // namespace pegstorm
