#pragma once
// TaskMgr: the tasks of the meta-game (dormant; the task table is not loaded, so there are none).
// TaskInfo: one task's progress; its value is the stored count of its kind ("SignInDay", ...).

#include <any>
#include <span>
#include <vector>

#include "framework/singleton.h"
#include "meta/task_type.h"
#include "refdata/ref_task.h"

namespace pegstorm {

class TaskInfo {
 public:
  explicit TaskInfo(const RefTask& ref) : m_Ref(&ref) {}
  int id() const { return m_Ref->TaskId; }
  TaskType type() const { return m_Type; }
  // "TaskComplete<id>", default false.
  bool IsComplete() const;
  // Stores the completion and sends TaskComplete [id].
  void CompleteTask();
  // Completes the task once the count of its kind reaches its target.
  void Refresh();

 private:
  const RefTask* m_Ref;
  TaskType m_Type = TaskType::Nothing;
};

class TaskMgr : public Singleton<TaskMgr> {
 public:
  ~TaskMgr() override;
  // One TaskInfo per task row; registers for TaskValueChange.
  void Init();
  void Clear();
  const std::vector<TaskInfo>& Tasks() const { return m_Tasks; }
  // Sends TaskValueChange without a kind: every task looks again.
  void TaskValueChange();
  void OnTaskValueChange(std::span<std::any> objs);

 private:
  std::vector<TaskInfo> m_Tasks;
};

}  // namespace pegstorm
