#include "screens/statistics_window.h"

#include <cmath>
#include <limits>

#include "engine/core/time.h"
#include "framework/send.h"
#include "framework/tool_mgr.h"
#include "meta/offline_earnings_mgr.h"
#include "meta/stats_mgr.h"
#include "screens/detail/board_panel.h"

namespace pegstorm {

namespace {
constexpr const char* kOwner = "StatisticsWindow";
}  // namespace

const char* StatisticsWindow::RowName(Row row) {
  switch (row) {
    case PlayTime:
      return "PlayTime";
    case BallsLaunched:
      return "BallsLaunched";
    case PillarHits:
      return "PillarHits";
    case Merges:
      return "Merges";
    case HighestPillar:
      return "HighestPillar";
    case EnemiesBeaten:
      return "EnemiesBeaten";
    case WorldsCleared:
      return "WorldsCleared";
    case Deaths:
      return "Deaths";
    case MoneyEarned:
      return "MoneyEarned";
    case MoneySpent:
      return "MoneySpent";
    case AdsWatched:
      return "AdsWatched";
    case kRowCount:
      break;
  }
  return "";
}

std::string StatisticsWindow::ValueText(Row row) {
  const StatsMgr& s = StatsMgr::Instance();
  auto num = [](double v) { return ToolMgr::Instance().ACNum(v, false, 3); };
  switch (row) {
    case PlayTime:
      return OfflineEarningsMgr::DurationText(s.PlaySeconds());
    case BallsLaunched:
      return num(s.BallsLaunched());
    case PillarHits:
      return num(s.PillarHits());
    case Merges:
      return num(s.Merges());
    case HighestPillar:
      return num(s.HighestPillar());
    case EnemiesBeaten:
      return num(s.EnemiesBeaten());
    case WorldsCleared:
      return num(s.WorldsCleared());
    case Deaths:
      return num(s.Deaths());
    case MoneyEarned:
      return num(s.MoneyEarned());
    case MoneySpent:
      return num(s.MoneySpent());
    case AdsWatched:
      return num(s.AdsWatched());
    case kRowCount:
      break;
  }
  return {};
}

double StatisticsWindow::Value(Row row) {
  const StatsMgr& s = StatsMgr::Instance();
  switch (row) {
    case PlayTime:
      return std::floor(s.PlaySeconds());
    case BallsLaunched:
      return static_cast<double>(s.BallsLaunched());
    case PillarHits:
      return static_cast<double>(s.PillarHits());
    case Merges:
      return static_cast<double>(s.Merges());
    case HighestPillar:
      return static_cast<double>(s.HighestPillar());
    case EnemiesBeaten:
      return static_cast<double>(s.EnemiesBeaten());
    case WorldsCleared:
      return static_cast<double>(s.WorldsCleared());
    case Deaths:
      return static_cast<double>(s.Deaths());
    case MoneyEarned:
      return static_cast<double>(s.MoneyEarned());
    case MoneySpent:
      return static_cast<double>(s.MoneySpent());
    case AdsWatched:
      return static_cast<double>(s.AdsWatched());
    case kRowCount:
      break;
  }
  return 0;
}

void StatisticsWindow::InitCtrl() {
  playTimeText_.reserve(32);  // the longest duration, "104166666666 d 15 h", fits
  engine::GameObject* self = &gameObject();
  for (int r = 0; r < kRowCount; ++r) {
    const std::string path =
        std::string("imgBG/rows/") + RowName(static_cast<Row>(r)) + "/txtValue";
    txtValues[r] = board_panel::Control<engine::Text>(self, path, kOwner, "Text");
  }
  BaseWindow::InitCtrl();
}

void StatisticsWindow::OnPreOpen() {
  Refresh();
  sinceRefresh_ = 0;
  BaseWindow::OnPreOpen();
}

void StatisticsWindow::InitMsg() {
  Send::RegisterMsg(SendType::NumberNotationChange,
                    BroadcastCallBack::Bind<&StatisticsWindow::OnNumberNotationChange>(this));
  BaseWindow::InitMsg();
}

void StatisticsWindow::ClearMsg() {
  Send::UnregisterMsg(SendType::NumberNotationChange,
                      BroadcastCallBack::Bind<&StatisticsWindow::OnNumberNotationChange>(this));
  BaseWindow::ClearMsg();
}

void StatisticsWindow::OnNumberNotationChange(SendPayload) {
  Refresh();
}

void StatisticsWindow::Refresh() {
  shownValues_.fill(std::numeric_limits<double>::quiet_NaN());
  RefreshChanged();
}

void StatisticsWindow::RefreshChanged() {
  for (int r = 0; r < kRowCount; ++r) {
    const Row row = static_cast<Row>(r);
    const double value = Value(row);
    if (value == shownValues_[r]) continue;  // a NaN (to be written) equals nothing
    shownValues_[r] = value;
    if (!txtValues[r]) continue;
    if (row == PlayTime) {
      playTimeText_.clear();
      OfflineEarningsMgr::AppendDurationText(playTimeText_, StatsMgr::Instance().PlaySeconds());
      txtValues[r]->SetText(playTimeText_);
    } else {
      // the counts in the game's short notation fit a string's own buffer
      txtValues[r]->SetText(ValueText(row));
    }
  }
}

void StatisticsWindow::Update() {
  sinceRefresh_ += engine::Time::UnscaledDeltaTime();
  if (sinceRefresh_ < kRefreshSeconds) return;
  sinceRefresh_ = 0;
  RefreshChanged();
}

}  // namespace pegstorm
