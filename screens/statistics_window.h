#pragma once
// StatisticsWindow: the player's statistics (StatsMgr), opened by the main window's statistics
// button. One row a statistic, each a label and its value; the values follow the game while the
// window is open: every kRefreshSeconds of unscaled time the rows whose number changed are written
// again (the play time by the second), with no allocation once warm. A tap outside closes it.
//
//   WindowMgr::Instance().OpenWindow<StatisticsWindow>();
//   StatisticsWindow::Instance()->txtValues[StatisticsWindow::Merges]->text();
//
// Main thread only.

#include <array>
#include <string>

#include "engine/ui/text.h"
#include "framework/base_send.h"
#include "ui/base_window.h"

namespace pegstorm {

class StatisticsWindow : public BaseWindowWrapper<StatisticsWindow> {
 public:
  static constexpr const char* kTypeName = "StatisticsWindow";
  static constexpr float kRefreshSeconds = 0.5f;

  // The rows, top to bottom; each is "imgBG/rows/<name>" with children "txtName" and "txtValue".
  enum Row {
    PlayTime,
    BallsLaunched,
    PillarHits,
    Merges,
    HighestPillar,
    EnemiesBeaten,
    WorldsCleared,
    Deaths,
    MoneyEarned,
    MoneySpent,
    AdsWatched,
    kRowCount
  };
  // The row's object name in the template.
  static const char* RowName(Row row);
  // The row's value as shown: play time as a duration, the rest abbreviated as money is.
  static std::string ValueText(Row row);

  std::array<engine::Text*, kRowCount> txtValues{};

  void InitCtrl() override;
  void OnPreOpen() override;
  void InitMsg() override;  // NumberNotationChange: the values written again at once
  void ClearMsg() override;
  // Every value from the statistics.
  void Refresh();
  // The rows whose number changed since they were written.
  void RefreshChanged();
  void OnNumberNotationChange(SendPayload objs);

 protected:
  void Update() override;

 private:
  // The number behind a row as shown (the play time in whole seconds).
  static double Value(Row row);

  float sinceRefresh_ = 0;
  std::array<double, kRowCount> shownValues_{};  // what each row shows (NaN: to be written)
  std::string playTimeText_;                     // kept: the play time is written every second
};

}  // namespace pegstorm
