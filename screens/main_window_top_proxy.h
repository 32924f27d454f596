#pragma once
// MainWindowTopProxy: the main window's top bar ("MainTop"): money with the recent income per
// second under it, the hero's level with the experience bar, and the count of enemies still to
// come in this world.
//
//   MainWindowTopProxy top(mainTopObject);   // looks up its four controls
//   top.OnPreOpen();                         // shows the current values at once
//   top.InitMsg();                           // MoneyChange counts the label up over 0.5 s
//
// Money counts up towards every new value (InSine, 0.5 s); a new value while a count runs starts
// another count from where the label is, without stopping the first, so the label always ends on
// the latest value. A renamed template child is logged once and its field stays empty.
// Main thread only.

#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/base_send.h"

namespace pegstorm {

class MainWindowTopProxy {
 public:
  engine::GameObject* itemGo = nullptr;   // "MainTop"
  engine::Text* txtLevel = nullptr;       // "imgLevel/Text"
  engine::Text* txtMoney = nullptr;       // "imgGold/Text"
  engine::Text* txtEnemyCount = nullptr;  // "imgMonster/Text"
  engine::Image* imgLevel = nullptr;      // "imgLevel/Image/Fill": experience bar
  engine::Text* txtIncome = nullptr;      // "imgGold/txtIncome": the recent income, "1.23K/s"
  float lastMoney = 0;                    // the money the label shows (behind during a count)

  explicit MainWindowTopProxy(engine::GameObject* item);
  MainWindowTopProxy(const MainWindowTopProxy&) = delete;
  MainWindowTopProxy& operator=(const MainWindowTopProxy&) = delete;

  // lastMoney = the current money, then RefRest().
  void OnPreOpen();
  // MoneyChange, ExpChange, EnemyCountChange, in that order; ClearMsg removes exactly these.
  void InitMsg();
  void ClearMsg();
  // Money, the income, "Level:{0}", the experience fill and the enemy count from the models.
  void RefRest();
  // Per frame (unscaled seconds): the income label, refreshed every kIncomeRefreshSeconds.
  void Updata(float unscaledDt);
  // The recent income per second (StatsMgr), "{ACNum}/s" ("0.5/s": a tenth below 10).
  void RefreshIncome();
  static constexpr float kIncomeRefreshSeconds = 1.0f;

  void OnMoneyChange(SendPayload objs);  // [0] float money: counts the label up
  void OnNumberNotationChange(SendPayload objs);
  void OnExpChange(SendPayload objs);         // [0] int level, [1] float fill
  void OnEnemyCountChange(SendPayload objs);  // [0] int count

  // "99+" from 100 on, else the count.
  static std::string EnemyCountText(int count);
  // The enemies of this world still to come (EnemyMgr.EnemyCount; the stored count before it runs).
  static int CurrentEnemyCount();

 private:
  float sinceIncome_ = 0;
};

}  // namespace pegstorm
