// The entry component: process settings, the fixed start-up order, the fixed per-frame order and
// the quit steps.
//
// Later layers insert their managers at their places in the two orders below; the comments name
// every place, in order, so that the order stays readable in one spot.
#include "framework/launch.h"

#include <clocale>
#include <locale>

#include "battle/battle_mgr.h"
#include "battle/battlefield_mgr.h"
#include "battle/battlefield_view_mgr.h"
#include "battle/enemy_mgr.h"
#include "battle/player_mgr.h"
#include "engine/app/application.h"
#include "engine/core/time.h"
#include "framework/co_delegator.h"
#include "framework/game_state_mgr.h"
#include "framework/object_pool.h"
#include "framework/sound_mgr.h"
#include "meta/grade_mgr.h"
#include "meta/offline_earnings_mgr.h"
#include "meta/score_mgr.h"
#include "meta/settings_mgr.h"
#include "meta/shop_mgr.h"
#include "meta/sign_mgr.h"
#include "meta/stats_mgr.h"
#include "meta/task_mgr.h"
#include "pinball/model/ad_mgr.h"
#include "pinball/model/currency_mgr.h"
#include "pinball/model/pinball_mgr.h"
#include "pinball/view/camera_mgr.h"
#include "pinball/view/pinball_view_mgr.h"
#include "refdata/ref_data_mgr.h"
#include "screens/pause_mgr.h"
#include "tutorial/tutorial_mgr.h"
#include "ui/window_mgr.h"

namespace pegstorm {

namespace {
// The per-frame steps, in order: camera, advertisement timers, battlefield, board model, board
// view, enemies, hero, then the statistics (play time, the recent income) and the wall-clock
// time the frame's commit carries. Update runs exactly this table, so its names are what runs.
struct FrameStep {
  const char* name;
  void (*run)();
};
constexpr FrameStep kFrameSteps[] = {
    {"CameraMgr.Updata", [] { CameraMgr::Instance().Updata(); }},
    {"AdMgr.Updata", [] { AdMgr::Instance().Updata(); }},
    {"BattlefieldMgr.Updata", [] { BattlefieldMgr::Instance().Updata(); }},
    {"PinballMgr.Updata", [] { PinballMgr::Instance().Updata(); }},
    {"PinballViewMgr.Updata", [] { PinballViewMgr::Instance().Updata(); }},
    {"EnemyMgr.Update", [] { EnemyMgr::Instance().Update(); }},
    {"PlayerMgr.Updata", [] { PlayerMgr::Instance().Updata(); }},
    {"StatsMgr.Updata", [] { StatsMgr::Instance().Updata(engine::Time::DeltaTime()); }},
    {"OfflineEarningsMgr.Updata", [] { OfflineEarningsMgr::Instance().Updata(); }},
};
}  // namespace

const std::vector<std::string>& Launch::FrameOrder() {
  static const std::vector<std::string> order = [] {
    std::vector<std::string> names;
    for (const FrameStep& s : kFrameSteps) names.emplace_back(s.name);
    return names;
  }();
  return order;
}

void Launch::Awake() {
  Instance();  // caches this component (its own creation step replaces the duplicate check)
  engine::Debug::Log("==================== Pegstorm ====================");
  engine::Debug::Log(kVersionLine);
  // en-US number rules: our formatting and parsing never read the locale; the classic locale
  // keeps any library that does on a point as the decimal separator.
  std::setlocale(LC_ALL, "C");
  std::locale::global(std::locale::classic());
  engine::Application::SetSleepTimeout(-1);  // never sleep
  engine::Application::SetVSyncCount(1);     // every frame
  if (!gameObject().GetComponent<CoDelegator>()) gameObject().AddComponent<CoDelegator>();
  if (!gameObject().GetComponent<SoundMgr>()) gameObject().AddComponent<SoundMgr>();
  // Esc / P and the focus: after this component's Update, so a pause holds from the next frame
  if (!gameObject().GetComponent<PauseMgr>()) gameObject().AddComponent<PauseMgr>();
  gameObject().SetDontDestroyOnLoad();
}

void Launch::Start() {
  InitClient();
  InitLogic();
}

void Launch::InitClient() {
  GameStateMgr::Instance().SwitchState(GameState::Loading);
  RefDataMgr::Instance().InitBasic();
}

void Launch::InitLogic() {
  initialised_.clear();
  auto init = [this](const char* name, auto& mgr) {
    mgr.Init();
    initialised_.emplace_back(name);
  };
  init("ObjectPool", ObjectPool::Instance());
  init("WindowMgr", WindowMgr::Instance());
  init("BattleMgr", BattleMgr::Instance());
  init("GradeMgr", GradeMgr::Instance());
  init("CurrencyMgr", CurrencyMgr::Instance());
  init("ScoreMgr", ScoreMgr::Instance());
  init("ShopMgr", ShopMgr::Instance());
  init("TaskMgr", TaskMgr::Instance());
  init("SignMgr", SignMgr::Instance());
  init("SettingsMgr", SettingsMgr::Instance());
  init("AdMgr", AdMgr::Instance());
  init("TutorialMgr", TutorialMgr::Instance());
  init("BattlefieldMgr", BattlefieldMgr::Instance());
  init("PinballMgr", PinballMgr::Instance());
  init("CameraMgr", CameraMgr::Instance());
  // the battlefield view before the hero (it installs the hero's creation) and the enemies
  init("BattlefieldViewMgr", BattlefieldViewMgr::Instance());
  init("PlayerMgr", PlayerMgr::Instance());
  init("PinballViewMgr", PinballViewMgr::Instance());
  init("EnemyMgr", EnemyMgr::Instance());
  // the statistics before the offline earnings, which grant from their recent income
  init("StatsMgr", StatsMgr::Instance());
  init("OfflineEarningsMgr", OfflineEarningsMgr::Instance());
  GameStateMgr::Instance().SwitchState(GameState::Main);
  // over the main window the state just opened (the switch closes the pop-ups' group)
  OfflineEarningsMgr::Instance().ShowWelcomeBack();
}

void Launch::Update() {
  for (const FrameStep& s : kFrameSteps) {
    if (stepHook_) stepHook_(s.name);
    s.run();
  }
}

void Launch::OnApplicationQuit() {
  EnemyMgr::Instance().Exit();
  TutorialMgr::Instance().ExitGame();
  StatsMgr::Instance().Exit();
  OfflineEarningsMgr::Instance().Exit();
}

}  // namespace pegstorm
