#pragma once
// AutoBuy: a small deterministic player for headless runs and benchmarks. It plays through the
// board model's own operations, the way a player taps the buttons: one action per decision tick,
// in this order of preference:
//   1. merge the two lowest equal pillars (the first pair in floor and slot order);
//   2. buy a pillar when one is affordable and an open slot is empty;
//   3. unlock the cheapest affordable floor, pillar slot, launcher or event square;
//   4. watch a rewarded advertisement when one is offered and ready: the flying coin offer, the
//   free
//      pillar (when a slot is empty) or the free floor unlock (floors beyond the third).
// Ties go to the element found first (floors, slots, launchers, squares in table order). Nothing
// here is random, so a seeded run plays the same game every time.
//
//   AutoBuy player;           // registers for the messages it counts
//   player.Tick();            // every frame; decides every kDecisionInterval seconds of game time
//   player.stats();           // what happened so far
//
// BoardRunStats counts what the board did, from the board's messages, for the run's summary.
// Main thread only.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/base_send.h"

namespace pegstorm {

class PillInfo;

struct BoardRunStats {
  std::int64_t ballsLaunched = 0;                // CreactBall messages
  std::array<std::int64_t, 4> squareExits{};     // CreactSkillBall, by PlayetAttactEventType
  std::array<std::int64_t, 4> attackArrivals{};  // CreactBattleSkill, by kind
  std::int64_t attackValue = 0;                  // sum of the arriving attack values
  double moneyEarned = 0;                        // sum of the MoneyChange rises
  double moneySpent = 0;                         // sum of the MoneyChange falls
  int pillarsBought = 0, merges = 0, unlocks = 0, adsWatched = 0;
  int highestPillar = 0;
  int worldsCompleted = 0;  // SceneChange messages
  int heroDeaths = 0;       // PlayerDie messages
};

class AutoBuy {
 public:
  static constexpr float kDecisionInterval = 0.25f;  // seconds of game time between actions

  AutoBuy();
  ~AutoBuy();
  AutoBuy(const AutoBuy&) = delete;
  AutoBuy& operator=(const AutoBuy&) = delete;

  // Counts the frame's time and acts once per decision interval.
  void Tick();
  // One decision now: true when it did something.
  bool Decide();
  const BoardRunStats& stats() const { return stats_; }
  // The run's summary, a few lines of "pegstorm: ..." text; the board view's pillar hits and the
  // enemy manager's beaten enemies come from the caller (views this model does not include).
  std::string Summary(std::int64_t pillarHits, std::int64_t enemiesBeaten = 0) const;

  void OnCreactBall(SendPayload objs);
  void OnCreactSkillBall(SendPayload objs);
  void OnCreactBattleSkill(SendPayload objs);
  void OnMoneyChange(SendPayload objs);
  void OnSceneChange(SendPayload objs);
  void OnPlayerDie(SendPayload objs);

 private:
  bool TryMerge();
  bool TryBuyPill();
  bool TryUnlock();
  bool TryAds();
  float clock_ = 0;
  float lastMoney_ = 0;
  bool primed_ = false;             // the balance is known (the board was built)
  std::vector<PillInfo*> pillars_;  // the slots holding a pillar, reused by every merge search
  BoardRunStats stats_;
};

}  // namespace pegstorm
