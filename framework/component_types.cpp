/*
 * Connects the game's classes to the engine at startup. RegisterComponentTypes gives component
 * types the names that templates refer to, while BeforeFirstFrame installs the per-frame work and
 * the window hooks and then starts the advertisements. The state manager reaches the window
 * manager only through the hooks set here, so this is where the two are joined.
 */
#include "framework/component_types.h"

#include "ads/ad_manager.h"
#include "battle/animator_pose.h"
#include "battle/enemy_control.h"
#include "engine/anim/anim.h"
#include "engine/app/application.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/scene/prefab.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "framework/audio_source.h"
#include "framework/co_delegator.h"
#include "framework/crash_call_back.h"
#include "framework/game_state_mgr.h"
#include "framework/launch.h"
#include "framework/sound_mgr.h"
#include "pinball/model/event_square_behaviou.h"
#include "pinball/model/pill_behaviour.h"
#include "pinball/view/behaviou_collide_trigger.h"
#include "pinball/view/trigger_proxy.h"
#include "screens/battle_window.h"
#include "screens/fly_reward_window.h"
#include "screens/game_over_window.h"
#include "screens/loading_window.h"
#include "screens/main_window.h"
#include "screens/pause_mgr.h"
#include "screens/pause_window.h"
#include "screens/rating_window.h"
#include "screens/setting_window.h"
#include "screens/statistics_window.h"
#include "screens/welcome_back_window.h"
#include "ui/coin_flight.h"
#include "ui/pressed_look.h"
#include "ui/ui_root_two_d.h"
#include "ui/vela_graphic_raycaster.h"
#include "ui/vela_msg_tip_window.h"
#include "ui/window_info.h"
#include "ui/window_mgr.h"

namespace pegstorm {

// Must run before a template using one of these names is built, since the name is how the registry
// finds the type. Unlike engine::RegisterUiComponents, the direct calls here do not first test
// whether a name is taken.
void RegisterComponentTypes() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<Launch>("Launch");
  ComponentRegistry::Register<CrashCallBack>("CrashCallBack");
  ComponentRegistry::Register<CoDelegator>("CoDelegator");
  ComponentRegistry::Register<SoundMgr>("SoundMgr");
  ComponentRegistry::Register<AudioSource>("AudioSource");
  // Where a class has kTypeName, the name is kept in the class and used from there; a name written
  // as a literal here has to be kept in step with the templates by hand.
  ComponentRegistry::Register<AdManager>(AdManager::kTypeName);
  // engine components the templates name
  engine::RegisterUiComponents();
  // Each engine module registers its own names, so a new engine component is added in its module
  // and not in this list.
  engine::RegisterCameraComponents();
  engine::RegisterRenderComponents();
  engine::RegisterAnimComponents();
  engine::RegisterPhysicsComponents();
  // the window framework and its windows
  ComponentRegistry::Register<UIRootTwoD>("UIRootTwoD");
  ComponentRegistry::Register<WindowInfo>("WindowInfo");
  // A separate name from the engine's "GraphicRaycaster", so a template chooses which of the two
  // raycasters it gets.
  ComponentRegistry::Register<VelaGraphicRaycaster>("VelaGraphicRaycaster");
  ComponentRegistry::Register<TriggerProxy>(TriggerProxy::kTypeName);
  ComponentRegistry::Register<BehaviouCollideTrigger>(BehaviouCollideTrigger::kTypeName);
  ComponentRegistry::Register<PillBehaviour>("PillBehaviour");
  ComponentRegistry::Register<EventSquareBehaviou>("EventSquareBehaviou");
  ComponentRegistry::Register<VelaMsgTipWindow>(VelaMsgTipWindow::kTypeName);
  ComponentRegistry::Register<MainWindow>(MainWindow::kTypeName);
  ComponentRegistry::Register<LoadingWindow>(LoadingWindow::kTypeName);
  ComponentRegistry::Register<BattleWindow>(BattleWindow::kTypeName);
  ComponentRegistry::Register<GameOverWindow>(GameOverWindow::kTypeName);
  // the game's screens: the main window's pop-ups
  ComponentRegistry::Register<FlyRewardWindow>(FlyRewardWindow::kTypeName);
  ComponentRegistry::Register<RatingWindow>(RatingWindow::kTypeName);
  ComponentRegistry::Register<SettingWindow>(SettingWindow::kTypeName);
  ComponentRegistry::Register<PauseWindow>(PauseWindow::kTypeName);
  ComponentRegistry::Register<PauseMgr>(PauseMgr::kTypeName);
  // the time away and the statistics
  ComponentRegistry::Register<WelcomeBackWindow>(WelcomeBackWindow::kTypeName);
  ComponentRegistry::Register<StatisticsWindow>(StatisticsWindow::kTypeName);
  ComponentRegistry::Register<PressedLook>(PressedLook::kTypeName);
  ComponentRegistry::Register<CoinFlight>(CoinFlight::kTypeName);
  // ---- the battle: enemies' attack points, the figures' poses
  ComponentRegistry::Register<EnemyControl>(EnemyControl::kTypeName);
  ComponentRegistry::Register<AnimatorPose>(AnimatorPose::kTypeName);
}

// Installs the physics step, the tween slot and the window hooks. The hooks capture nothing and
// ask for WindowMgr::Instance() when they are called, so they hold no pointer to the window
// manager between calls.
void InstallFrameSteps() {
  // step 2 of the frame: the fixed 0.02 s physics steps
  engine::InstallPhysicsStep();
  // step 5 of the frame: scaled tweens, then unscaled ones (window animations)
  engine::Application::GetSlots().tweens = [](float scaledDt, float unscaledDt) {
    // Both time steps go in with one call, so slowing the scaled clock leaves window animations at
    // their normal speed.
    engine::Tweens::Update(scaledDt, unscaledDt);
  };
  // the state switch opens and closes windows through the window manager
  GameStateMgr::Instance().SetWindowHooks(
      {[](int group) { WindowMgr::Instance().CloseGroupWindow(group); },
       [](std::string_view name) { WindowMgr::Instance().OpenWindow(name); }});
}

// Call it once the AdManager can be reached, because the pointer from Instance() is used without a
// null test.
void BeforeFirstFrame() {
  // Comes first, so the tween slot and window hooks are already in place when the advertisement
  // start-up runs.
  InstallFrameSteps();
  // the advertisement facade starts before the entry component's first frame
  AdManager::Instance()->Init();
}

}  // namespace pegstorm
