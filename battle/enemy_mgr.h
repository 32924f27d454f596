#pragma once
// EnemyMgr: the enemy wave of the current world. Enemies appear one at a time, every 3 s while a
// seat is free, into three seats in front of the hero; only the front seat fights and the others
// move up when it is gone. When the last enemy of a world has appeared, every seat is empty and
// the hero lives, the world completes (BattlefieldMgr::NextScene). It answers the hero's target
// queries and deals a bomb's damage to every standing enemy.
//
//   EnemyMgr& em = EnemyMgr::Instance();
//   em.Init();                 // start-up, last: restores the three slots onto their seats
//   em.Update();               // per frame, after the board view, before the hero
//   EnemyBasisViewInfo* t = em.SelectAttackEnemy(5);   // a dagger of 5: hideHp lowered by 5
//   em.Exit();                 // application quit: dying enemies are stored as gone
//
// Stored: "SaveArriveWorldEnemyCount" (enemies still to come, 1), "SaveCurrentEnemyCount"
// (appeared so far, 0); a count below 0 in an edited save is read as 0 with a warning.
//
// Bombs: a bomb lowers the predicted hit points (hideHp) of every ready enemy when it is thrown,
// but its blast hits the enemies ready when it lands. What the blast did not deliver (an enemy
// that started walking meanwhile) is handed back, through the BombClaim the throw keeps, so no
// enemy is left with hideHp <= 0 < curHp and nothing on its way: the world could never end.
// Main thread only.

#include <map>
#include <memory>

#include "battle/enemy_basis_view_info.h"
#include "battle/enemy_seat_info.h"
#include "battle/enemy_type.h"
#include "framework/base_send.h"
#include "framework/singleton.h"

namespace pegstorm {

// The enemies one bomb counted on: for each slot (1 ... 3), the enemy (its spawnId) whose
// hideHp the throw lowered, 0 for none.
struct BombClaim {
  unsigned spawnId[3] = {0, 0, 0};
};

class EnemyMgr : public Singleton<EnemyMgr> {
 public:
  static constexpr float CreactEnemyCd = 3.0f;
  static constexpr const char* SaveArriveWorldEnemyCountName = "SaveArriveWorldEnemyCount";
  static constexpr const char* SaveCurrentEnemyCountName = "SaveCurrentEnemyCount";
  static constexpr int kMaxWorldEnemies = 200;

  EnemyMgr();
  ~EnemyMgr();

  int m_EnemyCount = 1;                                         // still to appear in this world
  int m_CreactEnemyCount = 0;                                   // appeared so far in this world
  std::map<int, std::unique_ptr<EnemyBasisViewInfo>> enemyDic;  // slots 1, 2, 3
  std::map<int, std::unique_ptr<EnemySeatInfo>> enemySeatDic;   // seats 1, 2, 3
  float creactEnemyTime = 0;

  int EnemyCount() const { return m_EnemyCount; }
  void SetEnemyCount(int value);  // stored, sends EnemyCountChange [int]
  int CreactEnemyCount() const { return m_CreactEnemyCount; }
  void SetCreactEnemyCount(int value);  // stored

  void Init();
  void InitEnemySeatinfo();
  void InitEnemyDic();
  // The appearance clock, then every slot's attack clock.
  void Update();
  void InitMsg();
  void ClearMsg();
  void Clear() { ClearMsg(); }
  // [0] int: the new world. Its wave starts; its first enemy stands on seat 1 at once.
  void OnSceneChange(SendPayload objs);
  void CreactEnmeyControl();
  void CreactEnemy();
  int SelectNullEnemySeat() const;   // first empty seat, or -1
  int SelectNullEnemyIndex() const;  // first clear slot, or -1
  // The front enemy if it is ready and not already given enough; its hideHp is lowered.
  EnemyBasisViewInfo* SelectAttackEnemy(int level);
  // The same test; then every ready enemy's hideHp is lowered (recorded in `claim`).
  EnemyBasisViewInfo* SelectAttackEnemyBobm(int level, BombClaim* claim = nullptr);
  // Every ready enemy takes a hit of `level`; with the throw's claim, what was not delivered is
  // handed back to the enemies' hideHp.
  void AttackAllEnemy(int level, const BombClaim* claim = nullptr);
  void DetectRunNextScene();
  void EnemySceneDie();
  void SetAllEnemyPoint();
  void Exit();

  // Enemies beaten since start-up (for the autobuy summary).
  long long beatenCount = 0;

 private:
  bool registered_ = false;
};

}  // namespace pegstorm
