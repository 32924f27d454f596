// The entry component: process settings, the fixed start-up order, the fixed per-frame order and
// the quit steps.
//
// Later layers insert their managers at their places in the two orders below; the comments name
// every place, in order, so that the order stays readable in one spot.
#include "framework/launch.h"

#include <clocale>
#include <locale>

#include "battle/player_mgr.h"
#include "engine/app/application.h"
#include "framework/co_delegator.h"
#include "framework/game_state_mgr.h"
#include "framework/object_pool.h"
#include "framework/sound_mgr.h"
#include "meta/grade_mgr.h"
#include "meta/score_mgr.h"
#include "meta/settings_mgr.h"
#include "meta/shop_mgr.h"
#include "meta/sign_mgr.h"
#include "meta/task_mgr.h"
#include "pinball/model/ad_mgr.h"
#include "pinball/model/currency_mgr.h"
#include "pinball/model/pinball_mgr.h"
#include "pinball/view/camera_mgr.h"
#include "pinball/view/pinball_view_mgr.h"
#include "refdata/ref_data_mgr.h"
#include "tutorial/tutorial_mgr.h"
#include "ui/window_mgr.h"

namespace pegstorm {

const std::vector<std::string>& Launch::FrameOrder() {
  // camera, advertisement timers, battlefield, board model, board view, enemies, hero
  static const std::vector<std::string> order = {"CameraMgr.Updata", "AdMgr.Updata",
                                                 "PinballMgr.Updata", "PinballViewMgr.Updata",
                                                 "PlayerMgr.Updata"};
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
  // BattleMgr
  init("GradeMgr", GradeMgr::Instance());
  init("CurrencyMgr", CurrencyMgr::Instance());
  init("ScoreMgr", ScoreMgr::Instance());
  init("ShopMgr", ShopMgr::Instance());
  init("TaskMgr", TaskMgr::Instance());
  init("SignMgr", SignMgr::Instance());
  init("SettingsMgr", SettingsMgr::Instance());
  init("AdMgr", AdMgr::Instance());
  init("TutorialMgr", TutorialMgr::Instance());
  // BattlefieldMgr
  init("PinballMgr", PinballMgr::Instance());
  init("CameraMgr", CameraMgr::Instance());
  // BattlefieldViewMgr
  init("PlayerMgr", PlayerMgr::Instance());
  init("PinballViewMgr", PinballViewMgr::Instance());
  // EnemyMgr
  GameStateMgr::Instance().SwitchState(GameState::Main);
}

void Launch::Update() {
  CameraMgr::Instance().Updata();
  AdMgr::Instance().Updata();
  // BattlefieldMgr.Updata
  PinballMgr::Instance().Updata();
  PinballViewMgr::Instance().Updata();
  // EnemyMgr.Update
  PlayerMgr::Instance().Updata();
}

void Launch::OnApplicationQuit() {
  // EnemyMgr.Exit
  TutorialMgr::Instance().ExitGame();
}

}  // namespace pegstorm
