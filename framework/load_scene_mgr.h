#pragma once
// Loads another scene and then switches the game state. A framework operation the game itself
// never calls (it has one scene); kept so that a second scene can be added without new plumbing.
//
//   LoadSceneMgr::Instance().LoadScene("Battle", GameState::Battle, /*syn=*/false);
//
// The scene loading itself is reached through hooks that the application installs; an unset hook
// loads nothing (and an unset asynchronous loader counts as finished at once).

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/routine/routine.h"
#include "framework/game_state.h"
#include "framework/singleton.h"

namespace pegstorm {

class LoadSceneMgr : public Singleton<LoadSceneMgr> {
 public:
  // Progress of an asynchronous load, 0 to 1; read once per frame until it reaches 1.
  using LoadProgress = std::function<float()>;
  struct SceneHooks {
    std::function<void(std::string_view sceneName)> loadScene;  // loads at once
    // Begins an asynchronous load; returns how to read its progress (empty: nothing to wait for).
    std::function<LoadProgress(std::string_view sceneName)> loadSceneAsync;
  };

  void Init() {}
  void Clear() {}

  // Switches to Loading, then loads synchronously (syn) or through a routine hosted by
  // CoDelegator; switches to `nextState` once the scene is loaded.
  void LoadScene(std::string_view sceneName, GameState nextState, bool syn);
  // Loads the scene at once, then switches to `nextState`.
  void LoadSceneSyn(std::string_view sceneName, GameState nextState);
  // The routine of an asynchronous load: begins it, and while its progress is below 1 sends
  // LoadingProgress ([0] float: the progress) and waits one frame; then switches to `nextState`.
  engine::Routine LoadSceneAsyn(std::string sceneName, GameState nextState);

  void SetSceneHooks(SceneHooks hooks) { hooks_ = std::move(hooks); }

 private:
  SceneHooks hooks_;
};

}  // namespace pegstorm
