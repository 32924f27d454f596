#include "meta/settings_mgr.h"

#include "framework/local_save.h"

namespace pegstorm {

bool SettingsMgr::OpenMusic() const {
  return LocalSave::GetBool("OpenMusic", true);
}
void SettingsMgr::SetOpenMusic(bool on) {
  LocalSave::SetBool("OpenMusic", on);
}
bool SettingsMgr::OpenSound() const {
  return LocalSave::GetBool("OpenSound", true);
}
void SettingsMgr::SetOpenSound(bool on) {
  LocalSave::SetBool("OpenSound", on);
}
bool SettingsMgr::OpenVirate() const {
  return LocalSave::GetBool("OpenVirate", true);
}
void SettingsMgr::SetOpenVirate(bool on) {
  LocalSave::SetBool("OpenVirate", on);
}

}  // namespace pegstorm
