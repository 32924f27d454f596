#include "meta/stats_mgr.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/store/store.h"
#include "framework/saturating.h"
#include "pinball/model/pill_info.h"
#include "refdata/ref_offline_earnings.h"

namespace pegstorm {

namespace {

// A stored count read back into range: an edited save's negative count reads 0.
int ReadCount(const engine::Store& save, const char* key) {
  return std::max(0, save.GetInt(key, 0));
}
double ReadSum(const engine::Store& save, const char* key) {
  const float v = save.GetFloat(key, 0);
  return std::isfinite(v) && v > 0 ? v : 0.0;
}
void Count(int& value, const char* key) {
  value = SaturatingAdd(value, 1);
  engine::Store::Active().SetInt(key, value);
}
// A double sum stored as the save's float; past the float range it holds at its largest value.
void StoreSum(const char* key, double value) {
  engine::Store::Active().SetFloat(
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
  const engine::Store& save = engine::Store::Active();
  storedPlaySecond_ = ReadCount(save, PlayTimeName);
  playSeconds_ = static_cast<double>(storedPlaySecond_);
  ballsLaunched_ = ReadCount(save, BallsLaunchedName);
  pillarHits_ = ReadCount(save, PillarHitsName);
  merges_ = ReadCount(save, MergesName);
  // a save from before the statistics knows its highest pillar already
  highestPillar_ =
      std::max(ReadCount(save, HighestPillarName), ReadCount(save, PillInfo::OneArriveLevelName));
  enemiesBeaten_ = ReadCount(save, EnemiesBeatenName);
  worldsCleared_ = ReadCount(save, WorldsClearedName);
  deaths_ = ReadCount(save, DeathsName);
  moneyEarned_ = ReadSum(save, MoneyEarnedName);
  moneySpent_ = ReadSum(save, MoneySpentName);
  adsWatched_ = ReadCount(save, AdsWatchedName);
  incomeMoney_ = ReadSum(save, IncomeMoneyName);
  incomeSeconds_ = ReadSum(save, IncomeSecondsName);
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
  engine::Store& save = engine::Store::Active();
  save.SetInt(PlayTimeName, static_cast<int>(storedPlaySecond_));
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
  engine::Store::Active().SetInt(HighestPillarName, level);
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
