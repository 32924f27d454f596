#pragma once
// SettingsMgr: music and vibration switches of the meta-game (dormant; Init does nothing).

#include "framework/singleton.h"

namespace pegstorm {

class SettingsMgr : public Singleton<SettingsMgr> {
 public:
  void Init() {}
  void Clear() {}
  // "OpenMusic" and "OpenVirate", default true.
  bool OpenMusic() const;
  void SetOpenMusic(bool on);
  bool OpenVirate() const;
  void SetOpenVirate(bool on);
};

}  // namespace pegstorm
