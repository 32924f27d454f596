#pragma once
// One row of the event-square table: a square below the lowest open floor, its attack kind and
// base multiplier.

#include <string>
#include <string_view>

#include "pinball/model/playet_attact_event_type.h"
#include "refdata/ref_row.h"

namespace pegstorm {

class RefEventSquareData : public RefRow<RefEventSquareData, int> {
 public:
  static constexpr std::string_view kTypeName = "RefEventSquareData";
  static constexpr std::string_view kFirstKeyName = "Index";

  int Index = 0;  // event square number, from 1; square 1 is open from the start
  PlayetAttactEventType EventType = PlayetAttactEventType::Sword;  // kind of attack ball made
  float EventMul = 0;     // base multiplier of the balls that drop in
  float UnlockMoney = 0;  // kept in the table; square prices follow a fixed list
  float UnlockUnit = 0;

  void LoadByLine(const TableRow& value, int line) override;
};

}  // namespace pegstorm
