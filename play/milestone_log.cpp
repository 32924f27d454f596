/*
 * Writes a line for each milestone by comparing the live game, once a frame, with what earlier
 * frames had already reached. Tick reads the board, tutorial, battle and money models, keeps the
 * last step, world, counts and open flags in the object, and hands what is new to Line. Nothing is
 * written before Open has succeeded and the board model exists. The remembered values start at
 * zero, so the first working Tick also writes out whatever a loaded save holds.
 */
#include "play/milestone_log.h"

#include <string>

#include "battle/battlefield_mgr.h"
#include "engine/core/debug.h"
#include "engine/core/time.h"
#include "pinball/model/currency_mgr.h"
#include "pinball/model/event_square_info.h"
#include "pinball/model/floor_info.h"
#include "pinball/model/pill_info.h"
#include "pinball/model/pinball_info.h"
#include "pinball/model/pinball_mgr.h"
#include "pinball/model/pinball_mouth_info.h"
#include "tutorial/tutorial_mgr.h"

namespace pegstorm {

MilestoneLog::~MilestoneLog() {
  // A log that was never opened, or failed to open, has no file, and fclose must not be given
  // null.
  if (file_) std::fclose(file_);
}

bool MilestoneLog::Open(const std::filesystem::path& file) {
  file_ = std::fopen(file.c_str(), "w");
  if (!file_) engine::Debug::LogError("MilestoneLog: cannot write " + file.string());
  return file_ != nullptr;
}

void MilestoneLog::Line(const char* kind, const char* value) {
  std::fprintf(file_, "%.1f,%s,%s\n", engine::Time::TimeSinceStart(), kind, value);
}

void MilestoneLog::Tick() {
  if (!file_ || !PinballMgr::Exists() || !PinballMgr::Instance().pinballInfo) return;
  const PinballInfo& board = *PinballMgr::Instance().pinballInfo;
  char text[48];
  const int step = TutorialMgr::Instance().TutorialProgress();
  if (step != step_) {
    step_ = step;
    std::snprintf(text, sizeof text, "%d", step);
    Line("tutorial", text);
  }
  const int world = BattlefieldMgr::Instance().ArriveWorld();
  if (world != world_) {
    world_ = world;
    std::snprintf(text, sizeof text, "%d", world);
    Line("world", text);
  }
  // i is the running position in open_, so the tables must be walked in the same order each frame.
  // One floor with two slots and then a launcher take positions 0, 1, 2 and 3.
  std::size_t i = 0;
  auto seen = [&](bool open, const char* kind, auto&&... number) {
    if (open_.size() <= i) open_.push_back(0);
    if (open && !open_[i]) {
      open_[i] = 1;
      // The branch is chosen at compile time because the format must match the count of numbers
      // passed.
      if constexpr (sizeof...(number) == 1) {
        std::snprintf(text, sizeof text, "%d", number...);
      } else {
        std::snprintf(text, sizeof text, "%d.%d", number...);
      }
      Line(kind, text);
    }
    // Closed elements take up a position too, or the flags behind them would shift.
    ++i;
  };
  for (const auto& [fi, floor] : board.FloorInfoDic) {
    seen(floor->IsUnlock(), "floor", fi);
    for (const auto& [si, slot] : floor->PillInfoDic) seen(slot->IsUnlock(), "slot", fi, si);
  }
  for (const auto& [mi, mouth] : board.PinballMouthInfoDic) seen(mouth->IsUnlock(), "launcher", mi);
  for (const auto& [qi, square] : board.EventSquareInfoDic) seen(square->IsUnlock(), "square", qi);
  const int levels[4] = {board.BuyUpCreactBallSpeedCount(), board.BuyUpBallPowerCount(),
                         board.BuyUpBallToPillPowerCount(), board.BuyUpEventSquareCount()};
  static constexpr const char* kNames[4] = {"speed", "power", "pillar", "end"};
  for (int u = 0; u < 4; ++u) {
    // A jump of several levels gives one line a level: 0 to 3 writes speed:1, speed:2 and speed:3
    // with the same time.
    while (upgrades_[u] < levels[u]) {
      std::snprintf(text, sizeof text, "%s:%d", kNames[u], ++upgrades_[u]);
      Line("upgrade", text);
    }
  }
  while (balls_ < board.BuyExtraBallCount()) {
    std::snprintf(text, sizeof text, "%d", ++balls_);
    Line("ball", text);
  }
  const double now = engine::Time::TimeSinceStart();
  if (!started_ || now >= nextMoney_) {
    started_ = true;
    nextMoney_ = now + 60;
    std::snprintf(text, sizeof text, "%.9g", CurrencyMgr::Instance().Money());
    Line("money", text);
  }
}

}  // namespace pegstorm
