/*
 * Freezes and restores the game clock, sound and pause window together through SetPause. Update
 * drives it from the keys and from focus changes, and byFocus_ remembers which pauses may end by
 * themselves.
 */
#include "screens/pause_mgr.h"

#include "engine/core/debug.h"
#include "engine/core/time.h"
#include "engine/ui/input.h"
#include "framework/sound_mgr.h"
#include "meta/settings_mgr.h"
#include "screens/pause_window.h"
#include "ui/window_mgr.h"

namespace pegstorm {

void PauseMgr::SetPause(bool on) {
  // A repeated pause would otherwise save the scale 0 and resume to a frozen clock. With a scale
  // of 2, pausing saves 2 and resuming restores it.
  if (on == paused_) return;
  paused_ = on;
  byFocus_ = false;
  // the music and the world's sounds wait with the game
  if (SoundMgr* sound = SoundMgr::InstanceIfExists()) sound->SetPaused(on);
  WindowMgr& windows = WindowMgr::Instance();
  if (on) {
    scaleBefore_ = engine::Time::TimeScale();
    engine::Time::SetTimeScale(0);
    windows.OpenWindow(PauseWindow::kTypeName);
    engine::Debug::Log("Game paused");
  } else {
    engine::Time::SetTimeScale(scaleBefore_);
    if (windows.IsOpen(PauseWindow::kTypeName)) windows.CloseWindow(PauseWindow::kTypeName);
    engine::Debug::Log("Game resumed");
  }
}

void PauseMgr::Update() {
  using engine::Input;
  using engine::KeyCode;
  if (Input::GetKeyDown(KeyCode::Escape) || Input::GetKeyDown(KeyCode::P)) TogglePause();
  if (!Input::FocusChanged()) return;
  if (!Input::applicationFocus()) {
    if (!paused_ && SettingsMgr::Instance().PauseOnFocusLoss()) {
      SetPause(true);
      // Set after SetPause, which clears it. A pause made by key keeps it false and so survives a
      // return of focus.
      byFocus_ = true;
    }
  } else if (paused_ && byFocus_) {
    SetPause(false);
  }
}

void PauseMgr::OnDestroy() {
  // a game torn down while paused leaves the clock running for whatever comes next
  if (paused_) engine::Time::SetTimeScale(scaleBefore_);
  if (SoundMgr* sound = paused_ ? SoundMgr::InstanceIfExists() : nullptr) sound->SetPaused(false);
}

}  // namespace pegstorm
