/*
 * Connects the game state manager's battle hook to the singleton's StartBattle.
 */
#include "battle/battle_mgr.h"

#include "framework/game_state_mgr.h"

namespace pegstorm {

void BattleMgr::Init() {
  GameStateMgr::Instance().SetBattleHooks({[] { BattleMgr::Instance().StartBattle(); }});
}

}  // namespace pegstorm
