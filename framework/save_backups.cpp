#include "framework/save_backups.h"

#include "engine/app/application.h"
#include "engine/core/time.h"
#include "engine/store/store.h"

namespace pegstorm {

namespace {

struct BackupClock {
  double every = SaveBackups::kDefaultEverySeconds;
  double played = 0;  // seconds of play since the last backup began
};

BackupClock& C() {
  static BackupClock c;
  return c;
}

}  // namespace

void SaveBackups::Install(double everySeconds) {
  C() = BackupClock{everySeconds > 0 ? everySeconds : kDefaultEverySeconds, 0};
  engine::Application::AddFrameEndStep(&SaveBackups::Check);
}

void SaveBackups::Check() {
  BackupClock& c = C();
  c.played += engine::Time::UnscaledDeltaTime();
  if (c.played < c.every) return;
  engine::Store& store = engine::Store::Active();
  // a backup still under way (a slow disk) is not begun twice; the clock waits for it
  if (store.BackupRunning()) return;
  c.played = 0;
  store.StartBackup();
}

}  // namespace pegstorm
