#pragma once
// MilestoneLog: the game time of every milestone of a run, for the balance report
// (scripts/balance, `--milestones FILE`). One line a milestone, "time,kind,value":
//   tutorial,N        the tutorial reached step N
//   world,N           world N reached
//   floor,F           floor F open          slot,F.S    slot S of floor F open
//   launcher,N        launcher N open       square,N    event square N open
//   upgrade,NAME:L    an upgrade reached level L (speed, power, pillar, end)
//   ball,N            N extra balls bought
//   money,M           the money, once a game-minute
// Time is game seconds since start with one decimal; what the save already held is written at
// the first frame after start-up with its time. Lines are written as they happen.
//
//   MilestoneLog log;
//   if (!log.Open(path)) ...   // the reason is in the log
//   each frame: log.Tick();
//
// Main thread only.

#include <cstdio>
#include <filesystem>
#include <vector>

namespace pegstorm {

class MilestoneLog {
 public:
  MilestoneLog() = default;
  ~MilestoneLog();
  MilestoneLog(const MilestoneLog&) = delete;
  MilestoneLog& operator=(const MilestoneLog&) = delete;

  bool Open(const std::filesystem::path& file);
  void Tick();

 private:
  void Line(const char* kind, const char* value);
  std::FILE* file_ = nullptr;
  bool started_ = false;
  double nextMoney_ = 0;
  int step_ = 0, world_ = 0, balls_ = 0;
  int upgrades_[4] = {0, 0, 0, 0};
  std::vector<char> open_;  // floors, then slots, launchers, squares, in table order
};

}  // namespace pegstorm
