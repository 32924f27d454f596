#pragma once
// EnemyBasisViewInfo: one of the three reusable enemy slots. It holds an enemy's numbers and its
// scene object: it makes the enemy at the world's spawn point, gives it hit points and attack
// from the world and its place in the wave, walks it to its seat (1 unit/s), attacks the hero
// every 2 s from the front seat, takes hits, and when killed pays money and experience, waits
// 2 s, shrinks for 1 s and frees itself. Every change is stored at once under
// "Enemy_{0}_..." (the slot's number), so a running wave survives a restart.
//
// States: Clear (free, no object) -> Walking (isAttack false) -> Standing (isAttack true; fights
// on seat 1) -> Dying (curHp 0) -> Clear. Hits on a dead enemy or a free slot are ignored.
//
// Stored values an edited save can hold out of range are read back with a logged warning: a kind
// outside 1 ... 8 as 1, a seat outside 1 ... 3 or already taken as the first free seat, hit
// points below 0 as a cleared slot and above the maximum as the maximum.

#include <string>
#include <vector>

#include "battle/enemy_type.h"
#include "battle/fwd.h"
#include "engine/core/math.h"
#include "engine/scene/fwd.h"
#include "engine/tween/tween.h"

namespace engine {
class Animator;
class Image;
class Text;
class ParticleSystem;
class SpriteRenderer;
}  // namespace engine

namespace pegstorm {

class EnemyBasisViewInfo {
 public:
  static constexpr float BasisHp = 10.0f;
  static constexpr float BasisAttack = 1.0f;
  static constexpr float BasisAttackSpeed = 2.0f;
  static constexpr float kWalkSpeed = 1.0f;        // units per second to the seat
  static constexpr float kProjectileSpeed = 4.0f;  // units per second to the hero
  static constexpr float kProjectileDelay = 0.2f;
  static constexpr float kDieWait = 2.0f;
  static constexpr float kShrinkSeconds = 1.0f;
  static constexpr float kScale = 0.75f;        // the enemies' own scale, restored on Clear
  static constexpr float kFlashSeconds = 0.1f;  // a struck enemy flashes white, fading back

  engine::GameObject* itemGo = nullptr;
  engine::Animator* animator = nullptr;
  EnemyType enemyType = EnemyType::Bat;
  EnemySeatInfo* enemySeatInfo = nullptr;
  engine::ParticleSystem* parAttack = nullptr;  // EnemyControl.parHit
  engine::Image* imgHpProgress = nullptr;       // "Life/Image/Image (1)"
  engine::Text* txtHp = nullptr;                // "Life/Expand_coin"
  engine::ParticleSystem* parCoin = nullptr;    // "Gold coin"
  int enemyindex = 1;
  float hp = 0;
  float m_curHp = 0;
  float attack = 0;
  float attackSpeed = BasisAttackSpeed;
  float getMoney = 0;
  float getExp = 0;
  float hideHp = 0;  // hit points less the damage already on its way
  bool m_IsClear = true;
  bool isAttack = false;
  float attackTime = 0;
  // Seconds of the hit flash left (the look only: nothing stored, nothing counted on it).
  float flashTime = 0;
  // Counts the enemies this slot has held, so a late callback can tell its own enemy from a
  // later one in the same slot.
  unsigned spawnId = 0;

  // Restores the slot from its keys (the manager's seats exist already).
  explicit EnemyBasisViewInfo(int index);

  float curHp() const { return m_curHp; }
  void SetCurHp(float value);  // stored
  bool IsClear() const { return m_IsClear; }
  void SetIsClear(bool value);  // stored

  // A new enemy of `type` on `seatInfo`: made at the spawn point, walking to the seat.
  void SetData(EnemyType type, EnemySeatInfo* seatInfo);
  // Moves up to `seatInfo` (stored) and walks there.
  void SetNewSeat(EnemySeatInfo* seatInfo);
  // Per frame, clear or not: the attack clock (frame time without the speed boost) and the hit
  // flash's fade.
  void Updata();
  void Hit(float hit);

  void Die();
  void Clear();
  void Attack();
  void CreactObj();
  void SetEnemyData();
  void MoveToTargetAnimation();
  // Ends a walk at once (arrival included); nothing when not walking.
  void FinishWalk();
  void RefreshUi();
  void InitControl();
  // The hit flash now: 1 as the hit lands, down to 0 over kFlashSeconds.
  float Flash() const { return flashTime > 0 ? flashTime / kFlashSeconds : 0.0f; }

  // Save key "Enemy_{0}_<suffix>" of this slot.
  std::string Key(const char* suffix) const;

 private:
  void OnArrive();
  void ShowFlash();
  engine::Tween walk_;
  // The drawings of the enemy's poses, which the flash whitens.
  std::vector<engine::SpriteRenderer*> arts_;
  // The slot's keys, made once (a hit or a spawn allocates nothing).
  std::string keyCurHp_, keyIsClear_, keyType_, keySeat_, keyWorld_, keyEvent_;
};

}  // namespace pegstorm
