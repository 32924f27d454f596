#pragma once
// PlayerMgr: creates the hero's model, takes in the attack balls that reach the hero
// (CreactBattleSkill), hands out experience and damage, and runs the attack clock.
//
//   PlayerMgr& pm = PlayerMgr::Instance();
//   pm.Init();                              // start-up, after the battlefield view
//   pm.PlayerGetExp(25);                    // a beaten enemy: ExpChange [int level, float part]
//   pm.Hit(12);                             // an enemy projectile
//   pm.Updata();                            // per frame, last
//
// A model includes no view: the battlefield's view manager installs the hero's creation
// (SetCreactPlayerHook: the hero's object and its PlayerView, registered with SetPlayerView) and
// its pause gate (SetCreactEnemyGate: BattlefieldViewMgr.IsCreactEnemy, the gate the board
// reads). Without them the model runs headless: effects, texts and throws are not shown, a pickup
// completes at once and the gate is open. Main thread only.

#include <functional>
#include <memory>

#include "battle/player_info.h"
#include "battle/player_view_hook.h"
#include "framework/base_send.h"
#include "framework/singleton.h"

namespace pegstorm {

class PlayerMgr : public Singleton<PlayerMgr> {
 public:
  std::unique_ptr<PlayerInfo> playerInfo;
  IPlayerView* playerView = nullptr;  // the registered hero view, or nullptr
  float playerAttackTime = 0;         // the attack clock, seconds

  // Creates the model, the hero (CreactPlayer) and registers for CreactBattleSkill.
  void Init();
  // Creates the hero's object and view through the creation hook (nothing without one).
  void CreactPlayer() {
    if (creactPlayer_) creactPlayer_();
  }
  void InitMsg();
  void ClearMsg();
  void Clear() { ClearMsg(); }

  // Per frame: the attack clock (PlayerAttackControl).
  void Updata() { PlayerAttackControl(); }
  void PlayerAttackControl();

  // [0] int level, [1] PlayetAttactEventType: the pickup plays, then GetItemInfo.
  void OnCreactBattleSkill(SendPayload objs);
  void Hit(float hit);
  void PlayerGetExp(float exp);
  float GetUpLevelNeedExp() const;
  float GetUpLevelNeedExpPercentage() const;

  // ---- Seams
  void SetPlayerView(IPlayerView* view) { playerView = view; }
  // The view registered, or a headless one that shows nothing and completes pickups at once.
  IPlayerView& View();
  // BattlefieldViewMgr.IsCreactEnemy; an empty function removes it (the gate is then open).
  void SetCreactEnemyGate(std::function<bool()> gate) { isCreactEnemy_ = std::move(gate); }
  bool IsCreactEnemy() const { return !isCreactEnemy_ || isCreactEnemy_(); }
  // Called by CreactPlayer during Init, after the model exists.
  void SetCreactPlayerHook(std::function<void()> hook) { creactPlayer_ = std::move(hook); }

 private:
  std::function<bool()> isCreactEnemy_;
  std::function<void()> creactPlayer_;
  bool registered_ = false;
};

}  // namespace pegstorm
