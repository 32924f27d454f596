// An enemy slot. Sections: restore, a new enemy, walking, the attack, hits and death, display.
#include "battle/enemy_basis_view_info.h"

#include <algorithm>
#include <cmath>

#include "battle/battlefield_mgr.h"
#include "battle/battlefield_view_mgr.h"
#include "battle/enemy_control.h"
#include "battle/enemy_mgr.h"
#include "battle/enemy_seat_info.h"
#include "battle/player_mgr.h"
#include "engine/anim/animator.h"
#include "engine/anim/particle_system.h"
#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/local_save.h"
#include "framework/object_pool.h"
#include "framework/sound_mgr.h"
#include "framework/tool_mgr.h"
#include "framework/util.h"
#include "meta/stats_mgr.h"
#include "pinball/model/currency_mgr.h"
#include "ui/coin_flight.h"

namespace pegstorm {

namespace {
constexpr float kAttackMin = 1.0f;
constexpr float kAttackMax = 2000.0f;

// Hit points and attack from the world W and e = spawn number / 10, in single precision and in
// this order (world 1, 7th enemy: 17 hit points; the same sums in double give 16).
float HpOf(int W, float e) {
  const float a = static_cast<float>(W) * 10.0f;
  const float b = e * 10.0f;
  // A sum below 5 is raised to 5. World 3, 4th enemy: 30 + 4 gives 34.
  return std::trunc(std::max(5.0f, a + b));
}
float AttackOf(int W, float e) {
  const float b = e * 10.0f;
  // W / 2 is an integer division, so attack gains a point every second world: the 3rd enemy gets 3
  // + 2 = 5 in world 4 and in world 5.
  return std::trunc(std::clamp(b + static_cast<float>(W / 2), kAttackMin, kAttackMax));
}

bool HeroIsDead() {
  const PlayerMgr& pm = PlayerMgr::Instance();
  return pm.playerInfo && pm.playerInfo->PlayerIsDie();
}
}  // namespace

// Reads enemyindex while the constructor is still filling the key members, so enemyindex must stay
// declared before them.
std::string EnemyBasisViewInfo::Key(const char* suffix) const {
  return engine::Format("Enemy_{0}_{1}", enemyindex, suffix);
}

void EnemyBasisViewInfo::SetCurHp(float value) {
  m_curHp = value;
  LocalSave::SetFloat(keyCurHp_, value);
}

void EnemyBasisViewInfo::SetIsClear(bool value) {
  m_IsClear = value;
  LocalSave::SetBool(keyIsClear_, value);
}

// ---------------------------------------------------------------- restore

EnemyBasisViewInfo::EnemyBasisViewInfo(int index)
    : enemyindex(index),
      keyCurHp_(Key("SaveCurHp")),
      keyIsClear_(Key("SaveIsClear")),
      keyType_(Key("SaveType")),
      keySeat_(Key("GetSaveSeatInfoId")),
      keyWorld_(Key("SaveWorldLevel")),
      keyEvent_(Key("SaveEventCount")) {
  m_IsClear = LocalSave::GetBool(keyIsClear_, true);
  float v = LocalSave::GetFloat(keyCurHp_, 0);
  // Written as !(v >= 0) so that a stored NaN is caught as well as a negative number.
  if (!m_IsClear && !(v >= 0)) {
    engine::Debug::LogWarning(engine::Format("{0}: stored {1} is negative, the slot is cleared",
                                             keyCurHp_, engine::FormatGeneral(v)));
    v = 0;
  }
  m_curHp = v;
  hideHp = v;
  // Die stores 0 hit points at once, but the slot is cleared only about 3 s later. A restart in
  // between lands here: the slot is freed, and the reward, already paid in Die, is not paid again.
  if (v == 0) SetIsClear(true);
  if (m_IsClear) return;

  int type = LocalSave::GetInt(keyType_, 1);
  if (type < kEnemyTypeMin || type > kEnemyTypeMax) {
    engine::Debug::LogWarning(
        engine::Format("{0}: stored {1} is no enemy kind, read as 1", keyType_, type));
    type = 1;
  }
  enemyType = static_cast<EnemyType>(type);
  EnemyMgr& mgr = EnemyMgr::Instance();
  int seat = LocalSave::GetInt(keySeat_, 1);
  // A seat number missing from the map counts as taken, so one test covers both bad cases. This
  // needs the slots restored one after another, each claiming its seat below before the next one
  // looks.
  auto taken = [&mgr](int s) {
    auto it = mgr.enemySeatDic.find(s);
    return it == mgr.enemySeatDic.end() || it->second->enemyBasisViewInfo != nullptr;
  };
  // Example: slots 1 and 2 both stored seat 1. Slot 1 keeps it; slot 2 finds 1 taken, steps to 2
  // and stores that.
  if (taken(seat)) {
    // Three slots, three seats: a free one is always left for the slot being restored.
    int free = 1;
    while (free <= 3 && taken(free)) ++free;
    engine::Debug::LogWarning(engine::Format("{0}: stored seat {1} is {2}, read as {3}", keySeat_,
                                             seat, seat >= 1 && seat <= 3 ? "taken" : "no seat",
                                             free));
    seat = free;
    LocalSave::SetInt(keySeat_, seat);
  }
  enemySeatInfo = mgr.enemySeatDic.at(seat).get();
  enemySeatInfo->enemyBasisViewInfo = this;

  // CreactObj leaves the enemy at the spawn point. The next lines put it straight on its seat, so
  // an enemy saved halfway through its walk comes back already standing.
  CreactObj();
  if (animator) animator->SetBool("IsIdle", true);
  if (itemGo) itemGo->transform().SetPosition(enemySeatInfo->GetTargetPoint());

  // An enemy of the running wave was made in this world, as the n-th of it so far (e = n / 10):
  // an edited world or spawn number outside that would change its hit points and its pay.
  const int maxWorld = std::max(1, BattlefieldMgr::Instance().ArriveWorld());
  int W = LocalSave::GetInt(keyWorld_, 1);
  if (W < 1 || W > maxWorld) {
    const int read = std::clamp(W, 1, maxWorld);
    engine::Debug::LogWarning(engine::Format("{0}: stored {1} is outside 1 ... {2}, read as {3}",
                                             keyWorld_, W, maxWorld, read));
    W = read;
    LocalSave::SetInt(keyWorld_, W);
  }
  const float minE = 1.0f / 10.0f;
  const float maxE = static_cast<float>(std::max(1, mgr.CreactEnemyCount())) / 10.0f;
  float e = LocalSave::GetFloat(keyEvent_, 1);
  // The negated test also catches NaN, read as minE. With 4 enemies appeared, a stored 0.9 becomes
  // 0.4.
  if (!(e >= minE && e <= maxE)) {
    const float read = e > maxE ? maxE : minE;
    engine::Debug::LogWarning(engine::Format(
        "{0}: stored {1} is outside {2} ... {3}, read as {4}", keyEvent_, engine::FormatGeneral(e),
        engine::FormatGeneral(minE), engine::FormatGeneral(maxE), engine::FormatGeneral(read)));
    e = read;
    LocalSave::SetFloat(keyEvent_, e);
  }
  attackSpeed = BasisAttackSpeed;
  // The maximum is not stored: it, the attack and the pay are worked out again from W and e, with
  // the formulas SetEnemyData uses.
  hp = HpOf(W, e);
  // The same bound as a new enemy's, so a restart never weakens a wave.
  attack = AttackOf(W, e);
  getMoney = hp;
  getExp = hp * 0.5f;
  if (m_curHp > hp) {
    engine::Debug::LogWarning(
        engine::Format("{0}: stored {1} is above the maximum {2}, read as {2}", keyCurHp_,
                       engine::FormatGeneral(m_curHp), engine::FormatGeneral(hp)));
    SetCurHp(hp);
  }
  // hideHp is not stored. Shots on their way before the restart are gone, so the prediction starts
  // level with the real hit points.
  hideHp = m_curHp;
  isAttack = true;
  RefreshUi();
}

// ---------------------------------------------------------------- a new enemy

void EnemyBasisViewInfo::CreactObj() {
  BattlefieldView* view = BattlefieldViewMgr::Instance().GetCurentBattlefieldView();
  // Raised before anything else is set up: walk and shrink callbacks left over from the last enemy
  // compare their id with this and do nothing.
  ++spawnId;
  itemGo = ObjectPool::Instance().Get("Enemy", EnumName(enemyType),
                                      view ? view->traEnemyPar : nullptr, true);
  InitControl();
  if (animator) animator->Rebind();  // a pooled object keeps the last enemy's states
  SetIsClear(false);
  if (animator) animator->SetBool("IsIdle", false);
  if (!itemGo) return;  // logged by the pool: the slot then holds numbers only
  itemGo->transform().SetLocalScale({kScale, kScale, kScale});
  itemGo->transform().SetEulerAngles({0, -120, 0});
  if (view && view->traCreactEnemyPoint)
    itemGo->transform().SetPosition(view->traCreactEnemyPoint->position());
}

void EnemyBasisViewInfo::InitControl() {
  animator = itemGo ? itemGo->GetComponent<engine::Animator>() : nullptr;
  imgHpProgress = Util::GetChildControl<engine::Image>(itemGo, "Life/Image/Image (1)");
  txtHp = Util::GetChildControl<engine::Text>(itemGo, "Life/Expand_coin");
  auto* control = itemGo ? itemGo->GetComponent<EnemyControl>() : nullptr;
  parAttack = control ? control->parHit() : nullptr;
  parCoin = Util::GetChildControl<engine::ParticleSystem>(itemGo, "Gold coin");
  arts_.clear();
  if (itemGo) itemGo->GetComponentsInChildren(arts_, true);  // every pose, shown or not
  flashTime = 0;
  ShowFlash();  // a pooled object may come back mid-flash
}

void EnemyBasisViewInfo::ShowFlash() {
  const float amount = Flash();
  for (engine::SpriteRenderer* art : arts_) art->flash = amount;
}

// The order matters: CreactObj finds the label and bar that RefreshUi fills, and SetEnemyData sets
// the hit points without which MoveToTargetAnimation returns at once. The caller links the seat
// back to this slot afterwards.
void EnemyBasisViewInfo::SetData(EnemyType type, EnemySeatInfo* seatInfo) {
  enemyType = type;
  enemySeatInfo = seatInfo;
  LocalSave::SetInt(keyType_, static_cast<int>(type));
  LocalSave::SetInt(keySeat_, seatInfo ? seatInfo->seatindex : 1);
  attackTime = 0;
  CreactObj();
  SetEnemyData();
  MoveToTargetAnimation();
  RefreshUi();
}

void EnemyBasisViewInfo::SetEnemyData() {
  const int W = BattlefieldMgr::Instance().m_ArriveWorld;
  const int n = EnemyMgr::Instance().m_CreactEnemyCount;  // counts this enemy already
  LocalSave::SetInt(keyWorld_, W);
  // First enemy of world 2: n = 1 and e = 0.1, so 21 hit points, attack 2, 21 money and 10.5
  // experience.
  const float e = static_cast<float>(n) / 10.0f;
  LocalSave::SetFloat(keyEvent_, e);
  attackSpeed = BasisAttackSpeed;
  hp = HpOf(W, e);
  SetCurHp(hp);
  hideHp = hp;
  attack = AttackOf(W, e);
  getMoney = hp;
  getExp = hp * 0.5f;
}

// ---------------------------------------------------------------- walking

void EnemyBasisViewInfo::MoveToTargetAnimation() {
  // A dying enemy may be given a new seat but must not walk: KillTarget below would also drop its
  // shrink tween, whose end calls Clear, and the slot would never be freed.
  if (m_curHp <= 0) return;
  isAttack = false;
  if (animator) animator->SetBool("IsIdle", false);
  if (!itemGo || !enemySeatInfo) return;
  engine::Tweens::KillTarget(itemGo);
  // Walked in the parent's space: the seat's point scrolls with its world.
  engine::Transform& tr = itemGo->transform();
  engine::Vector3 target = enemySeatInfo->GetTargetPoint();
  if (engine::Transform* parent = tr.parent()) target = parent->InverseTransformPoint(target);
  walk_ = engine::Tweens::MoveLocal(tr, target, kWalkSpeed)
              .SetSpeedBased()
              .SetEase(engine::Ease::Linear)
              .OnComplete([this, id = spawnId] {
                if (id == spawnId) OnArrive();
              });
}

void EnemyBasisViewInfo::OnArrive() {
  if (animator) animator->SetBool("IsIdle", true);
  // Time counted on the way is dropped, so the first attack comes a full 2 s after arrival.
  attackTime = 0;
  isAttack = true;
}

void EnemyBasisViewInfo::FinishWalk() {
  if (walk_.IsActive()) walk_.Complete();
}

// The caller must empty the old seat first; here only the new one is linked.
void EnemyBasisViewInfo::SetNewSeat(EnemySeatInfo* seatInfo) {
  enemySeatInfo = seatInfo;
  LocalSave::SetInt(keySeat_, seatInfo->seatindex);
  seatInfo->enemyBasisViewInfo = this;
  MoveToTargetAnimation();
}

// ---------------------------------------------------------------- the attack

void EnemyBasisViewInfo::Updata() {
  // Real time: the advertisement boost speeds the hero, not the enemies.
  attackTime += engine::Time::DeltaTime();
  // Attack resets the clock only when a blow starts. A refused one is tried again every frame, so
  // an enemy held back by a dead hero can strike in the first frame that allows it.
  if (attackSpeed <= attackTime) Attack();
  if (flashTime > 0) {
    // Held at 0 so that the last ShowFlash writes exactly 0 and leaves no tint.
    flashTime = std::max(0.0f, flashTime - engine::Time::DeltaTime());
    ShowFlash();
  }
}

void EnemyBasisViewInfo::Attack() {
  if (m_curHp <= 0 || !isAttack || HeroIsDead() || !enemySeatInfo ||
      enemySeatInfo->seatindex != 1 || !BattlefieldViewMgr::Instance().IsCreactEnemy)
    return;
  if (animator) animator->SetTrigger("Attack");
  engine::Vector3 to{};
  engine::GameObject* shot = nullptr;
  if (PlayerMgr::Instance().View().HitPoint(to))
    shot = ObjectPool::Instance().Get("AttackFx", "Enemy_attack", nullptr, true);
  if (shot) {
    // Hidden during the 0.2 s delay and shown as the flight starts. Over 2 units at 4 units/s the
    // hit lands 0.7 s after the trigger.
    shot->SetActive(false);
    if (parAttack) shot->transform().SetPosition(parAttack->transform().position());
    engine::Tweens::Move(shot->transform(), to, kProjectileSpeed)
        .SetSpeedBased()
        .SetEase(engine::Ease::Linear)
        .SetDelay(kProjectileDelay)
        .OnStart([shot] { shot->SetActive(true); })
        .OnComplete([this, shot] {
          ObjectPool::Instance().Recycle(shot, false);
          PlayerMgr::Instance().Hit(attack);  // the value it has when the shot arrives
        });
  } else {
    // No hero to fly to (the model alone) or no projectile template: the hit lands at once.
    PlayerMgr::Instance().Hit(attack);
  }
  // Counted from the throw, not from the landing, so the flight does not stretch the 2 s rhythm.
  attackTime = 0;
}

// ---------------------------------------------------------------- hits and death

void EnemyBasisViewInfo::Hit(float hit) {
  // Keeps Die from running twice, and so from paying twice, when several shots land on one enemy.
  if (m_curHp <= 0) return;
  // hideHp is left alone: SelectAttackEnemy and its bomb counterpart lowered it when the shot was
  // thrown.
  SetCurHp(m_curHp - hit);
  if (parAttack) parAttack->Play();
  flashTime = kFlashSeconds;  // the killing blow flashes too
  ShowFlash();
  if (m_curHp <= 0) {
    Die();
  } else {
    SoundMgr::Play(SoundMgr::kEnemyHit);
    if (animator) animator->SetTrigger("Hit");
  }
  ToolMgr& tool = ToolMgr::Instance();
  const float x = tool.Range(-0.3f, 0.3f);
  const float y = tool.Range(0.0f, 0.5f);
  const engine::Vector3 at = itemGo ? itemGo->transform().position() : engine::Vector3{};
  BattlefieldViewMgr::Instance().CreactStateSizeFont(at + engine::Vector3{x, y, -0.5f}, hit, false);
  RefreshUi();
}

// Pays at once and frees the slot later. The seat stays taken through the 2 s wait and the 1 s
// shrink, so the enemies behind move up, and the world can end, only after those 3 s.
void EnemyBasisViewInfo::Die() {
  const engine::Vector3 at = itemGo ? itemGo->transform().position() : engine::Vector3{};
  CurrencyMgr::Instance().AddMoney(getMoney);
  StatsMgr::Instance().OnEnemyBeaten(getMoney);
  BattlefieldViewMgr::Instance().CreactAddMoneySizeFont(at + engine::Vector3{0, 0.5f, -0.5f},
                                                        getMoney);
  CoinFlight::FromWorld(engine::Camera::main(), at);
  PlayerMgr::Instance().PlayerGetExp(getExp);
  // Removes the overshoot: 3 points hit by 5 leave -2, stored as 0, which the constructor reads as
  // a finished enemy.
  SetCurHp(0);
  SoundMgr::Play(SoundMgr::kEnemyDeath);
  if (animator) animator->SetTrigger("Die");
  if (parCoin) parCoin->Play();
  if (!itemGo) {
    Clear();
    return;
  }
  // Must come before the shrink is created, which it would otherwise kill too.
  engine::Tweens::KillTarget(itemGo);  // a walk in progress ends here
  engine::Tweens::Scale(itemGo->transform(), 0.0f, kShrinkSeconds)
      .SetDelay(kDieWait)
      .SetEase(engine::Ease::Linear)
      .OnComplete([this, id = spawnId] {
        if (id == spawnId) Clear();
      });
}

void EnemyBasisViewInfo::Clear() {
  // Empties the seat only if it still points to this slot, so another enemy's link is not cut.
  if (enemySeatInfo && enemySeatInfo->enemyBasisViewInfo == this)
    enemySeatInfo->enemyBasisViewInfo = nullptr;
  enemySeatInfo = nullptr;
  flashTime = 0;
  // Needs arts_ still filled, so that the sprites go back to the pool without a tint.
  ShowFlash();
  arts_.clear();
  if (engine::GameObject* go = itemGo) {
    itemGo = nullptr;
    go->transform().SetLocalScale({kScale, kScale, kScale});
    ObjectPool::Instance().Recycle(go, false);
  }
  animator = nullptr;
  imgHpProgress = nullptr;
  txtHp = nullptr;
  parAttack = nullptr;
  parCoin = nullptr;
  isAttack = false;
  // Flag and seat must be free before EnemySceneDie: it ends the world only when no seat is taken,
  // and moves the others into the gap.
  SetIsClear(true);
  EnemyMgr::Instance().EnemySceneDie();
}

// ---------------------------------------------------------------- display

void EnemyBasisViewInfo::RefreshUi() {
  // Hit points may be fractional: the label rounds up, so a living enemy never reads 0 (0.3 points
  // left showed "0").
  if (txtHp) {
    const double shown = m_curHp > 0 ? std::ceil(static_cast<double>(m_curHp)) : 0.0;
    txtHp->SetText(ToolMgr::Instance().ACNum(shown, false, 3));
  }
  // A slot with no maximum shows an empty bar instead of dividing by zero.
  if (imgHpProgress) imgHpProgress->SetFillAmount(hp > 0 ? m_curHp / hp : 0.0f);
}

}  // namespace pegstorm
