#pragma once
// SettingsMgr: the player's switches, each stored at once under its save key and read from the
// save at every call (so a choice made in the setting window is in force the same frame and is
// kept after a restart).
//
//   key                 default  read by
//   "OpenMusic"         1        SoundMgr (the music follows it the next frame)
//   "OpenSound"         1        SoundMgr (effects)
//   "OpenVirate"        1        nothing on desktop (kept for the phone build)
//   "OfflineEarnings"   1        the earnings granted for the time away
//   "NumberNotation"    0        ToolMgr::ACNum: every money and price label (NumberNotation)
//   "PauseOnFocusLoss"  0        the windowed loop: pause when the window loses focus

#include "framework/number_notation.h"
#include "framework/singleton.h"

namespace pegstorm {

class SettingsMgr : public Singleton<SettingsMgr> {
 public:
  void Init() {}
  void Clear() {}
  bool OpenMusic() const;
  void SetOpenMusic(bool on);
  // "OpenSound" (ours: the sound effects).
  bool OpenSound() const;
  void SetOpenSound(bool on);
  bool OpenVirate() const;
  void SetOpenVirate(bool on);
  // "OfflineEarnings": whether time away from the game earns money at the next start.
  bool OfflineEarnings() const;
  void SetOfflineEarnings(bool on);
  // "NumberNotation"; a stored value out of range reads as Suffix. Setting a different notation
  // sends NumberNotationChange so that every label showing a number writes it again.
  NumberNotation GetNumberNotation() const;
  void SetNumberNotation(NumberNotation notation);
  // "PauseOnFocusLoss": an idle game plays on by default.
  bool PauseOnFocusLoss() const;
  void SetPauseOnFocusLoss(bool on);
};

}  // namespace pegstorm
