/*
 * Plays the board without input: each due Tick makes one decision, which tries a merge, a
 * purchase, an unlock and an advertisement in turn and stops at the first that acts. Actions are
 * counted where they are done, while launches, arrivals, worlds and deaths are counted by handlers
 * for messages received through Send. Money is measured as the difference between successive
 * MoneyChange balances, so Tick must record an opening balance first. Summary combines these
 * counters with two totals from the caller.
 */
#include "pinball/model/auto_buy.h"

#include <cmath>
#include <limits>

#include "ads/ad_manager.h"
#include "battle/battlefield_mgr.h"
#include "battle/player_mgr.h"
#include "engine/core/format.h"
#include "engine/core/time.h"
#include "framework/send.h"
#include "framework/tool_mgr.h"
#include "pinball/model/ad_mgr.h"
#include "pinball/model/currency_mgr.h"
#include "pinball/model/pinball_mgr.h"
#include "pinball/model/playet_attact_event_type.h"

namespace pegstorm {

namespace {

// The result always fits the four-element counters. A value outside 0 to 3 is counted under kind
// 0; a negative one becomes a huge size_t and ends there too.
std::size_t KindIndex(PlayetAttactEventType t) {
  auto i = static_cast<std::size_t>(t);
  return i < 4 ? i : 0;
}

// The first affordable unlock of the lowest price, in floors, slots, launchers, squares order.
struct CheapestUnlock {
  float price = std::numeric_limits<float>::infinity();
  void (*act)(void*) = nullptr;
  void* target = nullptr;
  void Offer(float p, void (*a)(void*), void* t) {
    // The strict comparison keeps the earlier element on a tie: offers of 500, 200 and 200 leave
    // the first 200 in place. Starting from infinity lets any finite price win, while a NaN or
    // infinite price is never picked.
    if (p < price) {
      price = p;
      act = a;
      target = t;
    }
  }
};

}  // namespace

AutoBuy::AutoBuy() {
  Send::RegisterMsg(SendType::CreactBall, BroadcastCallBack::Bind<&AutoBuy::OnCreactBall>(this));
  Send::RegisterMsg(SendType::CreactSkillBall,
                    BroadcastCallBack::Bind<&AutoBuy::OnCreactSkillBall>(this));
  Send::RegisterMsg(SendType::CreactBattleSkill,
                    BroadcastCallBack::Bind<&AutoBuy::OnCreactBattleSkill>(this));
  Send::RegisterMsg(SendType::MoneyChange, BroadcastCallBack::Bind<&AutoBuy::OnMoneyChange>(this));
  Send::RegisterMsg(SendType::SceneChange, BroadcastCallBack::Bind<&AutoBuy::OnSceneChange>(this));
  Send::RegisterMsg(SendType::PlayerDie, BroadcastCallBack::Bind<&AutoBuy::OnPlayerDie>(this));
}

// Every registration in the constructor needs its match here, since the callbacks are bound to
// this object and must not be called after it is gone.
AutoBuy::~AutoBuy() {
  Send::UnregisterMsg(SendType::CreactBall, BroadcastCallBack::Bind<&AutoBuy::OnCreactBall>(this));
  Send::UnregisterMsg(SendType::CreactSkillBall,
                      BroadcastCallBack::Bind<&AutoBuy::OnCreactSkillBall>(this));
  Send::UnregisterMsg(SendType::CreactBattleSkill,
                      BroadcastCallBack::Bind<&AutoBuy::OnCreactBattleSkill>(this));
  Send::UnregisterMsg(SendType::MoneyChange,
                      BroadcastCallBack::Bind<&AutoBuy::OnMoneyChange>(this));
  Send::UnregisterMsg(SendType::SceneChange,
                      BroadcastCallBack::Bind<&AutoBuy::OnSceneChange>(this));
  Send::UnregisterMsg(SendType::PlayerDie, BroadcastCallBack::Bind<&AutoBuy::OnPlayerDie>(this));
}

void AutoBuy::Tick() {
  if (!PinballMgr::Instance().pinballInfo) return;  // before start-up read the save
  // Taken before the first decision, so the money already held at the start is not counted as
  // earned. Calling Decide() without a Tick leaves primed_ false, and OnMoneyChange then counts
  // nothing.
  if (!primed_) {
    lastMoney_ = CurrencyMgr::Instance().Money();
    primed_ = true;
  }
  clock_ += engine::Time::DeltaTime();
  if (clock_ < kDecisionInterval) return;
  // Time beyond the interval is dropped, not carried over, so one long frame causes a single
  // decision instead of a burst.
  clock_ = 0;
  Decide();
}

bool AutoBuy::Decide() {
  if (!PinballMgr::Instance().pinballInfo) return false;
  // No action is taken while an advertisement plays. A null manager does not stop play; it only
  // leaves TryAds with nothing to do.
  if (AdManager* ads = AdManager::Instance(); ads && ads->IsPlayingAD) return false;
  return TryMerge() || TryBuyPill() || TryUnlock() || TryAds();
}

bool AutoBuy::TryMerge() {
  PinballInfo& board = *PinballMgr::Instance().pinballInfo;
  // The pointers are gathered afresh for each search, because levels and unlocked slots change
  // between decisions. Clearing keeps the vector's capacity for reuse.
  pillars_.clear();
  for (const auto& [fi, floor] : board.FloorInfoDic)
    for (const auto& [pi, slot] : floor->PillInfoDic)
      if (slot->IsUnlock() && slot->PillLevel() >= 1) pillars_.push_back(slot.get());
  // The lowest level held by two pillars: the later of its first two slots merges into the
  // earlier one.
  PillInfo* from = nullptr;
  PillInfo* to = nullptr;
  int best = std::numeric_limits<int>::max();
  for (std::size_t i = 0; i < pillars_.size(); ++i) {
    const int level = pillars_[i]->PillLevel();
    // Equal or higher levels are skipped, so the first pair of the lowest level stands. With
    // levels 3, 1, 2, 1, 1 the pair is the second and fourth slots: the second becomes level 2 and
    // the fourth is emptied.
    if (level >= best) continue;
    for (std::size_t j = i + 1; j < pillars_.size(); ++j) {
      if (pillars_[j]->PillLevel() != level) continue;
      to = pillars_[i];
      from = pillars_[j];
      best = level;
      break;
    }
  }
  if (!from) return false;
  const int level = to->PillLevel();
  from->SetPillLevel(0);
  to->SetPillLevel(level + 1);
  board.GetSparePill();
  ++stats_.merges;
  if (level + 1 > stats_.highestPillar) stats_.highestPillar = level + 1;
  return true;
}

bool AutoBuy::TryBuyPill() {
  PinballInfo& board = *PinballMgr::Instance().pinballInfo;
  if (!board.GetSparePill()) return false;
  // Written as a negated >= so that a NaN price or balance refuses the purchase.
  if (!(CurrencyMgr::Instance().Money() >= board.GetBuyPillMoney())) return false;
  // False takes the paid route; the advertisement reward in TryAds passes true.
  board.BuyPill(false);
  ++stats_.pillarsBought;
  // A bought pillar counts as level 1 here; higher levels are recorded by TryMerge.
  if (stats_.highestPillar < 1) stats_.highestPillar = 1;
  return true;
}

bool AutoBuy::TryUnlock() {
  PinballInfo& board = *PinballMgr::Instance().pinballInfo;
  const float money = CurrencyMgr::Instance().Money();
  CheapestUnlock pick;
  // the next floor to open (floors open in order)
  for (const auto& [index, floor] : board.FloorInfoDic) {
    // Only the first locked floor is considered. If it is too expensive the loop still ends, so a
    // later floor is never offered ahead of it.
    if (floor->IsUnlock()) continue;
    if (floor->IsEnoughMoneyUnlock())
      pick.Offer(
          floor->unlockMoney, [](void* f) { static_cast<FloorInfo*>(f)->UnlockFloor(false); },
          floor.get());
    break;
  }
  for (const auto& [index, floor] : board.FloorInfoDic) {
    if (!floor->IsUnlock()) continue;
    for (const auto& [pi, slot] : floor->PillInfoDic) {
      // Slots on locked floors were passed over above; here a slot must also be locked, open for
      // purchase and affordable.
      if (slot->IsUnlock() || !slot->IsUnlockBuy() || !slot->IsEnoughMoneyUnlock()) continue;
      pick.Offer(
          slot->GetUnlockMoney(), [](void* s) { static_cast<PillInfo*>(s)->PillUnlock(false); },
          slot.get());
    }
  }
  for (const auto& [index, mouth] : board.PinballMouthInfoDic) {
    if (mouth->IsUnlock() || !mouth->IsEnoughMoneyUnlock()) continue;
    pick.Offer(
        mouth->unlockMoney, [](void* m) { static_cast<PinballMouthInfo*>(m)->UnlockMouth(); },
        mouth.get());
  }
  for (const auto& [index, square] : board.EventSquareInfoDic) {
    if (square->IsUnlock() || !square->IsEnoughMoneyUnlock()) continue;
    pick.Offer(
        square->GetUnlockMoney(),
        [](void* s) { static_cast<EventSquareInfo*>(s)->UnlockEventSquare(); }, square.get());
    break;  // squares are bought in order
  }
  // Nothing on offer leaves act null. The price is checked again against the balance read at the
  // top, and the unlock runs only after all the loops, so the board does not change while it is
  // being searched.
  if (!pick.act || !(pick.price <= money)) return false;
  pick.act(pick.target);
  ++stats_.unlocks;
  return true;
}

bool AutoBuy::TryAds() {
  AdManager* ads = AdManager::Instance();
  if (!ads || !ads->IsRewardADReady()) return false;
  AdMgr& offers = AdMgr::Instance();
  PinballInfo& board = *PinballMgr::Instance().pinballInfo;
  // The same test by which AdMgr treats a flying offer as pending. GetAdMoney sets the timer back
  // to 0, which closes the offer.
  if (offers.adFlyTime >= AdMgr::AdFlyCd) {
    ++stats_.adsWatched;
    ads->ShowRewardAD(
        "FlyCoinAd", [] { AdMgr::Instance().GetAdMoney(); }, nullptr);
    return true;
  }
  // An empty slot is required before the advertisement is shown, as its reward is a pillar. The
  // callback looks the board up again when it runs.
  if (offers.isShowAdCreactPill && board.GetSparePill()) {
    ++stats_.adsWatched;
    ads->ShowRewardAD(
        "FreeBuyPill", [] { PinballMgr::Instance().pinballInfo->BuyPill(true); }, nullptr);
    return true;
  }
  if (offers.isShowAdUnlockFloor) {
    for (const auto& [index, floor] : board.FloorInfoDic) {
      if (floor->IsUnlock()) continue;
      // As with paid unlocks, only the first locked floor counts: if it has no advertisement
      // unlock, the search ends.
      if (!floor->IsShowAdUnlock()) break;
      // The callback holds a plain pointer, so the floor must still exist when the reward arrives.
      FloorInfo* f = floor.get();
      ++stats_.adsWatched;
      ads->ShowRewardAD(
          "AdUnlockFloor", [f] { f->UnlockFloor(true); }, nullptr);
      return true;
    }
  }
  return false;
}

void AutoBuy::OnCreactBall(SendPayload /*objs*/) {
  ++stats_.ballsLaunched;
}

void AutoBuy::OnCreactSkillBall(SendPayload objs) {
  // The kind is element 2 of this payload, but element 1 in CreactBattleSkill, where element 0 is
  // the attack value.
  ++stats_.squareExits[KindIndex(Send::Arg<PlayetAttactEventType>(objs, 2))];
}

void AutoBuy::OnCreactBattleSkill(SendPayload objs) {
  ++stats_.attackArrivals[KindIndex(Send::Arg<PlayetAttactEventType>(objs, 1))];
  stats_.attackValue += Send::Arg<int>(objs, 0);
}

void AutoBuy::OnMoneyChange(SendPayload objs) {
  const float money = Send::Arg<float>(objs, 0);
  if (!primed_) return;
  // Subtracted in double, so the totals do not add float rounding of their own. A balance going
  // 100, 130, 80 adds 30 to earned and 50 to spent; an unchanged balance adds nothing.
  const double delta = static_cast<double>(money) - static_cast<double>(lastMoney_);
  if (delta > 0) stats_.moneyEarned += delta;
  if (delta < 0) stats_.moneySpent -= delta;
  lastMoney_ = money;
}

void AutoBuy::OnSceneChange(SendPayload) {
  ++stats_.worldsCompleted;
}

void AutoBuy::OnPlayerDie(SendPayload) {
  ++stats_.heroDeaths;
}

std::string AutoBuy::Summary(std::int64_t pillarHits, std::int64_t enemiesBeaten) const {
  const BoardRunStats& s = stats_;
  std::string kinds, arrivals;
  for (std::size_t k = 0; k < 4; ++k) {
    auto name = EnumName(static_cast<PlayetAttactEventType>(k));
    kinds += engine::Format("{0}{1} {2}", k ? ", " : "", name, s.squareExits[k]);
    arrivals += engine::Format("{0}{1} {2}", k ? ", " : "", name, s.attackArrivals[k]);
  }
  std::string out;
  out += engine::Format("pegstorm: autobuy balls launched {0}, pillar hits {1}\n", s.ballsLaunched,
                        pillarHits);
  out += "pegstorm: autobuy square exits " + kinds + "\n";
  out += "pegstorm: autobuy attack balls arrived " + arrivals +
         engine::Format(" (value {0})\n", s.attackValue);
  // the money labels' own abbreviation: a balance near the float's limit has no integer value
  const ToolMgr& tool = ToolMgr::Instance();
  out += engine::Format("pegstorm: autobuy money earned {0}, spent {1}, left {2}\n",
                        tool.ACNum(s.moneyEarned, false, 3), tool.ACNum(s.moneySpent, false, 3),
                        tool.ACNum(CurrencyMgr::Instance().Money(), false, 3));
  out += engine::Format(
      "pegstorm: autobuy pillars bought {0}, merges {1} (highest level {2}), unlocks {3}, ads "
      "watched {4}\n",
      s.pillarsBought, s.merges, s.highestPillar, s.unlocks, s.adsWatched);
  // The hero may be absent, either because there is no PlayerMgr or because it holds no player;
  // the summary then prints level 0.
  const PlayerInfo* hero = PlayerMgr::Exists() ? PlayerMgr::Instance().playerInfo.get() : nullptr;
  out += engine::Format(
      "pegstorm: autobuy worlds completed {0} (now in world {1}), enemies beaten {2}, hero level "
      "{3}, deaths {4}\n",
      s.worldsCompleted, BattlefieldMgr::Instance().ArriveWorld(), enemiesBeaten,
      hero ? hero->PlayerLevel() : 0, s.heroDeaths);
  return out;
}

}  // namespace pegstorm
