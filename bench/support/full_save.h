#pragma once
// Every key of a board played to the end, written into the active store: all floors, slots,
// launchers and squares unlocked, a pillar in every slot, every upgrade at its maximum, the
// tutorial finished and money to spare. Load the tables first (RefDataMgr::InitBasic).

#include "engine/core/format.h"
#include "engine/store/store.h"
#include "refdata/ref_floor_data.h"
#include "refdata/ref_pill_data.h"

namespace bench {

inline void WriteFullSave() {
  using namespace pegstorm;
  engine::Store& s = engine::Store::Active();
  for (const auto& [k, f] : RefFloorData::cacheMap) {
    s.SetInt(engine::Format("SaveUnlockFloor_{0}", f->Index), 1);
    s.SetInt(engine::Format("FlooorEvent{0}", f->Index), 0);
  }
  for (const auto& [k, p] : RefPillData::cacheMap) {
    s.SetInt(engine::Format("SavePillUnloc_{0}_{1}", p->FloorId, p->PillId), 1);
    s.SetInt(engine::Format("SavePillLevel_{0}_{1}", p->FloorId, p->PillId), 1 + p->Index % 7);
  }
  for (int m = 1; m <= 3; ++m) s.SetInt(engine::Format("{0}_SaveMouthUnlockName", m), 1);
  for (int e = 1; e <= 6; ++e) s.SetInt(engine::Format("SaveEventSquareUnlock_{0}", e), 1);
  s.SetInt("SaveUpCreactBallSpeedCount", 20);
  s.SetInt("SaveUpBallPowerCount", 50);
  s.SetInt("SaveUpBallToPillPower", 50);
  s.SetInt("SaveUpEventSquareCount", 50);
  s.SetInt("SaveBuyExtraBall", 21);
  s.SetInt("BuyPollCount", 60);
  s.SetInt("SaveBuyPillCount", 20);
  s.SetInt("OneArriveLevel", 12);
  s.SetInt("TutorialProgressName", 16);
  s.SetFloat("Money", 1e6f);
}

}  // namespace bench
