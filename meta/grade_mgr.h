#pragma once
// GradeMgr: the player's grade of the meta-game (dormant: read at start-up, otherwise idle).

#include "framework/singleton.h"

namespace pegstorm {

class GradeMgr : public Singleton<GradeMgr> {
 public:
  // Reads "Grade" (default 1); the experience for the next grade is grade x 100 + 100.
  void Init();
  void Clear() {}

  int Grade() const { return m_Grade; }
  // Stores the grade and sends GradeChange [new - old, new].
  void SetGrade(int grade);
  int NeedExp() const { return m_NeedExp; }
  int CurExp() const { return m_CurExp; }

 private:
  int m_Grade = 1;
  int m_NeedExp = 200;
  int m_CurExp = 0;
};

}  // namespace pegstorm
