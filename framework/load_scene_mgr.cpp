#include "framework/load_scene_mgr.h"

#include "framework/co_delegator.h"
#include "framework/game_state_mgr.h"
#include "framework/send.h"

namespace pegstorm {

void LoadSceneMgr::LoadScene(std::string_view sceneName, GameState nextState, bool syn) {
  GameStateMgr::Instance().SwitchState(GameState::Loading);
  if (syn) {
    LoadSceneSyn(sceneName, nextState);
  } else {
    CoDelegator::Instance()->StartRoutine(LoadSceneAsyn(std::string(sceneName), nextState),
                                          "LoadSceneAsyn");
  }
}

void LoadSceneMgr::LoadSceneSyn(std::string_view sceneName, GameState nextState) {
  if (hooks_.loadScene) hooks_.loadScene(sceneName);
  GameStateMgr::Instance().SwitchState(nextState);
}

engine::Routine LoadSceneMgr::LoadSceneAsyn(std::string sceneName, GameState nextState) {
  // Everything this routine needs from the manager is taken before the first wait: after that it
  // touches only singletons looked up afresh.
  LoadProgress progress;
  if (hooks_.loadSceneAsync) progress = hooks_.loadSceneAsync(sceneName);
  if (progress) {
    for (float p = progress(); p < 1; p = progress()) {
      Send::SendMsg(SendType::LoadingProgress, p);
      co_await engine::NextFrame{};
    }
  }
  GameStateMgr::Instance().SwitchState(nextState);
}

}  // namespace pegstorm
