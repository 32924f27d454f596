#pragma once
// StatsMgr: the player's statistics and the recent income per second, kept in the save.
//
// The game calls one recorder method at each place where it already does the thing counted (a
// ball leaves a launcher, a pillar scores, two pillars merge, an enemy pays, a world is done, the
// hero falls, money comes in or goes out, an advertisement is watched); each writes its key at
// once, so the frame's commit carries it like every other change. Nothing here allocates.
//
//   StatsMgr& stats = StatsMgr::Instance();   // reads every statistic on first use
//   stats.OnPillarHit();
//   stats.Updata(dt);                          // per frame: play time, the recent income
//   float perSecond = stats.IncomePerSecond();
//
// The recent income is an exponential average over game time of the money beaten enemies pay
// (advertisement rewards and offline earnings are not play, so they do not count): two sums whose
// weights fall by e^(-t / window) as game time t passes, the money and the seconds, kept as
//   money   <- money x a + paid this frame    a = e^(-dt / window)
//   seconds <- seconds x a + dt
// so money / seconds is the plain average while less than a window has been played, and weighs
// the last window (the offline earnings table's IncomeWindowSeconds, 300 s) most after that. Both
// sums, like the play time, are written once per second of game time and at quit.
//
// Counts stop at the int range's end; the money sums are single-precision floats in the save
// (as the money is), summed in double while the game runs. Main thread only.

#include <cstdint>

#include "framework/singleton.h"

namespace pegstorm {

class StatsMgr : public Singleton<StatsMgr> {
 public:
  // ---- Save keys (all new; ints unless said)
  static constexpr const char* PlayTimeName = "StatPlayTime";            // whole seconds of play
  static constexpr const char* BallsLaunchedName = "StatBallsLaunched";  // balls from launchers
  static constexpr const char* PillarHitsName = "StatPillarHits";        // scoring pillar hits
  static constexpr const char* MergesName = "StatMerges";                // pillars merged
  static constexpr const char* HighestPillarName = "StatHighestPillar";  // highest pillar level
  static constexpr const char* EnemiesBeatenName = "StatEnemiesBeaten";
  static constexpr const char* WorldsClearedName = "StatWorldsCleared";
  static constexpr const char* DeathsName = "StatDeaths";              // times the hero fell
  static constexpr const char* MoneyEarnedName = "StatMoneyEarned";    // float, every source
  static constexpr const char* MoneySpentName = "StatMoneySpent";      // float
  static constexpr const char* AdsWatchedName = "StatAdsWatched";      // rewarded + interstitial
  static constexpr const char* IncomeMoneyName = "IncomeRecentMoney";  // float, weighted sum
  static constexpr const char* IncomeSecondsName = "IncomeRecentSeconds";  // float, weights
  static constexpr float kDefaultIncomeWindow = 300.0f;  // seconds, without a table row

  StatsMgr();  // reads every statistic
  // Start-up: reads every statistic again and the income window from the table.
  void Init();
  void Clear() {}
  // Per frame, `dt` seconds of game time: play time and the recent income.
  void Updata(float dt);
  // Quit: writes the play time and the income sums (the counts are written as they change).
  void Exit();

  // ---- Recording
  void OnBallLaunched();
  void OnPillarHit();
  void OnMerge();
  // A pillar now stands at `level` (bought, merged, moved): the highest level seen.
  void OnPillarLevel(int level);
  // An enemy was beaten and paid `pay` (counted towards the recent income).
  void OnEnemyBeaten(float pay);
  void OnWorldCleared();
  void OnDeath();
  void OnMoneyEarned(float money);  // any source; non-positive and non-finite amounts ignored
  void OnMoneySpent(float money);
  void OnAdWatched();

  // ---- Reading
  double PlaySeconds() const { return playSeconds_; }
  int BallsLaunched() const { return ballsLaunched_; }
  int PillarHits() const { return pillarHits_; }
  int Merges() const { return merges_; }
  int HighestPillar() const { return highestPillar_; }
  int EnemiesBeaten() const { return enemiesBeaten_; }
  int WorldsCleared() const { return worldsCleared_; }
  int Deaths() const { return deaths_; }
  double MoneyEarned() const { return moneyEarned_; }
  double MoneySpent() const { return moneySpent_; }
  int AdsWatched() const { return adsWatched_; }
  // Money per second of game time, the recent average (0 before any enemy paid).
  double IncomePerSecond() const;
  float IncomeWindowSeconds() const { return window_; }

 private:
  void Load();
  void StoreRolling();  // the play time and the income sums

  double playSeconds_ = 0;
  std::int64_t storedPlaySecond_ = 0;  // the whole second last written
  int ballsLaunched_ = 0;
  int pillarHits_ = 0;
  int merges_ = 0;
  int highestPillar_ = 0;
  int enemiesBeaten_ = 0;
  int worldsCleared_ = 0;
  int deaths_ = 0;
  double moneyEarned_ = 0;
  double moneySpent_ = 0;
  int adsWatched_ = 0;
  double incomeMoney_ = 0;    // weighted sum of the money paid
  double incomeSeconds_ = 0;  // weighted sum of the seconds played
  float window_ = kDefaultIncomeWindow;
};

}  // namespace pegstorm
