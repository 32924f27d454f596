#include "screens/statistics_window.h"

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

void StatisticsWindow::InitCtrl() {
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
  for (int r = 0; r < kRowCount; ++r)
    if (txtValues[r]) txtValues[r]->SetText(ValueText(static_cast<Row>(r)));
}

void StatisticsWindow::Update() {
  sinceRefresh_ += engine::Time::UnscaledDeltaTime();
  if (sinceRefresh_ < kRefreshSeconds) return;
  sinceRefresh_ = 0;
  Refresh();
}

}  // namespace pegstorm
