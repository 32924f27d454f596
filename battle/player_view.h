#pragma once
// PlayerView: drives the hero's scene object (template "Player/Player"): its animator, its
// effects, the hit-point bar and the two stock counters over its head, and the battle's three
// flights: the pickup of an attack ball (0.6 s along a curve into the hero), the dagger throw
// (straight to the front enemy at 5 units/s) and the bomb throw (a high curve to the middle seat
// at 5 units/s; the blast 0.2 s after landing, the object back to the pool 1 s after). Within a
// volley the weapons leave 0.8 + 0.05 x index seconds after it, so 0.85, 0.90, 0.95 ...
//
//   auto view = std::make_unique<PlayerView>(heroObject);
//   PlayerMgr::Instance().SetPlayerView(view.get());
//   view->SetData(PlayerMgr::Instance().playerInfo.get());   // a dead hero lies down at once
//
// The animator only keeps states; the object's AnimatorPose shows the pose of the state it
// plays. Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "battle/fwd.h"
#include "battle/player_view_hook.h"
#include "engine/core/math.h"
#include "engine/scene/fwd.h"

namespace engine {
class Animator;
class Image;
class Text;
class ParticleSystem;
}  // namespace engine

namespace pegstorm {

class PlayerInfo;

class PlayerView : public IPlayerView {
 public:
  static constexpr float kPickupSeconds = 0.6f;
  static constexpr float kThrowSpeed = 5.0f;  // units per second
  static constexpr float kThrowDelay = 0.8f;
  static constexpr float kThrowStagger = 0.05f;  // per index of the volley
  static constexpr float kBlastDelay = 0.2f;     // after the bomb lands
  static constexpr float kBombRecycle = 1.0f;    // after the bomb lands
  static constexpr float kBombShake = 0.12f;     // the battlefield camera's jolt (world units)

  engine::GameObject* ItemGo = nullptr;
  PlayerInfo* playerInfo = nullptr;
  engine::ParticleSystem* parUpgrade = nullptr;
  engine::ParticleSystem* parHit = nullptr;
  engine::ParticleSystem* parHeart = nullptr;
  engine::ParticleSystem* parResurrection = nullptr;
  engine::ParticleSystem* parAttackBall = nullptr;
  engine::Animator* animator = nullptr;
  engine::Transform* traBallPar = nullptr;
  engine::Transform* traBallStart = nullptr;
  engine::Transform* traBallEnd = nullptr;
  engine::Transform* traAttackStart = nullptr;
  engine::Image* imgHpProgress = nullptr;
  engine::Text* txtHp = nullptr;
  engine::Text* txtWeaponsCount = nullptr;
  engine::Text* txtBombCoubnt = nullptr;

  explicit PlayerView(engine::GameObject* go);
  ~PlayerView() override;

  void SetData(PlayerInfo* info);
  void Refresh();
  void RefHp() override;
  void RefBomb() override;
  void RefWeapons() override;

  bool PlayAttackBombAnimator(const BombInfo* info, int index) override;
  bool PlayAttackSwordAnimator(const SwordInfo* info, int index) override;
  void PlayGetItemAnimator(std::function<void()> done, PlayetAttactEventType type) override;

  void PlayAttackAnimator();
  void PlayRunAnimator() override;
  void PlayIdleAnimator() override;
  void PlayerAnimatorDie() override;
  void PlayerAnimatorRevival() override;

  void PlayUpgradeFx();
  void PlayHitFx();
  void PlayHeartFx();
  void PlayResurrectionFx();
  void PlayGetAttackBallFx();
  void PlayEffect(PlayerEffect e) override;
  void ShowStateText(float value, bool gain, engine::Vector3 offset) override;
  bool HitPoint(engine::Vector3& out) const override;

  // Pickups on their way (for tests and the benchmark).
  int PickupsInFlight() const;

 private:
  // A pickup's object and what runs when it arrives; slots are reused.
  struct Pickup {
    engine::GameObject* go = nullptr;
    std::function<void()> done;
    PlayetAttactEventType type = PlayetAttactEventType::Sword;
    bool used = false;
  };
  void OnPickupArrived(int slot);
  std::vector<Pickup> pickups_;
  std::vector<engine::Vector3> path_;  // reused for every curve
  std::string nameBuf_;
};

}  // namespace pegstorm
