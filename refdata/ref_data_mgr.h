#pragma once
// Loads the game's reference tables at start-up (InitBasic, synchronous), in this order:
// shop, units, pinballmouthdata, eventsquaredata, pilldata, floordata, creactball, then
// offlineearnings (the time away between runs). The language,
// sign-in and task tables are never loaded.
//
//   RefDataMgr::Instance().InitBasic();
//   const RefFloorData* floor3 = RefFloorData::GetRef(3);
//
// ClearAll() empties every table (the row objects go); tests and benchmarks call it between
// runs, and SingletonRegistry::DestroyAll() runs it too once the manager exists.

#include <functional>
#include <vector>

#include "engine/routine/fwd.h"
#include "refdata/base_ref_data_mgr.h"

namespace pegstorm {

class RefDataMgr : public BaseRefDataMgr<RefDataMgr> {
 public:
  RefDataMgr();

  // The start-up load of every table the game reads.
  void InitBasic();

  // The framework's timed start-up variant (the game uses InitBasic): logs
  // "RefDataMgr Init Start!!!", runs the routines of `initRoutines` one after the other through
  // CoDelegator, each to its end, and logs "RefDataMgr Init End!!!".
  engine::Routine Init();
  // Makers of the routines Init runs, in order. Empty in this game.
  std::vector<std::function<engine::Routine()>> initRoutines;

  // Empties the tables of every row class (also the unloaded ones), forgets the row being read
  // and sets `pendings` back to 0.
  static void ClearAll();
};

}  // namespace pegstorm
