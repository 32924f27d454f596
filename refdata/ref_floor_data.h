#pragma once
// One row of the floor table: a band of pillar slots, its layout and unlock price.

#include <string>
#include <string_view>

#include "pinball/model/floor_count_type.h"
#include "refdata/ref_row.h"

namespace pegstorm {

class RefFloorData : public RefRow<RefFloorData, int> {
 public:
  static constexpr std::string_view kTypeName = "RefFloorData";
  static constexpr std::string_view kFirstKeyName = "Index";

  int Index = 0;  // floor number, 1, 2, 3, ... in row order
  FloorCountType PillCountType = FloorCountType::Oddnumber;  // slot layout
  float UnlockMoney = 0;  // unlock price = UnlockMoney * 1000 ^ UnlockUnit; exactly 0: free
  float UnlockUnit = 0;
  // Optional column: seconds before the floors' advertisement unlock is offered again once this
  // floor was unlocked by one; absent, empty or not above 0: AdMgr::AdUnlockFloorCd (60).
  float AdUnlockCd = 0;

  void LoadByLine(const TableRow& value, int line) override;
};

}  // namespace pegstorm
