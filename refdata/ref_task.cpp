/*
 * Reads one task row from a parsed line: its key, its text and the count to reach.
 */
#include "refdata/ref_task.h"

namespace pegstorm {

void RefTask::LoadByLine(const TableRow& value, int line_) {
  RefBase::LoadByLine(value, line_);
  TaskId = GetInt("TaskId");
  Desc = GetString("Desc");
  Param = GetInt("Param");
}

}  // namespace pegstorm
