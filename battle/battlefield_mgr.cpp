/*
 * Keeps the world counter and announces finished worlds. SetArriveWorld changes memory and save
 * together. NextScene reports the old world first, then raises the counter, then broadcasts, so
 * listeners already read the new value.
 */
#include "battle/battlefield_mgr.h"

#include <limits>

#include "ads/sdk_bundle.h"
#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "framework/local_save.h"
#include "framework/send.h"
#include "meta/stats_mgr.h"

namespace pegstorm {

void BattlefieldMgr::SetArriveWorld(int value) {
  m_ArriveWorld = value;
  LocalSave::SetInt(SaveArriveWorldName, value);
}

void BattlefieldMgr::Init() {
  m_ArriveWorld = LocalSave::GetInt(SaveArriveWorldName, 1);
  if (m_ArriveWorld < 1) {
    engine::Debug::LogWarning(engine::Format("{0}: stored {1} is below 1, read as 1",
                                             SaveArriveWorldName, m_ArriveWorld));
    // Repaired in memory only; the save changes with the next SetArriveWorld.
    m_ArriveWorld = 1;
  }
}

WorldType BattlefieldMgr::GetArriveWorldLevelToWorldType(int level) {
  // Adding the count before the second modulo lifts negative remainders: -1 gives 2. Level 0 gives
  // 0 and so kind 3, level 4 gives kind 1.
  const int r = ((level % BattlefietypeCount) + BattlefietypeCount) % BattlefietypeCount;
  return static_cast<WorldType>(r == 0 ? BattlefietypeCount : r);
}

void BattlefieldMgr::NextScene() {
  SDKBundle::TrackCustomEvent("AccomplishScene", {m_ArriveWorld});
  StatsMgr::Instance().OnWorldCleared();
  // The counter has no bound the game reaches; past the int range it stays on the last world.
  if (m_ArriveWorld < std::numeric_limits<int>::max()) SetArriveWorld(m_ArriveWorld + 1);
  Send::SendMsg(SendType::SceneChange, m_ArriveWorld);
}

}  // namespace pegstorm
