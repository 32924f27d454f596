#pragma once
// SettingsMgr: the music, sound-effect and vibration switches (the sound manager reads the first
// two at every play; vibration has no effect on desktop).

#include "framework/singleton.h"

namespace pegstorm {

class SettingsMgr : public Singleton<SettingsMgr> {
 public:
  void Init() {}
  void Clear() {}
  // "OpenMusic" and "OpenVirate", default true.
  bool OpenMusic() const;
  void SetOpenMusic(bool on);
  // "OpenSound" (ours: the sound effects), default true.
  bool OpenSound() const;
  void SetOpenSound(bool on);
  bool OpenVirate() const;
  void SetOpenVirate(bool on);
};

}  // namespace pegstorm
