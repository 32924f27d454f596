#pragma once
// The hero model's calls into its view (PlayerView) and into the battlefield's floating texts.
// The hero view derives from IPlayerView and registers itself with PlayerMgr::SetPlayerView;
// while none is registered the model runs headless: effects and texts are not shown, and a
// pickup's completion runs at once, so attack balls still become weapons or healing.

#include <functional>

#include "battle/bomb_info.h"
#include "battle/sword_info.h"
#include "engine/core/math.h"
#include "pinball/model/playet_attact_event_type.h"

namespace pegstorm {

// The hero's particle effects the model plays.
enum class PlayerEffect { Upgrade, Hit, Heart, Resurrection };

class IPlayerView {
 public:
  virtual ~IPlayerView() = default;

  virtual void PlayerAnimatorDie() {}
  virtual void PlayerAnimatorRevival() {}
  // parUpgrade, parHit, parHeart, parResurrection.
  virtual void PlayEffect(PlayerEffect) {}
  virtual void RefHp() {}
  virtual void RefBomb() {}
  virtual void RefWeapons() {}
  // The floating gain (green, `gain` true) or loss (red) text of `value` at the hero's position
  // plus `offset` (BattlefieldViewMgr.CreactStateSizeFont).
  virtual void ShowStateText(float /*value*/, bool /*gain*/, engine::Vector3 /*offset*/) {}
  // The pickup animation of an arriving attack ball; `done` must run once when it ends.
  virtual void PlayGetItemAnimator(std::function<void()> done, PlayetAttactEventType /*type*/) {
    done();
  }
  // One throw of a volley (index from 1); the view removes the weapon from the stock when it
  // finds a target for it and says whether it threw.
  virtual bool PlayAttackBombAnimator(const BombInfo* /*info*/, int /*index*/) { return false; }
  virtual bool PlayAttackSwordAnimator(const SwordInfo* /*info*/, int /*index*/) { return false; }
  // The run while the worlds scroll, and the idle stand when they stop.
  virtual void PlayRunAnimator() {}
  virtual void PlayIdleAnimator() {}
  // Where enemy projectiles aim (the hero's hit effect), in world units; false without a hero.
  virtual bool HitPoint(engine::Vector3& /*out*/) const { return false; }
};

}  // namespace pegstorm
