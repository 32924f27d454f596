// The hero's view. Sections: creation and display, throws, the pickup, animator and effects.
#include "battle/player_view.h"

#include <cmath>

#include "battle/battlefield_view_mgr.h"
#include "battle/camera_shake.h"
#include "battle/enemy_basis_view_info.h"
#include "battle/enemy_mgr.h"
#include "battle/player_info.h"
#include "engine/anim/animator.h"
#include "engine/anim/particle_system.h"
#include "engine/anim/trail_renderer.h"
#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/object_pool.h"
#include "framework/tool_mgr.h"
#include "framework/util.h"

namespace pegstorm {

namespace {
// The dagger's fixed turn while it flies (its blade then points at the enemies).
constexpr engine::Vector3 kDaggerEuler{-7.529f, -175.912f, 109.102f};

// Logs only when the object exists but the child does not. The result may be nullptr either way,
// so users of the parts found here check them before use.
engine::Transform* Child(engine::GameObject* go, const char* path) {
  engine::Transform* t = go ? go->transform().Find(path) : nullptr;
  if (go && !t) engine::Debug::LogError(engine::Format("Player: no child {0}", path));
  return t;
}
template <typename T>
T* ChildComponent(engine::GameObject* go, const char* path) {
  engine::Transform* t = Child(go, path);
  return t ? t->gameObject().GetComponent<T>() : nullptr;
}

// A pooled object jumps from where it last lay to the throw's start; without clearing, its trail
// could draw a streak between the two.
void ClearSmear(engine::GameObject* go) {
  if (auto* trail = Util::GetChildControl<engine::TrailRenderer>(go, "smear")) trail->Clear();
}
}  // namespace

// ---------------------------------------------------------------- creation and display

PlayerView::PlayerView(engine::GameObject* go) : ItemGo(go) {
  parUpgrade = ChildComponent<engine::ParticleSystem>(go, "Player_upgrade");
  parHit = ChildComponent<engine::ParticleSystem>(go, "enemy_hit");
  parHeart = ChildComponent<engine::ParticleSystem>(go, "recover ball");
  parResurrection = ChildComponent<engine::ParticleSystem>(go, "revive ball");
  parAttackBall =
      ChildComponent<engine::ParticleSystem>(go, "metarig/spine/spine.001/spine.002/attack ball");
  animator = go ? go->GetComponent<engine::Animator>() : nullptr;
  traBallPar = Child(go, "BallPar");
  traBallStart = Child(go, "BallPar/Start");
  traBallEnd = Child(go, "metarig/spine/End");
  traAttackStart = Child(go, "AttackPoint");
  imgHpProgress = ChildComponent<engine::Image>(go, "Life/Image/Image (1)");
  txtHp = ChildComponent<engine::Text>(go, "Life/Expand_coin");
  txtWeaponsCount = ChildComponent<engine::Text>(go, "Life/dagger/Text");
  txtBombCoubnt = ChildComponent<engine::Text>(go, "Life/bomb/Text");
  pickups_.reserve(16);
  path_.reserve(16);
}

PlayerView::~PlayerView() = default;

void PlayerView::SetData(PlayerInfo* info) {
  playerInfo = info;
  // The dead flag comes from the save, so a hero loaded dead has to be put into its death pose
  // here; Die ran in an earlier session and does not run again.
  if (info && info->PlayerIsDie()) PlayerAnimatorDie();
  Refresh();
}

void PlayerView::Refresh() {
  RefHp();
  RefBomb();
  RefWeapons();
}

void PlayerView::RefHp() {
  if (!playerInfo) return;
  // Hit points may be fractional (an enemy's blow, a heal): the label rounds up, so a living hero
  // never reads 0 (0.3 points left showed "0"), as the enemies' labels do.
  if (txtHp) {
    const float hp = playerInfo->CurrentHp();
    const double shown = hp > 0 ? std::ceil(static_cast<double>(hp)) : 0.0;
    txtHp->SetText(ToolMgr::Instance().ACNum(shown, false, 3));
  }
  if (imgHpProgress)
    imgHpProgress->SetFillAmount(playerInfo->hp > 0 ? playerInfo->CurrentHp() / playerInfo->hp
                                                    : 0.0f);
}

void PlayerView::RefBomb() {
  if (playerInfo && txtBombCoubnt)
    txtBombCoubnt->SetText(engine::Format("X{0}", static_cast<int>(playerInfo->BombList().size())));
}

void PlayerView::RefWeapons() {
  if (playerInfo && txtWeaponsCount)
    txtWeaponsCount->SetText(
        engine::Format("X{0}", static_cast<int>(playerInfo->WeaponsList().size())));
}

// ---------------------------------------------------------------- throws

bool PlayerView::PlayAttackBombAnimator(const BombInfo* info, int index) {
  if (!info || !playerInfo) return false;
  BombClaim claim;
  EnemyMgr& em = EnemyMgr::Instance();
  // A refusal returns before RemBomb, so the bomb stays in stock. On success the claim filled here
  // travels with the throw and is handed back to AttackAllEnemy at the blast.
  if (!em.SelectAttackEnemyBobm(info->level, &claim)) return false;
  // One swing serves the whole volley, so only the first throw triggers it.
  if (index == 1) PlayAttackAnimator();
  // Copied now because RemBomb erases the record that info points to, while the blast needs the
  // level later.
  const int level = info->level;
  engine::GameObject* go = ObjectPool::Instance().Get("AttackFx", "Bomb", nullptr, true);
  playerInfo->RemBomb(info);
  if (!go || !traAttackStart) {
    // Nothing to fly: the blast comes as it would on landing (the throw must not be lost).
    if (go) ObjectPool::Instance().Recycle(go, false);
    em.AttackAllEnemy(level, &claim);
    return true;
  }
  // Hidden until OnStart, so the bomb does not hang at the start point during its delay.
  go->SetActive(false);
  go->transform().SetPosition(traAttackStart->position());
  ClearSmear(go);
  const engine::Vector3 S = traAttackStart->position();
  // at() throws if seat 2 does not exist, so the seats must be set up before a bomb is thrown.
  const engine::Vector3 T = em.enemySeatDic.at(2)->GetTargetPoint();  // the middle of the line
  // The control point lies above the middle of the throw, which makes the arc. With S (0, 1, 0)
  // and T (0, 0, 10), C is (0, 3, 5) and the flight ends at (0, 0.8, 10).
  const engine::Vector3 C = (S + (T + engine::Vector3{0, 1, 0})) / 2.0f + engine::Vector3{0, 2, 0};
  const engine::Vector3 E = T + engine::Vector3{0, 0.8f, 0};
  ToolMgr::Instance().Bezier(S, C, E, 10, path_);
  // No turn along the path: the bomb's flat stand-in would stand edge-on to the camera, and a
  // round bomb looks the same whichever way it faces.
  engine::Tweens::Path(go->transform(), path_, kThrowSpeed)
      .SetSpeedBased()
      .SetEase(engine::Ease::Linear)
      .SetDelay(kThrowDelay + kThrowStagger * static_cast<float>(index))
      .OnStart([go] {
        go->SetActive(true);
        // The landing below switches the mesh off, and the pool can hand the same bomb out again,
        // so each flight switches it back on.
        if (auto* mesh = go->GetComponent<engine::MeshRenderer>()) mesh->SetEnabled(true);
      })
      .OnComplete([go, level, claim] {
        if (auto* fx = Util::GetChildControl<engine::ParticleSystem>(go, "Fx")) fx->Play();
        CameraShake::Play(engine::Camera::main(), kBombShake);
        // Only the mesh is hidden: the object stays active so that its child effect can play on
        // until the bomb is recycled.
        if (auto* mesh = go->GetComponent<engine::MeshRenderer>()) mesh->SetEnabled(false);
        // Damage follows the landing by kBlastDelay. The callback owns copies of level and claim,
        // since nothing from this call remains by then.
        engine::Tweens::DelayedCall(kBlastDelay, [level, claim] {
          EnemyMgr::Instance().AttackAllEnemy(level, &claim);
        }).SetTarget(go);
        engine::Tweens::DelayedCall(kBombRecycle, [go] {
          ObjectPool::Instance().Recycle(go, false);
        }).SetTarget(go);
      });
  return true;
}

bool PlayerView::PlayAttackSwordAnimator(const SwordInfo* info, int index) {
  if (!info || !playerInfo) return false;
  // The target is chosen before the dagger is taken, so without one the dagger stays in stock.
  EnemyBasisViewInfo* target = EnemyMgr::Instance().SelectAttackEnemy(info->level);
  if (!target) return false;
  if (index == 1) PlayAttackAnimator();
  // Read before RemWeaper erases the record behind info.
  const float level = static_cast<float>(info->level);
  engine::GameObject* go = ObjectPool::Instance().Get("AttackFx", "Dagger", nullptr, true);
  playerInfo->RemWeaper(info);
  // Without an object, a start or an end point there is no flight, so the hit lands at once; the
  // dagger has already left the stock.
  if (!go || !traAttackStart || !target->parAttack) {
    if (go) ObjectPool::Instance().Recycle(go, false);
    target->Hit(level);
    return true;
  }
  // A reused dagger may still carry a tween from its last flight, which would pull it off the new
  // path.
  engine::Tweens::KillTarget(go);
  go->SetActive(false);
  go->transform().SetPosition(traAttackStart->position());
  go->transform().SetLocalEulerAngles(kDaggerEuler);
  ClearSmear(go);
  // The end is fixed now: a target that moves up meanwhile is still the one hit.
  const engine::Vector3 to = target->parAttack->transform().position();
  engine::Tweens::Move(go->transform(), to, kThrowSpeed)
      .SetSpeedBased()
      .SetEase(engine::Ease::Linear)
      .SetDelay(kThrowDelay + kThrowStagger * static_cast<float>(index))
      .OnStart([go] { go->SetActive(true); })
      .OnComplete([go, target, level] {
        ObjectPool::Instance().Recycle(go, false);
        target->Hit(level);
      });
  return true;
}

// ---------------------------------------------------------------- the pickup

void PlayerView::PlayGetItemAnimator(std::function<void()> done, PlayetAttactEventType type) {
  nameBuf_.assign("Word_");
  nameBuf_.append(EnumName(type));
  engine::GameObject* go = ObjectPool::Instance().Get("Player", nameBuf_, traBallPar, true);
  // If the flight cannot be shown, the pickup completes at once: done still runs, so the item is
  // not lost, and the labels follow.
  if (!go || !traBallStart || !traBallEnd) {
    if (go) ObjectPool::Instance().Recycle(go, false);
    if (done) done();
    Refresh();
    return;
  }
  // Takes the first free slot and grows the list only when none is free: with 0 and 2 in use, the
  // next pickup gets 1.
  int slot = 0;
  while (slot < static_cast<int>(pickups_.size()) && pickups_[slot].used) ++slot;
  if (slot == static_cast<int>(pickups_.size())) pickups_.emplace_back();
  pickups_[slot] = Pickup{go, std::move(done), type, true};
  const engine::Vector3 S = traBallStart->position();
  const engine::Vector3 E = traBallEnd->position();
  const engine::Vector3 C = (S + E) / 2.0f + engine::Vector3{0, 1, 0};
  go->transform().SetPosition(S);
  ToolMgr::Instance().Bezier(S, C, E, 5, path_);
  // The third argument is a duration here, so pickups take the same time over any distance. The
  // callback keeps the slot number rather than a pointer, because a growing list may move its
  // entries.
  engine::Tweens::Path(go->transform(), path_, kPickupSeconds)
      .SetEase(engine::Ease::Linear)
      .OnComplete([this, slot] { OnPickupArrived(slot); });
}

void PlayerView::OnPickupArrived(int slot) {
  Pickup& p = pickups_[slot];
  if (p.type == PlayetAttactEventType::Sword || p.type == PlayetAttactEventType::Bomb)
    PlayGetAttackBallFx();
  std::function<void()> done = std::move(p.done);
  engine::GameObject* go = p.go;
  // The slot is emptied before done runs, so a pickup started from within done can use it. That
  // could also move the list, so p is not touched afterwards and go is kept in a local.
  p = Pickup{};
  if (done) done();
  ObjectPool::Instance().Recycle(go, false);
  // Comes after done, which is what changes the stocks and hit points shown.
  Refresh();
}

int PlayerView::PickupsInFlight() const {
  int n = 0;
  for (const Pickup& p : pickups_) n += p.used ? 1 : 0;
  return n;
}

// ---------------------------------------------------------------- animator and effects

void PlayerView::PlayAttackAnimator() {
  if (!animator) return;
  // Layer 1 is given full weight for the attack; running, idling and dying set it back to 0, so
  // the attack pose does not cover theirs.
  animator->SetLayerWeight(1, 1);
  animator->SetTrigger("Attack");
}

void PlayerView::PlayRunAnimator() {
  if (!animator) return;
  animator->SetLayerWeight(1, 0);
  animator->SetBool("Run", true);
}

void PlayerView::PlayIdleAnimator() {
  if (!animator) return;
  animator->SetLayerWeight(1, 0);
  animator->SetBool("Run", false);
}

void PlayerView::PlayerAnimatorDie() {
  if (!animator) return;
  animator->SetLayerWeight(1, 0);
  // The trigger starts the death once, while the bool stays set until PlayerAnimatorRevival clears
  // it.
  animator->SetTrigger("Die");
  animator->SetBool("IsDie", true);
}

void PlayerView::PlayerAnimatorRevival() {
  if (animator) animator->SetBool("IsDie", false);
}

void PlayerView::PlayUpgradeFx() {
  if (parUpgrade) parUpgrade->Play();
}
void PlayerView::PlayHitFx() {
  if (parHit) parHit->Play();
}
void PlayerView::PlayHeartFx() {
  if (parHeart) parHeart->Play();
}
void PlayerView::PlayResurrectionFx() {
  if (parResurrection) parResurrection->Play();
}
void PlayerView::PlayGetAttackBallFx() {
  if (parAttackBall) parAttackBall->Play();
}

void PlayerView::PlayEffect(PlayerEffect e) {
  switch (e) {
    case PlayerEffect::Upgrade:
      PlayUpgradeFx();
      break;
    case PlayerEffect::Hit:
      PlayHitFx();
      break;
    case PlayerEffect::Heart:
      PlayHeartFx();
      break;
    case PlayerEffect::Resurrection:
      PlayResurrectionFx();
      break;
  }
}

void PlayerView::ShowStateText(float value, bool gain, engine::Vector3 offset) {
  if (!ItemGo) return;
  // The text is placed in the world from the hero's position at this moment plus the offset drawn
  // by PlayerInfo.
  BattlefieldViewMgr::Instance().CreactStateSizeFont(ItemGo->transform().position() + offset, value,
                                                     gain);
}

bool PlayerView::HitPoint(engine::Vector3& out) const {
  // On false, out is left as it was, so the caller must check the result before using it.
  if (!parHit) return false;
  out = parHit->transform().position();
  return true;
}

}  // namespace pegstorm
