#pragma once
// BattleState: the state BattleMgr holds. Nothing in the game reads it; it is kept so that a
// battle mode entered through GameState::Battle has a place to record where it is.

namespace pegstorm {

enum class BattleState {
  Wait = 0,
  Game = 1,
  Pause = 2,
  WaitRevive = 3,
  GameOver = 4,
};

}  // namespace pegstorm
