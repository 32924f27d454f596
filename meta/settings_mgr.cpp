/*
 * Passes each switch straight through to LocalSave, so the object has no state of its own and
 * needs no Init. The notation alone is range-checked when read and announced when changed.
 */
#include "meta/settings_mgr.h"

#include "framework/local_save.h"
#include "framework/send.h"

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
bool SettingsMgr::OfflineEarnings() const {
  return LocalSave::GetBool("OfflineEarnings", true);
}
void SettingsMgr::SetOfflineEarnings(bool on) {
  LocalSave::SetBool("OfflineEarnings", on);
}

NumberNotation SettingsMgr::GetNumberNotation() const {
  const int v = LocalSave::GetInt("NumberNotation", 0);
  // Checked before the cast, so a stored 99 or -1 gives Suffix. Full is the upper bound: a
  // notation numbered above it would be refused here.
  if (v < 0 || v > static_cast<int>(NumberNotation::Full)) return NumberNotation::Suffix;
  return static_cast<NumberNotation>(v);
}
void SettingsMgr::SetNumberNotation(NumberNotation notation) {
  // Compared before the write, because GetNumberNotation reads the save and would afterwards
  // already return the new value.
  const bool changed = notation != GetNumberNotation();
  LocalSave::SetInt("NumberNotation", static_cast<int>(notation));
  if (changed) Send::SendMsg(SendType::NumberNotationChange);
}

bool SettingsMgr::PauseOnFocusLoss() const {
  return LocalSave::GetBool("PauseOnFocusLoss", false);
}
void SettingsMgr::SetPauseOnFocusLoss(bool on) {
  LocalSave::SetBool("PauseOnFocusLoss", on);
}

}  // namespace pegstorm
