#pragma once
// PlayerInfo: the hero's model. Level, experience, hit points, the dead flag and two stocks of
// weapons (daggers, bombs), every change stored at once; maximum hit points, weapons per volley
// and seconds between volleys derived from the level.
//
//   PlayerInfo& hero = *PlayerMgr::Instance().playerInfo;
//   hero.GetItemInfo(12, PlayetAttactEventType::Bomb);   // an attack ball: a bomb of level 12
//   hero.Hit(30);                                       // 0 hit points: Die, PlayerDie
//   hero.Heart(100);                                    // full while dead: Revival, PlayerRevival
//
// Stored: "SavePlayerLevelName" (1), "SavePlayerExpName" (0), "SavePlayerHp" (the maximum),
// "SavePlayerDieState" (false), "SavePlayerWeapons" and "SavePlayerBomb" (lists of {"level": n}).
// Values an edited save can hold out of range are read back into range with a warning: a level
// below 1 as 1, negative experience as 0, hit points into 0 ... maximum, stocks past 99 cut to 99.
// Main thread only.

#include <string>
#include <vector>

#include "battle/bomb_info.h"
#include "battle/sword_info.h"
#include "pinball/model/playet_attact_event_type.h"

namespace pegstorm {

class IPlayerView;

class PlayerInfo {
 public:
  static constexpr const char* SavePlayerLevelName = "SavePlayerLevelName";
  static constexpr const char* SavePlayerExpName = "SavePlayerExpName";
  static constexpr const char* SavePlayerWeaponsName = "SavePlayerWeapons";
  static constexpr const char* SavePlayerBombName = "SavePlayerBomb";
  static constexpr const char* SavePlayerHpName = "SavePlayerHp";
  static constexpr const char* SavePlayerDieStateName = "SavePlayerDieState";
  static constexpr int kMaxStock = 99;  // a stock never holds more

  float hp = 0;           // maximum hit points: level x 100
  int attackCount = 1;    // weapons per volley: level / 10 + 1, 1 ... 10
  float attcakSpeed = 0;  // seconds between volleys: 3 - 0.05 (level - 1), 1.5 ... 2.5

  // Loads the stored state.
  PlayerInfo();

  int PlayerLevel() const { return m_PlayerLevel; }
  void SetPlayerLevel(int value);
  float PlayerExp() const { return m_PlayerExp; }
  void SetPlayerExp(float value);  // NaN refused; beyond the float range held at the largest
  const std::vector<SwordInfo>& WeaponsList() const { return m_WeaponsList; }
  const std::vector<BombInfo>& BombList() const { return m_BombList; }
  float CurrentHp() const { return m_CurrentHp; }
  void SetCurrentHp(float value);  // NaN refused
  bool PlayerIsDie() const { return m_PlayerIsDie; }
  void SetPlayerIsDie(bool value);

  void SetBasisData();
  void UpLevel();
  void Heart(float hit);
  void Revival();
  void Hit(float hit);
  void Die();

  // The oldest bomb / dagger, or nullptr; not removed.
  const BombInfo* AttackBomb() const;
  const SwordInfo* AttackSword() const;
  // Removes that weapon (a pointer from AttackBomb / AttackSword) and stores the stock.
  void RemBomb(const BombInfo* info);
  void RemWeaper(const SwordInfo* info);

  // One attack ball taken in: a dagger or bomb of `level` (dropped at a full stock), or healing.
  void GetItemInfo(int level, PlayetAttactEventType type);

  // 2 ^ level x 5 level: 10, 40, 120, 320, 800 ... (+infinity past the float range).
  float GetUpLevelNeedExp() const;
  // Experience / the need; 0 when the need is not a positive number.
  float GetUpLevelNeedExpPercentage() const;

 private:
  void ShowStateText(float value, bool gain) const;
  template <typename T>
  void StoreStock(const char* key, const std::vector<T>& stock);

  int m_PlayerLevel = 1;
  float m_PlayerExp = 0;
  std::vector<SwordInfo> m_WeaponsList;
  std::vector<BombInfo> m_BombList;
  float m_CurrentHp = 0;
  bool m_PlayerIsDie = false;
  std::string stockText_;  // the stored text of a stock, reused
};

}  // namespace pegstorm
