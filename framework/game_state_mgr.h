#pragma once
// Holds the top-level game state and opens the window that belongs to each state.
//
//   GameStateMgr::Instance().SwitchState(GameState::Main);   // closes groups 0..4, opens
//   MainWindow
//
// The window manager and the battle are reached through hooks that their owners install
// (SetWindowHooks, SetBattleHooks); an unset hook does nothing, so the state machine works, and is
// tested, on its own.

#include <functional>
#include <string_view>
#include <utility>

#include "framework/game_state.h"
#include "framework/singleton.h"

namespace pegstorm {

class GameStateMgr : public Singleton<GameStateMgr> {
 public:
  struct WindowHooks {
    std::function<void(int group)> closeGroupWindow;        // WindowMgr.CloseGroupWindow
    std::function<void(std::string_view name)> openWindow;  // WindowMgr.OpenWindow
  };
  struct BattleHooks {
    std::function<void()> startBattle;  // BattleMgr.StartBattle
  };

  GameState curState = GameState::None;
  GameState preState = GameState::None;

  void Init() {}
  void Clear() {}

  // Records the previous state, closes the windows of groups 0..4 and opens the state's window
  // (Battle also starts the battle). Switching to the current state is logged as an error and
  // still done; a value that is no member is logged as "Undefined:" plus its number.
  void SwitchState(GameState state);

  void SetWindowHooks(WindowHooks hooks) { windowHooks_ = std::move(hooks); }
  void SetBattleHooks(BattleHooks hooks) { battleHooks_ = std::move(hooks); }

 private:
  void CloseGroupWindow(int group);
  void OpenWindow(std::string_view name);

  WindowHooks windowHooks_;
  BattleHooks battleHooks_;
};

}  // namespace pegstorm
