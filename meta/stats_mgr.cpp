#include "meta/stats_mgr.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/local_save.h"
#include "framework/saturating.h"
#include "pinball/model/pill_info.h"
#include "refdata/ref_offline_earnings.h"

namespace pegstorm {

namespace {

// A stored count read back into range: an edited save's negative count reads 0.
int ReadCount(const char* key) {
  return std::max(0, LocalSave::GetInt(key, 0));
}
double ReadSum(const char* key) {
  const float v = LocalSave::GetFloat(key, 0);
  return std::isfinite(v) && v > 0 ? v : 0.0;
}
void Count(int& value, const char* key) {
  value = SaturatingAdd(value, 1);
  LocalSave::SetInt(key, value);
}
// A double sum stored as the save's float; past the float range it holds at its largest value.
void StoreSum(const char* key, double value) {
  LocalSave::SetFloat(
      key, static_cast<float>(std::min<double>(value, std::numeric_limits<float>::max())));
}

}  // namespace

StatsMgr::StatsMgr() {
  Load();
}

void StatsMgr::Init() {
  Load();
  window_ = kDefaultIncomeWindow;
  // a missing row is told by the offline earnings, which read it too
  if (const auto* row = RefOfflineEarnings::cacheMap.Find(1);
      row && std::isfinite((*row)->IncomeWindowSeconds) && (*row)->IncomeWindowSeconds > 0)
    window_ = (*row)->IncomeWindowSeconds;
}

void StatsMgr::Load() {
  storedPlaySecond_ = ReadCount(PlayTimeName);
  playSeconds_ = static_cast<double>(storedPlaySecond_);
  ballsLaunched_ = ReadCount(BallsLaunchedName);
  pillarHits_ = ReadCount(PillarHitsName);
  merges_ = ReadCount(MergesName);
  // a save from before the statistics knows its highest pillar already
  highestPillar_ = std::max(ReadCount(HighestPillarName), ReadCount(PillInfo::OneArriveLevelName));
  enemiesBeaten_ = ReadCount(EnemiesBeatenName);
  worldsCleared_ = ReadCount(WorldsClearedName);
  deaths_ = ReadCount(DeathsName);
  moneyEarned_ = ReadSum(MoneyEarnedName);
  moneySpent_ = ReadSum(MoneySpentName);
  adsWatched_ = ReadCount(AdsWatchedName);
  incomeMoney_ = ReadSum(IncomeMoneyName);
  incomeSeconds_ = ReadSum(IncomeSecondsName);
}

void StatsMgr::Updata(float dt) {
  if (!(dt > 0) || !std::isfinite(dt)) return;
  const double a = std::exp(-static_cast<double>(dt) / window_);
  incomeMoney_ *= a;
  incomeSeconds_ = incomeSeconds_ * a + dt;
  playSeconds_ += dt;
  // once per whole second of play (an int of seconds lasts 68 years)
  if (static_cast<std::int64_t>(playSeconds_) != storedPlaySecond_) StoreRolling();
}

void StatsMgr::Exit() {
  StoreRolling();
}

void StatsMgr::StoreRolling() {
  storedPlaySecond_ = static_cast<std::int64_t>(std::min<double>(playSeconds_, 2147483647.0));
  LocalSave::SetInt(PlayTimeName, static_cast<int>(storedPlaySecond_));
  StoreSum(IncomeMoneyName, incomeMoney_);
  StoreSum(IncomeSecondsName, incomeSeconds_);
}

double StatsMgr::IncomePerSecond() const {
  // Under a second of weights the average would be one payment over a fraction of a second.
  return incomeSeconds_ > 0 ? incomeMoney_ / std::max(incomeSeconds_, 1.0) : 0.0;
}

void StatsMgr::OnBallLaunched() {
  Count(ballsLaunched_, BallsLaunchedName);
}

void StatsMgr::OnPillarHit() {
  Count(pillarHits_, PillarHitsName);
}

void StatsMgr::OnMerge() {
  Count(merges_, MergesName);
}

void StatsMgr::OnPillarLevel(int level) {
  if (level <= highestPillar_) return;
  highestPillar_ = level;
  LocalSave::SetInt(HighestPillarName, level);
}

void StatsMgr::OnEnemyBeaten(float pay) {
  Count(enemiesBeaten_, EnemiesBeatenName);
  if (std::isfinite(pay) && pay > 0) incomeMoney_ += pay;
}

void StatsMgr::OnWorldCleared() {
  Count(worldsCleared_, WorldsClearedName);
}

void StatsMgr::OnDeath() {
  Count(deaths_, DeathsName);
}

void StatsMgr::OnMoneyEarned(float money) {
  if (!std::isfinite(money) || money <= 0) return;
  moneyEarned_ += money;
  StoreSum(MoneyEarnedName, moneyEarned_);
}

void StatsMgr::OnMoneySpent(float money) {
  if (!std::isfinite(money) || money <= 0) return;
  moneySpent_ += money;
  StoreSum(MoneySpentName, moneySpent_);
}

void StatsMgr::OnAdWatched() {
  Count(adsWatched_, AdsWatchedName);
}

}  // namespace pegstorm
