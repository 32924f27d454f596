/*
 * Keeps the meta-game tasks built from the task table, with each task's completion stored in the
 * save under its id. Init builds the list before it registers for TaskValueChange, whose handler
 * then asks the tasks of the named kind to refresh. Clear and the destructor both end that
 * registration.
 */
#include "meta/task_mgr.h"

#include "engine/core/format.h"
#include "framework/local_save.h"
#include "framework/send.h"

namespace pegstorm {

bool TaskInfo::IsComplete() const {
  return LocalSave::GetBool("TaskComplete" + engine::ToText(id()), false);
}

void TaskInfo::CompleteTask() {
  // The flag is stored before the message goes out, so a listener that calls IsComplete() already
  // reads true. Task 7 uses the key "TaskComplete7".
  LocalSave::SetBool("TaskComplete" + engine::ToText(id()), true);
  Send::SendMsg(SendType::TaskComplete, id());
}

void TaskInfo::Refresh() {
  if (IsComplete() || m_Type == TaskType::Nothing) return;
  if (LocalSave::GetInt(m_Type, 0) >= m_Ref->Param) CompleteTask();
}

TaskMgr::~TaskMgr() {
  if (Send::Exists())
    Send::UnregisterMsg(SendType::TaskValueChange,
                        BroadcastCallBack::Bind<&TaskMgr::OnTaskValueChange>(this));
}

void TaskMgr::Init() {
  m_Tasks.clear();
  // Each TaskInfo keeps a pointer to its row, not a copy, so the rows must outlive m_Tasks.
  for (const auto& [id, row] : RefTask::cacheMap) m_Tasks.emplace_back(*row);
  Send::RegisterMsg(SendType::TaskValueChange,
                    BroadcastCallBack::Bind<&TaskMgr::OnTaskValueChange>(this));
}

void TaskMgr::Clear() {
  Send::UnregisterMsg(SendType::TaskValueChange,
                      BroadcastCallBack::Bind<&TaskMgr::OnTaskValueChange>(this));
  m_Tasks.clear();
}

void TaskMgr::TaskValueChange() {
  Send::SendMsg(SendType::TaskValueChange);
}

void TaskMgr::OnTaskValueChange(std::span<std::any> objs) {
  // TaskValueChange() sends no kind; reading element 0 of that empty payload would fail, so an
  // empty payload means "every kind".
  bool all = objs.empty();
  TaskType kind = all ? TaskType::Nothing : Send::Arg<TaskType>(objs, 0);
  for (auto& t : m_Tasks)
    if (all || t.type() == kind) t.Refresh();
}

}  // namespace pegstorm
