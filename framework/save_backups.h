#pragma once
// SaveBackups: a backup of the save every so many seconds of play (10 minutes by default). The
// store copies it a few pages a frame (engine::Store::StartBackup), so no frame waits for it;
// the quit's backup is the store's own, made when it closes.
//
//   SaveBackups::Install(600);   // once, after the store is open
//
// Play is counted in unscaled frame time, so a headless run backs up as often per game minute
// as the window does. Runs as a frame-end step of the Application. Main thread only.

namespace pegstorm {

class SaveBackups {
 public:
  static constexpr double kDefaultEverySeconds = 600;

  // Adds the check to the frame-end steps; the first backup comes `everySeconds` from now.
  static void Install(double everySeconds = kDefaultEverySeconds);
  // The check of one frame (what the frame-end step runs); public for tests.
  static void Check();
};

}  // namespace pegstorm
