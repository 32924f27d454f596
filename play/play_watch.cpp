/*
 * Watches a running game for broken rules and for long stretches in which nothing moves on. Tick
 * decides by game time when a check is due; CheckNow then runs the named checks in the order they
 * were added and compares a fresh PlayProgress with the last one that differed. Findings go out
 * through Report as they occur and are counted for Summary. Nothing is checked until the game has
 * left its start state and the board model exists.
 */
#include "play/play_watch.h"

#include <cstdio>

#include "engine/core/format.h"
#include "engine/core/time.h"
#include "engine/store/store.h"
#include "framework/game_state_mgr.h"
#include "framework/tool_mgr.h"
#include "pinball/model/currency_mgr.h"
#include "pinball/model/event_square_info.h"
#include "pinball/model/floor_info.h"
#include "pinball/model/pill_info.h"
#include "pinball/model/pinball_info.h"
#include "pinball/model/pinball_mgr.h"
#include "pinball/model/pinball_mouth_info.h"
#include "play/invariants.h"
#include "tutorial/tutorial_mgr.h"

namespace pegstorm {

// ---------------------------------------------------------------- progress

PlayProgress PlayProgress::Now() {
  PlayProgress p;
  // the world as stored: the battle keeps it under this key (1 until a world is finished)
  p.world = engine::Store::Active().GetInt("SaveArriveWorld", 1);
  if (TutorialMgr::Exists()) p.tutorialStep = TutorialMgr::Instance().TutorialProgress();
  if (CurrencyMgr::Exists()) p.money = CurrencyMgr::Instance().Money();
  if (!PinballMgr::Exists() || !PinballMgr::Instance().pinballInfo) return p;
  const PinballInfo& board = *PinballMgr::Instance().pinballInfo;
  for (const auto& [fi, floor] : board.FloorInfoDic) {
    // A bool adds 1 when open, so unlocks is one sum over all kinds of unlocks.
    p.unlocks += floor->IsUnlock();
    for (const auto& [si, slot] : floor->PillInfoDic) {
      p.unlocks += slot->IsUnlock();
      // Closed and empty slots are listed too, so a position in the list stands for one slot.
      // Moving a pillar turns 5 0 into 0 5, which counts as progress.
      p.pillarLevels.push_back(slot->PillLevel());
    }
  }
  for (const auto& [i, mouth] : board.PinballMouthInfoDic) p.unlocks += mouth->IsUnlock();
  for (const auto& [i, square] : board.EventSquareInfoDic) p.unlocks += square->IsUnlock();
  p.unlocks += board.BuyUpCreactBallSpeedCount() + board.BuyUpBallPowerCount() +
               board.BuyUpBallToPillPowerCount() + board.BuyUpEventSquareCount() +
               board.BuyExtraBallCount();
  return p;
}

std::string PlayProgress::Text() const {
  std::string pillars;
  for (int level : pillarLevels) pillars += engine::Format(" {0}", level);
  return engine::Format("world {0}, tutorial step {1}, unlocks {2}, pillars{3}, money {4}", world,
                        tutorialStep, unlocks, pillars.empty() ? " none" : pillars,
                        ToolMgr::Instance().ACNum(money, false, 3));
}

// ---------------------------------------------------------------- watch

PlayWatch::PlayWatch(Settings settings) : settings_(settings) {
  AddCheck("money", CheckMoney);
  AddCheck("slot links", CheckSlotLinks);
  AddCheck("hero", CheckHero);
  AddCheck("tutorial", CheckTutorial);
  AddCheck("seats", CheckSeats);
  AddCheck("front enemy", CheckFrontEnemy);
}

void PlayWatch::AddCheck(std::string name, Check check) {
  named_.push_back({std::move(name), std::move(check)});
}

void PlayWatch::Tick() {
  // start-up happens inside the first frame; the first check sees the state the save gave back
  if (GameStateMgr::Instance().curState == GameState::None) return;
  if (!PinballMgr::Exists() || !PinballMgr::Instance().pinballInfo) return;
  const double now = engine::Time::TimeSinceStart();
  if (!started_) {
    started_ = true;
    // The baseline is taken before the first CheckNow, so the clock for a soft-lock starts here
    // and not at time 0.
    last_ = PlayProgress::Now();
    lastChange_ = now;
    CheckNow();
    nextCheck_ = now + settings_.checkInterval;
    return;
  }
  if (now < nextCheck_) return;
  nextCheck_ += settings_.checkInterval;
  // Due times normally keep their rhythm: a first check at 0.5 s and one at 60.52 s leave the next
  // at 120.5 s. After a frame that jumps to 200 s, 120.5 s has passed already, so the next is set
  // to 260 s instead of catching up check by check.
  if (nextCheck_ <= now) nextCheck_ = now + settings_.checkInterval;  // a frame longer than it
  CheckNow();
}

void PlayWatch::CheckNow() {
  ++checks_;
  const double now = engine::Time::TimeSinceStart();
  for (const Named& n : named_) {
    problems_.clear();
    n.check(problems_);
    for (const std::string& p : problems_) {
      ++broken_;
      Report(engine::Format("pegstorm: invariant \"{0}\" broken at {1} s of game time: {2}", n.name,
                            engine::FormatFixed(now, 1), p));
    }
  }
  PlayProgress progress = PlayProgress::Now();
  // Any difference counts as progress, a drop in money included.
  if (!(progress == last_)) {
    last_ = std::move(progress);
    lastChange_ = now;
    reported_ = false;
    return;
  }
  // The setting is in minutes and the clock in seconds: 10 gives 600 s. The small allowance keeps
  // a sum such as 599.9999999 s from putting the report off to the next check.
  if (!reported_ && now - lastChange_ >= settings_.softLockMinutes * 60 - 1e-6) {
    reported_ = true;
    ++softLocks_;
    Report(engine::Format(
        "pegstorm: soft-lock: nothing changed from {0} s to {1} s of game time: {2}",
        engine::FormatFixed(lastChange_, 1), engine::FormatFixed(now, 1), last_.Text()));
  }
}

void PlayWatch::Report(const std::string& line) {
  if (out_) {
    out_(line);
    return;
  }
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

std::string PlayWatch::Summary() const {
  return engine::Format("pegstorm: watch {0} checks, {1} broken invariants, {2} soft-locks\n",
                        checks_, broken_, softLocks_);
}

}  // namespace pegstorm
