#pragma once
// PauseMgr: pauses the game and plays it on. Paused, game time stands (time scale 0): physics,
// the board's and the battle's clocks, scaled tweens and timed routines, the advertisement and
// boost timers; the music and the effects sounding are held (SoundMgr) and go on with the game;
// the frame is still drawn and windows still animate, and PauseWindow shows that the game is
// paused (a tap on it plays on).
//
// Each frame it reads the keys of the input step: Esc or P pauses, and again plays on. When the
// window loses the focus and the player's "PauseOnFocusLoss" setting is on, it pauses, and plays
// on when the focus comes back, unless the player paused by hand meanwhile. Off by default: an
// idle game plays on in the background. Headless there are no keys (no window); tests give them
// through engine::EventSystem::InjectKey / InjectFocus and step frames.
//
//   PauseMgr::Instance()->SetPause(true);   // from the next frame on, no game time passes
//
// A pause takes hold from the frame after the one that asked for it (that frame's time was
// measured already). It lives on the entry component's object (Launch adds it).

#include "framework/singleton_mono_behavior.h"

namespace pegstorm {

class PauseMgr : public SingletonMonoBehavior<PauseMgr> {
 public:
  static constexpr const char* kTypeName = "PauseMgr";

  bool IsPaused() const { return paused_; }
  // Pauses (time scale 0, PauseWindow open) or plays on (the time scale as it was, the window
  // closed). Asking for the state it is in does nothing.
  void SetPause(bool on);
  void TogglePause() { SetPause(!paused_); }

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  bool paused_ = false;
  bool byFocus_ = false;   // the pause came from the focus loss (its return plays on)
  float scaleBefore_ = 1;  // the time scale a pause replaced
};

}  // namespace pegstorm
