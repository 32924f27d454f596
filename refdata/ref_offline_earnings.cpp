/*
 * Reads the offline earnings settings from one parsed line; with Factor 0.5 and CapHours 8, ten
 * hours away pay like four.
 */
#include "refdata/ref_offline_earnings.h"

namespace pegstorm {

void RefOfflineEarnings::LoadByLine(const TableRow& value, int line_) {
  RefBase::LoadByLine(value, line_);
  Id = GetInt("Id");
  Factor = GetFloat("Factor");
  CapHours = GetFloat("CapHours");
  MinAwaySeconds = GetFloat("MinAwaySeconds");
  IncomeWindowSeconds = GetFloat("IncomeWindowSeconds");
}

}  // namespace pegstorm
