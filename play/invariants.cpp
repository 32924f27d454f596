/*
 * Looks for contradictions in the running game's state and appends a sentence for each to the
 * caller's list, repairing nothing. Each check returns early while the manager it reads does not
 * exist, so it can be called before the board or the battle is built. The checks do not depend on
 * each other's order. CheckFrontEnemy alone remembers something between calls, so how often it
 * runs matters.
 */
#include "play/invariants.h"

#include <cmath>

#include "battle/enemy_basis_view_info.h"
#include "battle/enemy_mgr.h"
#include "battle/enemy_seat_info.h"
#include "battle/player_info.h"
#include "battle/player_mgr.h"
#include "engine/core/format.h"
#include "engine/scene/game_object.h"
#include "engine/store/store.h"
#include "engine/ui/rich_text.h"
#include "pinball/model/currency_mgr.h"
#include "pinball/model/floor_info.h"
#include "pinball/model/pill_info.h"
#include "pinball/model/pinball_info.h"
#include "pinball/model/pinball_mgr.h"
#include "pinball/view/floor_view.h"
#include "pinball/view/pill_view.h"
#include "pinball/view/piller_view_info.h"
#include "pinball/view/pinball_view.h"
#include "pinball/view/pinball_view_mgr.h"
#include "tutorial/tutorial_mgr.h"

