#pragma once
// BattlefieldViewMgr: the battlefield's views. It builds one BattlefieldView per world kind the
// first time that kind is needed, scrolls the worlds on SceneChange, holds the one global pause
// gate and makes the battle's floating texts. It also makes the hero's object and PlayerView:
// Init installs that as PlayerMgr's creation hook (a model includes no view), together with the
// hero's pause gate, so board, enemies and hero all read this one IsCreactEnemy.
//
//   BattlefieldViewMgr& bv = BattlefieldViewMgr::Instance();
//   bv.Init();                                   // start-up, after the camera, before the hero
//   if (bv.IsCreactEnemy) ...                    // false while the worlds scroll (4 s)
//   bv.CreactStateSizeFont(pos, 12, false);      // " - 12" in red, rising and fading over 1 s
//
// The scroll: on SceneChange the gate closes, the finished world slides out to the left and the
// next slides in from the right (BattlefieldView::RightMove); when both tweens end the gate
// opens, the hero stands idle with its attack clock 0.2 s short of a volley, and on arrival in
// world 3 the rating window opens once ("ShowRating"). Main thread only.

#include <array>
#include <map>
#include <memory>

#include "battle/battlefield_view.h"
#include "battle/fwd.h"
#include "battle/player_view_hook.h"
#include "battle/world_type.h"
#include "engine/core/math.h"
#include "engine/render/sprite.h"
#include "framework/base_send.h"
#include "framework/singleton.h"
#include "pinball/model/playet_attact_event_type.h"

namespace pegstorm {

class BattlefieldViewMgr : public Singleton<BattlefieldViewMgr> {
 public:
  static constexpr float BattlefieMoveTime = 4.0f;  // seconds of the world scroll
  static constexpr const char* kShowRatingKey = "ShowRating";

  BattlefieldViewMgr();
  ~BattlefieldViewMgr();

  // Views made so far (at most three), never destroyed.
  std::map<WorldType, std::unique_ptr<BattlefieldView>> battlefieldViewDic;
  // True while the battle runs; false from a world change until the scroll ends.
  bool IsCreactEnemy = true;
  // The hero's view, made by CreactPlayer (nullptr before, or when the template is missing).
  std::unique_ptr<PlayerView> playerView;

  // InitBattlefieldView, InitMsg, and the hero's creation hook and pause gate.
  void Init();
  // Builds the current world kind's view if there is none.
  void InitBattlefieldView();
  void InitMsg();
  void ClearMsg();
  // The current world kind's view (nullptr only before Init).
  BattlefieldView* GetCurentBattlefieldView();
  // Payload not read: starts the scroll.
  void OnSceneChange(SendPayload objs);

  // "+" and the money in ToolMgr::ACNum form, with the coin, rising from `creactPoint` (an
  // enemy's death).
  void CreactAddMoneySizeFont(engine::Vector3 creactPoint, float value);
  // "+{0}" in green (isShowState) or " - {0}" in red: a gain or loss of hit points.
  void CreactStateSizeFont(engine::Vector3 creactPoint, float value, bool isShowState);
  // The abbreviated value with the attack kind's icon (a ball through an event square).
  void CreactEvemtMulFont(engine::Vector3 creactPoint, float value, PlayetAttactEventType type);

  // PlayerMgr's creation hook: the hero's object ("Player/Player") at the current world's
  // player point, and its view, registered with PlayerMgr.
  void CreactPlayer();
  // The registered hero view, or the model's headless one.
  IPlayerView& PlayerViewRef();
  // A scrolled view's end: the gate opens, the hero's clock, the rating window.
  void OnScrollEnd();

 private:
  bool registered_ = false;
  // The attack kinds' icons of CreactEvemtMulFont, by PlayetAttactEventType.
  std::array<std::shared_ptr<const engine::Sprite>, 4> kindSprites_{};
};

}  // namespace pegstorm
