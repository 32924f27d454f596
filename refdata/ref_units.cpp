/*
 * Reads one number suffix and its integer key from a parsed line of the units table.
 */
#include "refdata/ref_units.h"

namespace pegstorm {

void RefUnits::LoadByLine(const TableRow& value, int line_) {
  RefBase::LoadByLine(value, line_);
  UnitsID = GetInt("UnitsID");
  Part = GetString("Part");
}

}  // namespace pegstorm
