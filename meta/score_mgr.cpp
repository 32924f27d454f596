/*
 * Holds the score in memory only but the best score in the save too; SetScore never touches the
 * best score, so raising it is up to the caller.
 */
#include "meta/score_mgr.h"

#include "framework/local_save.h"
#include "framework/send.h"
#include "meta/task_type.h"

namespace pegstorm {

void ScoreMgr::Init() {
  m_BestScore = LocalSave::GetInt(TaskType::BestScore, 0);
}

void ScoreMgr::SetScore(int score) {
  int old = m_Score;
  m_Score = score;
  Send::SendMsg(SendType::ScoreChange, score - old, score);
}

void ScoreMgr::SetBestScore(int best) {
  m_BestScore = best;
  LocalSave::SetInt(TaskType::BestScore, best);
  Send::SendMsg(SendType::TaskValueChange, TaskType::BestScore);
}

}  // namespace pegstorm
