#pragma once
// One row of the extra-ball price ladder.

#include <string>
#include <string_view>

#include "refdata/ref_row.h"

namespace pegstorm {

class RefCreactBall : public RefRow<RefCreactBall, int> {
 public:
  static constexpr std::string_view kTypeName = "RefCreactBall";
  static constexpr std::string_view kFirstKeyName = "Level";

  int Level = 0;    // extra balls already bought (0 for the first purchase)
  float Money = 0;  // price of the next extra ball = Money * 1000 ^ Unit
  float Unit = 0;

  void LoadByLine(const TableRow& value, int line) override;
};

}  // namespace pegstorm
