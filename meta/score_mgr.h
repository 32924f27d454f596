#pragma once
// ScoreMgr: score and best score of the meta-game (dormant: read at start-up, otherwise idle).

#include "framework/singleton.h"

namespace pegstorm {

class ScoreMgr : public Singleton<ScoreMgr> {
 public:
  // Reads the best score from "BestScore" (default 0).
  void Init();
  void Clear() {}

  int Score() const { return m_Score; }
  // Sends ScoreChange [new - old, new].
  void SetScore(int score);
  int BestScore() const { return m_BestScore; }
  // Stores "BestScore" and sends TaskValueChange [BestScore].
  void SetBestScore(int best);

 private:
  int m_Score = 0;
  int m_BestScore = 0;
};

}  // namespace pegstorm
