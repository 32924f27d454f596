#pragma once
// PlayWatch: the soft-lock detector and the invariant check of an autoplayer run.
//
// Once a game-minute (and once right after start-up, on the state the save gave back) it runs
// every invariant check and compares the game's progress with the last change:
//   progress  the world reached, the tutorial step, the unlocks (floors, pillar slots, launchers,
//             event squares, upgrade levels, extra balls), every slot's pillar level, the money
//   soft-lock none of these changed for `softLockMinutes` game-minutes: reported once with the
//             state at that moment, then again only after something changed
//   checks    named invariant checks; each adds what it finds broken (see play/invariants.h)
// Reports are printed as they happen ("pegstorm: soft-lock ..." / "pegstorm: invariant ...") and
// kept for the run's summary.
//
//   PlayWatch watch;                       // the standard checks
//   each frame: watch.Tick();              // after start-up; does nothing before it
//   watch.SoftLocks(), watch.Broken(), watch.Summary()
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pegstorm {

// The progress the soft-lock detector compares.
struct PlayProgress {
  int world = 1;
  int tutorialStep = 1;
  int unlocks = 0;
  std::vector<int> pillarLevels;  // every slot, floors then slots in table order
  float money = 0;
  bool operator==(const PlayProgress&) const = default;
  // "world 3, tutorial step 16, unlocks 12, pillars 5 4 0 ..., money 1.2K"
  std::string Text() const;
  // The game's progress now (an empty progress before the board is built).
  static PlayProgress Now();
};

class PlayWatch {
 public:
  // Adds what it finds broken to `problems`, one text each.
  using Check = std::function<void(std::vector<std::string>& problems)>;
  // Where reports go (default: stdout, flushed, so that a killed run keeps them).
  using Output = std::function<void(const std::string& line)>;

  struct Settings {
    double checkInterval = 60;    // game seconds between checks
    double softLockMinutes = 10;  // game-minutes without progress that make a soft-lock
  };

  PlayWatch() : PlayWatch(Settings{}) {}
  explicit PlayWatch(Settings settings);

  // A named check, run with the others (the standard ones are added by the constructor).
  void AddCheck(std::string name, Check check);
  void SetOutput(Output out) { out_ = std::move(out); }

  // Every frame: checks once after start-up and then every checkInterval of game time.
  void Tick();
  // Runs the checks and the progress comparison now.
  void CheckNow();

  int SoftLocks() const { return softLocks_; }
  int Broken() const { return broken_; }  // broken invariants found (each finding counts)
  std::int64_t Checks() const { return checks_; }
  // "pegstorm: watch 300 checks, 0 broken invariants, 0 soft-locks"
  std::string Summary() const;

 private:
  void Report(const std::string& line);

  struct Named {
    std::string name;
    Check check;
  };
  Settings settings_;
  std::vector<Named> named_;
  std::vector<std::string> problems_;  // reused by every check
  Output out_;
  bool started_ = false;
  double nextCheck_ = 0;
  PlayProgress last_;
  double lastChange_ = 0;  // game time of the last progress
  bool reported_ = false;  // the current stretch without progress is reported
  int softLocks_ = 0, broken_ = 0;
  std::int64_t checks_ = 0;
};

}  // namespace pegstorm