namespace pegstorm {

void CheckMoney(std::vector<std::string>& problems) {
  if (!CurrencyMgr::Exists()) return;
  const float money = CurrencyMgr::Instance().Money();
  // NaN is not below zero, so the finite test is what catches it.
  if (!std::isfinite(money) || money < 0)
    problems.push_back(engine::Format("the money is {0}", money));
  const engine::Store& store = engine::Store::Active();
  // The comparison is exact, which holds because both sides are floats. A save without the key is
  // no problem.
  if (store.HasKey(CurrencyMgr::MoneyName) && store.GetFloat(CurrencyMgr::MoneyName) != money)
    problems.push_back(engine::Format("the save holds money {0} while the game has {1}",
                                      store.GetFloat(CurrencyMgr::MoneyName), money));
}

// Goes from each view to the model with the same index and compares addresses, not values: two
// slots of equal level would look alike while bound the wrong way round.
void CheckSlotLinks(std::vector<std::string>& problems) {
  if (!PinballMgr::Exists() || !PinballMgr::Instance().pinballInfo || !PinballViewMgr::Exists())
    return;
  PinballInfo& board = *PinballMgr::Instance().pinballInfo;
  const auto& view = PinballViewMgr::Instance().pinballView;
  if (!view) return;
  for (const auto& [index, floorView] : view->FloorViewDic) {
    auto* floor = board.FloorInfoDic.Find(index);
    if (!floor || floorView->FloorInfo != floor->get()) {
      problems.push_back(engine::Format("floor view {0} is not bound to floor {0}", index));
      // The slots below are looked up through this floor, which may be null here.
      continue;
    }
    for (const auto& [slotIndex, slotView] : floorView->PillViewDic) {
      auto* slot = (*floor)->PillInfoDic.Find(slotIndex);
      const std::string where = engine::Format("slot {0} of floor {1}", slotIndex, index);
      if (!slot || slotView->pillInfo != slot->get()) {
        problems.push_back(where + ": the view is not bound to its slot");
        continue;
      }
      const PillInfo& model = **slot;
      if (model.PillLevel() < 0) problems.push_back(where + ": a negative pillar level");
      // The level needs both locks open: an unlocked slot on a locked floor is still a closed
      // slot.
      if (model.PillLevel() > 0 && (!model.IsUnlock() || !(*floor)->IsUnlock()))
        problems.push_back(engine::Format("{0}: a pillar of level {1} stands in a closed slot",
                                          where, model.PillLevel()));
      const PillerViewInfo* pillar = slotView->pillerViewInfo.get();
      // A slot may lack a pillar view only while its level is 0, and without one there is nothing
      // further to compare.
      if (!pillar) {
        if (model.PillLevel() > 0) problems.push_back(where + ": a level and no pillar view");
        continue;
      }
      if (pillar->pillInfo != &model) problems.push_back(where + ": the pillar names another slot");
      // A pillar without an ItemGo counts as hidden, so it is reported only when the level is
      // above 0.
      const bool shown = pillar->ItemGo && pillar->ItemGo->activeSelf();
      if (shown != (model.PillLevel() > 0))
        problems.push_back(engine::Format("{0}: level {1} but the pillar is {2}", where,
                                          model.PillLevel(), shown ? "shown" : "hidden"));
      // The label is checked only while the pillar shows, so a hidden one may keep old text.
      if (shown && pillar->txtLevel &&
          pillar->txtLevel->text() != engine::Format("{0}", model.PillLevel()))
        problems.push_back(engine::Format("{0}: level {1} but the pillar reads \"{2}\"", where,
                                          model.PillLevel(), pillar->txtLevel->text()));
    }
  }
}

void CheckHero(std::vector<std::string>& problems) {
  if (!PlayerMgr::Exists() || !PlayerMgr::Instance().playerInfo) return;
  const PlayerInfo& hero = *PlayerMgr::Instance().playerInfo;
  if (hero.WeaponsList().size() > PlayerInfo::kMaxStock)
    problems.push_back(engine::Format("the hero holds {0} daggers", hero.WeaponsList().size()));
  if (hero.BombList().size() > PlayerInfo::kMaxStock)
    problems.push_back(engine::Format("the hero holds {0} bombs", hero.BombList().size()));
  const float hp = hero.CurrentHp();
  // Written as a negated range so that NaN, which fails both comparisons, is reported too. With hp
  // 50, both 0 and 50 pass and 51 does not.
  if (!(hp >= 0 && hp <= hero.hp))
    problems.push_back(engine::Format("the hero has {0} of {1} hit points", hp, hero.hp));
}

void CheckTutorial(std::vector<std::string>& problems) {
  if (!TutorialMgr::Exists()) return;
  const int step = TutorialMgr::Instance().TutorialProgress();
  if (step < 1 || step > 16) problems.push_back(engine::Format("tutorial step {0}", step));
}

// The battle's checks.
void CheckSeats(std::vector<std::string>& problems) {
  // Seat and enemy point at each other, and each direction needs its own pass. If seats 1 and 2
  // both name one enemy, it can name only one of them back, and the first loop reports the other
  // seat. If two enemies claim seat 3, the second loop reports the one that the seat does not
  // name. In the messages, seat 0 stands for no seat at all.
  if (!EnemyMgr::Exists()) return;
  EnemyMgr& em = EnemyMgr::Instance();
  for (const auto& [index, seat] : em.enemySeatDic) {
    EnemyBasisViewInfo* e = seat->enemyBasisViewInfo;
    if (!e) continue;
    if (e->IsClear())
      problems.push_back(
          engine::Format("seat {0} holds a free enemy slot {1}", index, e->enemyindex));
    else if (e->enemySeatInfo != seat.get())
      problems.push_back(engine::Format("seat {0} holds enemy {1}, which stands on seat {2}", index,
                                        e->enemyindex,
                                        e->enemySeatInfo ? e->enemySeatInfo->seatindex : 0));
  }
  for (const auto& [index, e] : em.enemyDic) {
    if (e->IsClear()) continue;
    EnemySeatInfo* seat = e->enemySeatInfo;
    if (!seat || seat->enemyBasisViewInfo != e.get())
      problems.push_back(engine::Format("enemy {0} is on seat {1}, which does not name it", index,
                                        seat ? seat->seatindex : 0));
  }
}

// Damage on its way arrives within a few seconds: a front enemy that stays counted as beaten
// (hideHp <= 0) with hit points left from one check to the next, a game-minute apart, waits for
// nothing, and its world could never end.
void CheckFrontEnemy(std::vector<std::string>& problems) {
  if (!EnemyMgr::Exists()) return;
  // The suspicious enemy of the previous call. A report takes two calls in a row, so the minute
  // named in the message rests on how far apart the caller spaces them.
  static unsigned lastSpawn = 0;
  static float lastHp = 0;
  EnemyMgr& em = EnemyMgr::Instance();
  auto seat = em.enemySeatDic.find(1);
  // A missing seat 1 gives a null enemy, treated like an empty seat.
  EnemyBasisViewInfo* e =
      seat != em.enemySeatDic.end() ? seat->second->enemyBasisViewInfo : nullptr;
  if (!e || e->IsClear() || !e->isAttack || !(e->hideHp <= 0 && e->curHp() > 0)) {
    // One look without the suspicious state starts the wait afresh. The hit points need no reset,
    // because a report requires the spawn to match as well.
    lastSpawn = 0;
    return;
  }
  // Spawn 7 with hideHp 0 and 12 hit points is only remembered at first. Still at 12 on the next
  // call, it is reported; down to 8, damage is still landing, so 8 is stored and the wait begins
  // again.
  if (lastSpawn == e->spawnId && lastHp == e->curHp())
    problems.push_back(engine::Format(
        "the front enemy (spawn {0}) has had hideHp {1} with {2} hit points left for a minute",
        e->spawnId, e->hideHp, e->curHp()));
  lastSpawn = e->spawnId;
  lastHp = e->curHp();
}

}  // namespace pegstorm
