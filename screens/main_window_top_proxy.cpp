#include "screens/main_window_top_proxy.h"

#include <string>

#include "battle/enemy_mgr.h"
#include "battle/player_mgr.h"
#include "engine/core/format.h"
#include "engine/tween/tween.h"
#include "framework/local_save.h"
#include "framework/send.h"
#include "framework/tool_mgr.h"
#include "meta/stats_mgr.h"
#include "pinball/model/currency_mgr.h"
#include "screens/detail/board_panel.h"

namespace pegstorm {

namespace {
constexpr const char* kOwner = "MainWindowTopProxy";
// The battle's stored count of this world's enemies still to come, read before the enemy manager
// runs.
constexpr const char* kEnemyCountKey = "SaveArriveWorldEnemyCount";
}  // namespace

MainWindowTopProxy::MainWindowTopProxy(engine::GameObject* item) : itemGo(item) {
  using board_panel::Control;
  txtLevel = Control<engine::Text>(item, "imgLevel/Text", kOwner, "Text");
  txtMoney = Control<engine::Text>(item, "imgGold/Text", kOwner, "Text");
  txtEnemyCount = Control<engine::Text>(item, "imgMonster/Text", kOwner, "Text");
  imgLevel = Control<engine::Image>(item, "imgLevel/Image/Fill", kOwner, "Image");
  txtIncome = Control<engine::Text>(item, "imgGold/txtIncome", kOwner, "Text");
}

void MainWindowTopProxy::OnPreOpen() {
  lastMoney = CurrencyMgr::Instance().Money();
  RefRest();
}

void MainWindowTopProxy::InitMsg() {
  Send::RegisterMsg(SendType::MoneyChange,
                    BroadcastCallBack::Bind<&MainWindowTopProxy::OnMoneyChange>(this));
  Send::RegisterMsg(SendType::NumberNotationChange,
                    BroadcastCallBack::Bind<&MainWindowTopProxy::OnNumberNotationChange>(this));
  Send::RegisterMsg(SendType::ExpChange,
                    BroadcastCallBack::Bind<&MainWindowTopProxy::OnExpChange>(this));
  Send::RegisterMsg(SendType::EnemyCountChange,
                    BroadcastCallBack::Bind<&MainWindowTopProxy::OnEnemyCountChange>(this));
}

void MainWindowTopProxy::ClearMsg() {
  Send::UnregisterMsg(SendType::MoneyChange,
                      BroadcastCallBack::Bind<&MainWindowTopProxy::OnMoneyChange>(this));
  Send::UnregisterMsg(SendType::NumberNotationChange,
                      BroadcastCallBack::Bind<&MainWindowTopProxy::OnNumberNotationChange>(this));
  Send::UnregisterMsg(SendType::ExpChange,
                      BroadcastCallBack::Bind<&MainWindowTopProxy::OnExpChange>(this));
  Send::UnregisterMsg(SendType::EnemyCountChange,
                      BroadcastCallBack::Bind<&MainWindowTopProxy::OnEnemyCountChange>(this));
}

void MainWindowTopProxy::RefRest() {
  if (txtMoney)
    txtMoney->SetText(ToolMgr::Instance().ACNum(CurrencyMgr::Instance().Money(), false, 3));
  const PlayerInfo* hero = PlayerMgr::Exists() ? PlayerMgr::Instance().playerInfo.get() : nullptr;
  Util::SetTextFormat(txtLevel, "Level:{0}", hero ? hero->PlayerLevel() : 1);
  if (imgLevel && hero)
    imgLevel->SetFillAmount(PlayerMgr::Instance().GetUpLevelNeedExpPercentage());
  if (txtEnemyCount) txtEnemyCount->SetText(EnemyCountText(CurrentEnemyCount()));
  RefreshIncome();
}

void MainWindowTopProxy::Updata(float unscaledDt) {
  // the average moves slowly: once a second is as often as a player reads it
  sinceIncome_ += unscaledDt;
  if (sinceIncome_ < kIncomeRefreshSeconds) return;
  sinceIncome_ = 0;
  RefreshIncome();
}

void MainWindowTopProxy::RefreshIncome() {
  if (!txtIncome) return;
  // a tenth below 10 a second: a young game's income would read "0/s" otherwise
  const double perSecond = StatsMgr::Instance().IncomePerSecond();
  txtIncome->SetText(ToolMgr::Instance().ACNum(perSecond, perSecond > 0 && perSecond < 10, 3) +
                     "/s");
}

void MainWindowTopProxy::OnMoneyChange(SendPayload objs) {
  if (objs.empty() || !txtMoney) return;
  const float money = Send::Arg<float>(objs, 0);
  // Bound to the label: a count still running when the window's objects go ends with them.
  engine::Tweens::To(
      txtMoney, [this] { return lastMoney; }, [this](float v) { lastMoney = v; }, money, 0.5f)
      .SetEase(engine::Ease::InSine)
      .OnUpdate([this] {
        if (txtMoney) txtMoney->SetText(ToolMgr::Instance().ACNum(lastMoney, false, 3));
      });
}

void MainWindowTopProxy::OnExpChange(SendPayload objs) {
  if (objs.size() < 2) return;
  Util::SetTextFormat(txtLevel, "Level:{0}", Send::Arg<int>(objs, 0));
  if (imgLevel) imgLevel->SetFillAmount(Send::Arg<float>(objs, 1));
}

void MainWindowTopProxy::OnEnemyCountChange(SendPayload objs) {
  if (objs.empty() || !txtEnemyCount) return;
  txtEnemyCount->SetText(EnemyCountText(Send::Arg<int>(objs, 0)));
}

std::string MainWindowTopProxy::EnemyCountText(int count) {
  return count >= 100 ? std::string("99+") : engine::Format("{0}", count);
}

int MainWindowTopProxy::CurrentEnemyCount() {
  // The enemy manager's count once it runs (it reads the stored one back into range at start-up);
  // the stored count before that.
  if (EnemyMgr::Exists()) return EnemyMgr::Instance().EnemyCount();
  return LocalSave::GetInt(kEnemyCountKey, 1);
}

// The player chose another notation: the money is written again, where a count-up stands, and
// the income with it.
void MainWindowTopProxy::OnNumberNotationChange(SendPayload /*objs*/) {
  if (txtMoney) txtMoney->SetText(ToolMgr::Instance().ACNum(lastMoney, false, 3));
  RefreshIncome();
}

}  // namespace pegstorm
