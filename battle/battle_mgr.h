#pragma once
// BattleMgr: holds the battle state. Init puts StartBattle behind GameStateMgr's battle hook, so a
// switch to GameState::Battle (which the game itself never makes) starts the battle.
//
//   BattleMgr::Instance().Init();         // start-up, right after the object pool
//   GameStateMgr::Instance().SwitchState(GameState::Battle);   // state becomes Game

#include "battle/battle_state.h"
#include "framework/singleton.h"

namespace pegstorm {

class BattleMgr : public Singleton<BattleMgr> {
 public:
  BattleState state = BattleState::Wait;

  void Init();
  void Clear() {}
  void InitMsg() {}
  void ClearMsg() {}
  void StartBattle() { state = BattleState::Game; }
};

}  // namespace pegstorm
