/*
 * Keeps the grade and the experience it needs in step (grade 1 needs 200, grade 4 needs 500); only
 * the grade is saved.
 */
#include "meta/grade_mgr.h"

#include "framework/local_save.h"
#include "framework/send.h"

namespace pegstorm {

void GradeMgr::Init() {
  m_Grade = LocalSave::GetInt("Grade", 1);
  m_NeedExp = m_Grade * 100 + 100;
  m_CurExp = 0;
}

void GradeMgr::SetGrade(int grade) {
  int old = m_Grade;
  m_Grade = grade;
  m_NeedExp = grade * 100 + 100;
  LocalSave::SetInt("Grade", grade);
  Send::SendMsg(SendType::GradeChange, grade - old, grade);
}

}  // namespace pegstorm
