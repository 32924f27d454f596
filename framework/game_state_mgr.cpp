#include "framework/game_state_mgr.h"

#include <string>

#include "engine/core/debug.h"

namespace pegstorm {

void GameStateMgr::SwitchState(GameState state) {
  if (state == curState) engine::Debug::LogError("The Same State, Please Check Code");
  preState = curState;
  curState = state;
  // One window group per state value: windows of other groups survive every switch.
  for (int g = 0; g < kGameStateCount; ++g) CloseGroupWindow(g);
  switch (state) {
    case GameState::None:
      break;
    case GameState::Loading:
      OpenWindow("LoadingWindow");
      break;
    case GameState::Main:
      OpenWindow("MainWindow");
      break;
    case GameState::Battle:
      OpenWindow("BattleWindow");
      if (battleHooks_.startBattle) battleHooks_.startBattle();
      break;
    case GameState::GameOver:
      OpenWindow("GameOverWindow");
      break;
    default:
      // Every member is handled above, so a value here has no name: its number is its text.
      engine::Debug::LogError("Undefined:" + std::to_string(static_cast<int>(state)));
      break;
  }
}

void GameStateMgr::CloseGroupWindow(int group) {
  if (windowHooks_.closeGroupWindow) windowHooks_.closeGroupWindow(group);
}

void GameStateMgr::OpenWindow(std::string_view name) {
  if (windowHooks_.openWindow) windowHooks_.openWindow(name);
}

}  // namespace pegstorm
