#pragma once
// One row of the launcher table: a ball launcher at the top of the board and its unlock price.

#include <string>
#include <string_view>

#include "refdata/ref_row.h"

namespace pegstorm {

class RefPinballMouthData : public RefRow<RefPinballMouthData, int> {
 public:
  static constexpr std::string_view kTypeName = "RefPinballMouthData";
  static constexpr std::string_view kFirstKeyName = "Index";

  int Index = 0;          // launcher number, from 1
  float CreactSpeed = 0;  // kept in the table; the ball clock comes from the speed upgrade
  float UnlockMoney = 0;  // unlock price = UnlockMoney * 1000 ^ UnlockUnit; 0 or less: free
  float UnlockUnit = 0;

  void LoadByLine(const TableRow& value, int line) override;
};

}  // namespace pegstorm
