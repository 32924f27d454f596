/*
 * Runs a world's wave over three seats and three reusable slots. Each frame checks whether the
 * world is done, brings the next enemy when its clock allows, then ticks the slots. A finished
 * death comes back through EnemySceneDie, which checks for the world's end and moves the rest
 * forward; a scene change resets the counts and places the first enemy. Init must build the seats
 * before the slots, as a restored slot claims its seat while it is constructed.
 */
#include "battle/enemy_mgr.h"

#include <algorithm>

#include "battle/battlefield_mgr.h"
#include "battle/battlefield_view_mgr.h"
#include "battle/player_mgr.h"
#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "engine/core/time.h"
#include "engine/scene/game_object.h"
#include "framework/local_save.h"
#include "framework/send.h"
#include "framework/tool_mgr.h"

namespace pegstorm {

EnemyMgr::EnemyMgr() = default;

EnemyMgr::~EnemyMgr() {
  ClearMsg();
}

void EnemyMgr::SetEnemyCount(int value) {
  m_EnemyCount = value;
  LocalSave::SetInt(SaveArriveWorldEnemyCountName, value);
  Send::SendMsg(SendType::EnemyCountChange, value);
}

void EnemyMgr::SetCreactEnemyCount(int value) {
  m_CreactEnemyCount = value;
  LocalSave::SetInt(SaveCurrentEnemyCountName, value);
}

void EnemyMgr::Init() {
  m_EnemyCount = LocalSave::GetInt(SaveArriveWorldEnemyCountName, 1);
  if (m_EnemyCount < 0) {
    engine::Debug::LogWarning(engine::Format("{0}: stored {1} is below 0, read as 0",
                                             SaveArriveWorldEnemyCountName, m_EnemyCount));
    m_EnemyCount = 0;
  }
  m_CreactEnemyCount = LocalSave::GetInt(SaveCurrentEnemyCountName, 0);
  if (m_CreactEnemyCount < 0) {
    engine::Debug::LogWarning(engine::Format("{0}: stored {1} is below 0, read as 0",
                                             SaveCurrentEnemyCountName, m_CreactEnemyCount));
    m_CreactEnemyCount = 0;
  }
  InitEnemySeatinfo();
  InitEnemyDic();
  InitMsg();
}

void EnemyMgr::InitEnemySeatinfo() {
  enemySeatDic.clear();
  for (int i = 1; i <= 3; ++i) enemySeatDic[i] = std::make_unique<EnemySeatInfo>(i);
}

void EnemyMgr::InitEnemyDic() {
  enemyDic.clear();
  for (int i = 1; i <= 3; ++i) enemyDic[i] = std::make_unique<EnemyBasisViewInfo>(i);
  // Closes gaps left by the save: an enemy restored alone on seat 3 walks to seat 1.
  SetAllEnemyPoint();
}

void EnemyMgr::InitMsg() {
  if (registered_) return;
  Send::RegisterMsg(SendType::SceneChange, BroadcastCallBack::Bind<&EnemyMgr::OnSceneChange>(this));
  registered_ = true;
}

void EnemyMgr::ClearMsg() {
  if (!registered_ || !Send::Exists()) return;
  Send::UnregisterMsg(SendType::SceneChange,
                      BroadcastCallBack::Bind<&EnemyMgr::OnSceneChange>(this));
  registered_ = false;
}

void EnemyMgr::Update() {
  CreactEnmeyControl();
  for (auto& [key, slot] : enemyDic) slot->Updata();
}

void EnemyMgr::CreactEnmeyControl() {
  // Asked every frame and not only after a kill: if the hero was dead when the last enemy went,
  // the world completes once he lives again.
  DetectRunNextScene();
  if (m_EnemyCount >= 1 && SelectNullEnemySeat() != -1 &&
      BattlefieldViewMgr::Instance().IsCreactEnemy) {
    // Real time: the advertisement boost does not bring enemies sooner.
    creactEnemyTime += engine::Time::DeltaTime();
    if (creactEnemyTime >= CreactEnemyCd) {
      creactEnemyTime = 0;
      CreactEnemy();
    }
  }
}

void EnemyMgr::CreactEnemy() {
  const int seat = SelectNullEnemySeat();
  const int index = SelectNullEnemyIndex();
  // Checked before the counts change, so a refused call uses up no enemy.
  if (seat == -1 || index == -1) return;
  SetEnemyCount(m_EnemyCount - 1);
  // Must precede SetData, which reads this count as the new enemy's own number: 0 becomes 1 for
  // the first.
  SetCreactEnemyCount(m_CreactEnemyCount + 1);
  ToolMgr& tool = ToolMgr::Instance();
  EnemyType kind;
  // A draw of 3 picks the world's own kind, the world type's number plus 5 (type 1 gives kind 6);
  // other draws pick a common kind from 1 up to 5.
  if (tool.RangeWithMax(0, 5) == 3) {
    const WorldType world =
        BattlefieldMgr::GetArriveWorldLevelToWorldType(BattlefieldMgr::Instance().ArriveWorld());
    kind = static_cast<EnemyType>(static_cast<int>(world) + 5);
  } else {
    kind = static_cast<EnemyType>(tool.RangeWithMax(1, 5));
  }
  EnemyBasisViewInfo* slot = enemyDic.at(index).get();
  EnemySeatInfo* seatInfo = enemySeatDic.at(seat).get();
  slot->SetData(kind, seatInfo);
  seatInfo->enemyBasisViewInfo = slot;
}

int EnemyMgr::SelectNullEnemySeat() const {
  for (const auto& [key, seat] : enemySeatDic)
    if (!seat->enemyBasisViewInfo) return seat->seatindex;
  return -1;
}

int EnemyMgr::SelectNullEnemyIndex() const {
  for (const auto& [key, slot] : enemyDic)
    if (slot->IsClear()) return key;
  return -1;
}

EnemyBasisViewInfo* EnemyMgr::SelectAttackEnemy(int level) {
  auto it = enemySeatDic.find(1);
  EnemyBasisViewInfo* front = it == enemySeatDic.end() ? nullptr : it->second->enemyBasisViewInfo;
  // Refuses an enemy whose death is already on its way. With 12 points and daggers of 5, hideHp
  // goes 7, 2, -3: three are thrown, a fourth gets nullptr.
  if (!front || !front->isAttack || !(front->hideHp > 0)) return nullptr;
  front->hideHp -= static_cast<float>(level);
  return front;
}

EnemyBasisViewInfo* EnemyMgr::SelectAttackEnemyBobm(int level, BombClaim* claim) {
  auto it = enemySeatDic.find(1);
  EnemyBasisViewInfo* front = it == enemySeatDic.end() ? nullptr : it->second->enemyBasisViewInfo;
  if (!front || !front->isAttack || !(front->hideHp > 0)) return nullptr;
  for (auto& [key, slot] : enemyDic) {
    if (!slot->isAttack) continue;
    slot->hideHp -= static_cast<float>(level);
    if (claim && key >= 1 && key <= 3) claim->spawnId[key - 1] = slot->spawnId;
  }
  return front;
}

void EnemyMgr::AttackAllEnemy(int level, const BombClaim* claim) {
  for (auto& [key, slot] : enemyDic) {
    // The spawnId must match, as the slot may hold a later enemy by the time the bomb lands; 0
    // marks a slot the throw did not count on.
    const bool claimed = claim && key >= 1 && key <= 3 &&
                         claim->spawnId[key - 1] == slot->spawnId && slot->spawnId != 0;
    if (slot->isAttack) {
      slot->Hit(static_cast<float>(level));
    } else if (claimed && !slot->IsClear()) {
      slot->hideHp += static_cast<float>(level);  // counted on, not hit: give it back
    }
  }
}

void EnemyMgr::DetectRunNextScene() {
  // A dying enemy keeps its seat until Clear, so the world waits for its death to finish.
  for (const auto& [key, seat] : enemySeatDic)
    if (seat->enemyBasisViewInfo) return;
  if (m_EnemyCount != 0) return;
  const PlayerMgr& pm = PlayerMgr::Instance();
  if (pm.playerInfo && pm.playerInfo->PlayerIsDie()) return;
  BattlefieldMgr::Instance().NextScene();
}

void EnemyMgr::EnemySceneDie() {
  ++beatenCount;
  DetectRunNextScene();
  SetAllEnemyPoint();
}

void EnemyMgr::SetAllEnemyPoint() {
  // Going from the front keeps the order: with seat 1 empty, the enemy on 2 moves to 1, then the
  // one on 3 to 2. Each old seat is emptied before the new one is linked.
  for (int k = 1; k <= 2; ++k) {
    EnemySeatInfo& seat = *enemySeatDic.at(k);
    if (seat.enemyBasisViewInfo) continue;
    for (int j = k + 1; j <= 3; ++j) {
      EnemySeatInfo& behind = *enemySeatDic.at(j);
      if (!behind.enemyBasisViewInfo) continue;
      EnemyBasisViewInfo* slot = behind.enemyBasisViewInfo;
      behind.enemyBasisViewInfo = nullptr;
      slot->SetNewSeat(&seat);
      break;
    }
  }
}

void EnemyMgr::OnSceneChange(SendPayload objs) {
  const int world = Send::Arg<int>(objs, 0);
  // The world's number is also its count of enemies, up to 200: world 7 brings 7.
  SetEnemyCount(std::clamp(world, 0, kMaxWorldEnemies));
  SetCreactEnemyCount(0);
  // CreactEnemy does not reset the clock, so a full one lets the second enemy appear as soon as
  // Update may bring one, without another 3 s.
  creactEnemyTime = CreactEnemyCd;
  CreactEnemy();
  // The first enemy stands on seat 1 at once and travels in with the scrolling world.
  EnemySeatInfo& front = *enemySeatDic.at(1);
  if (EnemyBasisViewInfo* slot = front.enemyBasisViewInfo) {
    // The walk must end before the new parent is set, as its target was worked out in the old
    // parent's space.
    slot->FinishWalk();
    engine::Transform* point = front.GetTargetTransform();
    if (slot->itemGo && point) {
      slot->itemGo->transform().SetParent(point, false);
      slot->itemGo->transform().SetLocalPosition({0, 0, 0});
    }
  }
}

void EnemyMgr::Exit() {
  for (auto& [key, slot] : enemyDic)
    if (slot->curHp() <= 0 && !slot->IsClear()) slot->SetIsClear(true);
}

}  // namespace pegstorm
