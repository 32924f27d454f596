/*
 * Fills and empties the static row tables that GetRef searches. InitBasic loads eight of them in
 * one synchronous pass, so it must run before the first lookup. Init is a separate coroutine that
 * only works through initRoutines and loads no table by itself. ClearAll needs no instance, which
 * lets the constructor register it as a plain reset hook.
 */
#include "refdata/ref_data_mgr.h"

#include "engine/core/debug.h"
#include "engine/routine/routine.h"
#include "framework/co_delegator.h"
#include "refdata/ref_creact_ball.h"
#include "refdata/ref_event_square_data.h"
#include "refdata/ref_floor_data.h"
#include "refdata/ref_language.h"
#include "refdata/ref_offline_earnings.h"
#include "refdata/ref_pill_data.h"
#include "refdata/ref_pinball_mouth_data.h"
#include "refdata/ref_shop.h"
#include "refdata/ref_sign.h"
#include "refdata/ref_task.h"
#include "refdata/ref_units.h"

namespace pegstorm {

RefDataMgr::RefDataMgr() {
  // The tables are static, so they outlive the manager; a reset of all singletons must empty
  // them too, or the next world in the same process would see this one's rows.
  SingletonRegistry::AddReset(&RefDataMgr::ClearAll);
}

void RefDataMgr::InitBasic() {
  LoadGeneric(RefShop::cacheMap);
  LoadGeneric(RefUnits::cacheMap);
  LoadGeneric(RefPinballMouthData::cacheMap);
  LoadGeneric(RefEventSquareData::cacheMap);
  LoadGeneric(RefPillData::cacheMap);
  LoadGeneric(RefFloorData::cacheMap);
  LoadGeneric(RefCreactBall::cacheMap);
  LoadGeneric(RefOfflineEarnings::cacheMap);
}

engine::Routine RefDataMgr::Init() {
  engine::Debug::Log("RefDataMgr Init Start!!!");
  for (const auto& make : initRoutines) {
    if (!make) continue;
    // make() is called only when its turn comes, so a later routine does not exist until the one
    // before it has ended. The loop stays inside initRoutines across frames, so the vector must
    // not change while Init is suspended.
    const engine::RoutineHandle h = CoDelegator::Instance()->StartRoutine(make());
    while (engine::Routines::IsRunning(h)) co_await engine::NextFrame{};
  }
  engine::Debug::Log("RefDataMgr Init End!!!");
}

// The tables own their rows through unique_ptr, so a pointer obtained from GetRef dangles after
// this call.
void RefDataMgr::ClearAll() {
  RefShop::cacheMap.Clear();
  RefUnits::cacheMap.Clear();
  RefPinballMouthData::cacheMap.Clear();
  RefEventSquareData::cacheMap.Clear();
  RefPillData::cacheMap.Clear();
  RefFloorData::cacheMap.Clear();
  RefCreactBall::cacheMap.Clear();
  RefOfflineEarnings::cacheMap.Clear();
  RefLanguage::cacheMap.Clear();
  RefSign::cacheMap.Clear();
  RefTask::cacheMap.Clear();
  RefBase::ClearData();
  pendings = 0;
}

}  // namespace pegstorm
