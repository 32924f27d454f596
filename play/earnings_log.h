#pragma once
// EarningsLog: what a run has earned, appended to a file the moment the money rises, for the kill
// loop (scripts/killtest). A process killed at any moment has written every rise its save can
// hold: the line goes to the kernel (one write, no buffer of ours) inside the MoneyChange that
// the store commits only at the end of the frame. The loop then checks that the money a restarted
// game reads back is never more than the last run started with plus what it earned.
//
// The file, one line a change:
//   start <money the run started with>       once, when the board is built
//   earned <sum of the money's rises so far>  at every rise
// Numbers are written with 9 significant digits (a float read back exactly).
//
//   EarningsLog log;
//   if (!log.Open(path)) ...   // the reason is in the log
//   each frame: log.Tick();    // writes the start line once the board is built
//
// Main thread only.

#include <filesystem>

#include "framework/base_send.h"

namespace pegstorm {

class EarningsLog {
 public:
  EarningsLog() = default;
  ~EarningsLog();
  EarningsLog(const EarningsLog&) = delete;
  EarningsLog& operator=(const EarningsLog&) = delete;

  bool Open(const std::filesystem::path& file);
  void Tick();
  double Earned() const { return earned_; }

  void OnMoneyChange(SendPayload objs);

 private:
  void Write(const char* what, double value);
  int fd_ = -1;
  bool started_ = false;
  float last_ = 0;
  double earned_ = 0;
};

}  // namespace pegstorm
