/*
 * Keeps the hero's numbers in step with the save: the constructor loads and bounds them, and the
 * setters store each new value at once. Heart, Hit, UpLevel and GetItemInfo change the state
 * through those setters or StoreStock and have the view show hits, heals and revivals. Die sets
 * the dead flag and Revival clears it, and each sends its message last. Maximum hit points depend
 * on the level, so SetBasisData has to run after a level change and before hit points are filled
 * or bounded.
 */
#include "battle/player_info.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "battle/player_mgr.h"
#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "framework/local_save.h"
#include "framework/send.h"
#include "framework/tool_mgr.h"
#include "meta/stats_mgr.h"

namespace pegstorm {

namespace {

IPlayerView& View() {
  return PlayerMgr::Instance().View();
}

// Beyond the float range: held at the largest finite value (a save never holds infinity).
float Finite(float v) {
  if (std::isinf(v))
    return v > 0 ? std::numeric_limits<float>::max() : std::numeric_limits<float>::lowest();
  return v;
}

template <typename T>
void CapStock(std::vector<T>& stock, const char* key) {
  if (static_cast<int>(stock.size()) > PlayerInfo::kMaxStock) {
    engine::Debug::LogWarning(engine::Format(
        "{0}: {1} stored, cut to {2}", key, static_cast<int>(stock.size()), PlayerInfo::kMaxStock));
    // New weapons are appended and thrown from the front, so the cut keeps the oldest 99. The save
    // itself is rewritten only by the next StoreStock.
    stock.resize(PlayerInfo::kMaxStock);
  }
}

}  // namespace

PlayerInfo::PlayerInfo() {
  m_PlayerLevel = LocalSave::GetInt(SavePlayerLevelName, 1);
  if (m_PlayerLevel < 1) {
    engine::Debug::LogWarning(engine::Format("{0}: stored {1} is below 1, read as 1",
                                             SavePlayerLevelName, m_PlayerLevel));
    m_PlayerLevel = 1;
  }
  m_PlayerExp = LocalSave::GetFloat(SavePlayerExpName, 0);
  // Negated so that NaN, which fails the comparison, is caught as well.
  if (!(m_PlayerExp >= 0)) {
    engine::Debug::LogWarning(engine::Format("{0}: stored {1} is negative, read as 0",
                                             SavePlayerExpName,
                                             engine::FormatGeneral(m_PlayerExp)));
    m_PlayerExp = 0;
  }
  m_PlayerIsDie = LocalSave::GetBool(SavePlayerDieStateName, false);
  m_BombList = LocalSave::GetList<BombInfo>(SavePlayerBombName);
  m_WeaponsList = LocalSave::GetList<SwordInfo>(SavePlayerWeaponsName);
  stockText_.reserve(16 + 16 * kMaxStock);  // a full stock's text fits
  CapStock(m_BombList, SavePlayerBombName);
  CapStock(m_WeaponsList, SavePlayerWeaponsName);
  // Needs the level read above and sets hp, which serves next as the default and the upper bound
  // of the stored hit points.
  SetBasisData();
  m_CurrentHp = LocalSave::GetFloat(SavePlayerHpName, hp);
  if (!(m_CurrentHp >= 0 && m_CurrentHp <= hp)) {
    // NaN is replaced before the clamp, which would let it through, and becomes full hit points.
    // At level 2 a stored 350 becomes 200 and -5 becomes 0.
    const float fixed = std::clamp(std::isnan(m_CurrentHp) ? hp : m_CurrentHp, 0.0f, hp);
    engine::Debug::LogWarning(engine::Format("{0}: stored {1} is outside 0 ... {2}, read as {3}",
                                             SavePlayerHpName, engine::FormatGeneral(m_CurrentHp),
                                             engine::FormatGeneral(hp),
                                             engine::FormatGeneral(fixed)));
    m_CurrentHp = fixed;
  }
}

void PlayerInfo::SetPlayerLevel(int value) {
  m_PlayerLevel = value;
  LocalSave::SetInt(SavePlayerLevelName, value);
}

void PlayerInfo::SetPlayerExp(float value) {
  if (std::isnan(value)) {
    engine::Debug::LogError("SavePlayerExpName: NaN refused, the experience is kept");
    return;
  }
  m_PlayerExp = Finite(value);
  LocalSave::SetFloat(SavePlayerExpName, m_PlayerExp);
}

void PlayerInfo::SetCurrentHp(float value) {
  if (std::isnan(value)) {
    engine::Debug::LogError("SavePlayerHp: NaN refused, the hit points are kept");
    return;
  }
  m_CurrentHp = Finite(value);
  LocalSave::SetFloat(SavePlayerHpName, m_CurrentHp);
}

void PlayerInfo::SetPlayerIsDie(bool value) {
  m_PlayerIsDie = value;
  LocalSave::SetBool(SavePlayerDieStateName, value);
}

void PlayerInfo::SetBasisData() {
  const int L = m_PlayerLevel;
  hp = static_cast<float>(L) * 100.0f;
  // Integer division: levels 1 to 9 throw one weapon, level 10 two, level 90 and above ten.
  attackCount = std::clamp(L / 10 + 1, 1, 10);
  // Level 1 gives 3.0, held at 2.5; the interval shrinks only after level 11, is 2.0 at level 21
  // and stays at 1.5 from level 31.
  attcakSpeed = std::clamp(3.0f - 0.05f * static_cast<float>(L - 1), 1.5f, 2.5f);
}

void PlayerInfo::UpLevel() {
  // One more level would overflow the int, so nothing happens here, not even the refill.
  if (m_PlayerLevel == std::numeric_limits<int>::max()) return;
  SetPlayerLevel(m_PlayerLevel + 1);
  SetBasisData();
  SetCurrentHp(hp);
  // A level-up of a dead hero brings it back: as a revival, so that the board's squares (which
  // turn into healing squares while the hero is dead) and the hero's pose follow.
  if (m_PlayerIsDie) {
    Revival();
    View().PlayEffect(PlayerEffect::Resurrection);
  }
}

void PlayerInfo::ShowStateText(float value, bool gain) const {
  // The offset is drawn even without a view, so the random sequence does not depend on one.
  ToolMgr& tool = ToolMgr::Instance();
  const float x = tool.Range(-0.5f, 0.5f);
  const float y = tool.Range(0.0f, 1.0f);
  View().ShowStateText(value, gain, engine::Vector3{x, y, -0.5f});
}

void PlayerInfo::Heart(float hit) {
  // A dead hero stays dead until it is full: at level 1, two heals of 60 give 60, then 100 after
  // the clamp, and the second one revives. The text shows the whole heal, not just the part that
  // fitted.
  SetCurrentHp(std::clamp(m_CurrentHp + hit, 0.0f, hp));
  if (m_PlayerIsDie && m_CurrentHp >= hp) {
    Revival();
    View().PlayEffect(PlayerEffect::Resurrection);
  } else {
    View().PlayEffect(PlayerEffect::Heart);
  }
  ShowStateText(hit, true);
}

// Leaves the hit points alone: Heart and UpLevel have already filled them when they call this.
void PlayerInfo::Revival() {
  SetPlayerIsDie(false);
  View().PlayerAnimatorRevival();
  Send::SendMsg(SendType::PlayerRevival);
}

void PlayerInfo::Hit(float hit) {
  SetCurrentHp(std::clamp(m_CurrentHp - hit, 0.0f, hp));
  if (m_CurrentHp <= 0) Die();
  ShowStateText(hit, false);
}

void PlayerInfo::Die() {
  // Hit comes here for each blow that leaves 0 hit points, so this check keeps the death count,
  // the animation and the message to one per death.
  if (m_PlayerIsDie) return;
  SetPlayerIsDie(true);
  StatsMgr::Instance().OnDeath();
  SetCurrentHp(0);
  View().PlayerAnimatorDie();
  Send::SendMsg(SendType::PlayerDie);
}

// The list encoding of LocalSave::SetList ({"target":[{"level":3},...]}, the JSON library's
// compact text), written into one buffer kept for the run: a throw stores its stock without a
// heap allocation, where the JSON library builds a tree of nodes and a new string every time.
template <typename T>
void PlayerInfo::StoreStock(const char* key, const std::vector<T>& stock) {
  std::string& text = stockText_;
  text.assign("{\"target\":[");
  char digits[16];
  for (std::size_t i = 0; i < stock.size(); ++i) {
    if (i) text.push_back(',');
    text.append("{\"level\":");
    // Sixteen characters hold an int with its sign. to_chars writes no terminator, so the length
    // comes from r.ptr.
    const auto r = std::to_chars(digits, digits + sizeof digits, stock[i].level);
    text.append(digits, r.ptr);
    text.push_back('}');
  }
  text.append("]}");
  LocalSave::SetString(key, text);
}

const BombInfo* PlayerInfo::AttackBomb() const {
  return m_BombList.empty() ? nullptr : &m_BombList.front();
}
const SwordInfo* PlayerInfo::AttackSword() const {
  return m_WeaponsList.empty() ? nullptr : &m_WeaponsList.front();
}

void PlayerInfo::RemBomb(const BombInfo* info) {
  // The address becomes an index, so it has to point into the list itself; a copy's address or
  // nullptr changes nothing. Erasing moves later entries down, so the caller must read what it
  // needs from info beforehand.
  if (info < m_BombList.data() || info >= m_BombList.data() + m_BombList.size()) return;
  m_BombList.erase(m_BombList.begin() + (info - m_BombList.data()));
  StoreStock(SavePlayerBombName, m_BombList);
}

void PlayerInfo::RemWeaper(const SwordInfo* info) {
  if (info < m_WeaponsList.data() || info >= m_WeaponsList.data() + m_WeaponsList.size()) return;
  m_WeaponsList.erase(m_WeaponsList.begin() + (info - m_WeaponsList.data()));
  StoreStock(SavePlayerWeaponsName, m_WeaponsList);
}

void PlayerInfo::GetItemInfo(int level, PlayetAttactEventType type) {
  switch (type) {
    case PlayetAttactEventType::Sword:
      if (static_cast<int>(m_WeaponsList.size()) < kMaxStock) {
        m_WeaponsList.emplace_back(level);
        StoreStock(SavePlayerWeaponsName, m_WeaponsList);
      }
      break;
    case PlayetAttactEventType::Bomb:
      if (static_cast<int>(m_BombList.size()) < kMaxStock) {
        m_BombList.emplace_back(level);
        StoreStock(SavePlayerBombName, m_BombList);
      }
      break;
    case PlayetAttactEventType::Heart:
    case PlayetAttactEventType::Resurrection:
      // Both kinds heal by `level` points, so a Resurrection ball also revives only when it fills
      // the hero up.
      Heart(static_cast<float>(level));
      break;
    default:
      break;
  }
}

float PlayerInfo::GetUpLevelNeedExp() const {
  const float L = static_cast<float>(m_PlayerLevel);
  // Level 3 gives 8 x 15 = 120. From level 119 the product passes the float range and is infinite,
  // a need that experience set through SetPlayerExp, held finite, never reaches.
  const float need = std::pow(2.0f, L) * (5.0f * L);
  return std::isnan(need) ? std::numeric_limits<float>::infinity() : need;
}

float PlayerInfo::GetUpLevelNeedExpPercentage() const {
  const float need = GetUpLevelNeedExp();
  if (!(need > 0)) return 0;
  return m_PlayerExp / need;
}

}  // namespace pegstorm
