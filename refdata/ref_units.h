#pragma once
// One row of the units table: the suffix shown after numbers abbreviated by powers of 1000.

#include <string>
#include <string_view>

#include "refdata/ref_row.h"

namespace pegstorm {

class RefUnits : public RefRow<RefUnits, int> {
 public:
  static constexpr std::string_view kTypeName = "RefUnits";
  static constexpr std::string_view kFirstKeyName = "UnitsID";

  int UnitsID = 0;   // row u - 1 holds the suffix of 1000 ^ u
  std::string Part;  // the suffix ("K", "M", ...)

  void LoadByLine(const TableRow& value, int line) override;
};

}  // namespace pegstorm
