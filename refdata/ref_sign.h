#pragma once
// One row of the daily sign-in table (dormant meta-game; the table is not loaded).

#include <string>
#include <string_view>

#include "refdata/ref_row.h"

namespace pegstorm {

class RefSign : public RefRow<RefSign, int> {
 public:
  static constexpr std::string_view kTypeName = "RefSign";
  static constexpr std::string_view kFirstKeyName = "Day";

  int Day = 0;       // day of the sign-in streak, from 1
  float Reward = 0;  // money reward = Reward * 1000 ^ Unit
  float Unit = 0;

  void LoadByLine(const TableRow& value, int line) override;
};

}  // namespace pegstorm
