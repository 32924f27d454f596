#pragma once
// One row of the offline earnings table: how much of the recent income a player earns while the
// game is not running. The game reads row 1.
//
//   earned = income per second of recent play x seconds away (at most CapHours) x Factor
//
// Nothing is earned below MinAwaySeconds (a restart is no time away). The recent income is an
// exponential average over game time whose weights fall to 1/e after IncomeWindowSeconds.

#include <string_view>

#include "refdata/ref_row.h"

namespace pegstorm {

class RefOfflineEarnings : public RefRow<RefOfflineEarnings, int> {
 public:
  static constexpr std::string_view kTypeName = "RefOfflineEarnings";
  static constexpr std::string_view kFirstKeyName = "Id";

  int Id = 0;
  float Factor = 0;               // share of the recent income earned while away
  float CapHours = 0;             // longest time away that earns, in hours
  float MinAwaySeconds = 0;       // shorter times away earn nothing and show no window
  float IncomeWindowSeconds = 0;  // time constant of the recent income average, game seconds

  void LoadByLine(const TableRow& value, int line) override;
};

}  // namespace pegstorm
