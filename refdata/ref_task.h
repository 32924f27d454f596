#pragma once
// One row of the task table (dormant meta-game; the table is not loaded).

#include <string>
#include <string_view>

#include "refdata/ref_row.h"

namespace pegstorm {

class RefTask : public RefRow<RefTask, int> {
 public:
  static constexpr std::string_view kTypeName = "RefTask";
  static constexpr std::string_view kFirstKeyName = "TaskId";

  int TaskId = 0;
  std::string Desc;  // description text
  int Param = 0;     // target of the task (count to reach)

  void LoadByLine(const TableRow& value, int line) override;
};

}  // namespace pegstorm
