#pragma once
// AutoBuy: the autoplayer for headless runs, the balance report and the kill loop. It plays as a
// person does: through the pointer, on what the screens show. Every gesture is a pointer sample a
// frame into the event system (presses on the interface through its camera, on the board's panels
// and pillars through the board camera); nothing calls a purchase or a handler directly, so a
// hidden panel cannot be pressed and a covered button takes nothing.
//
// One decision every kDecisionInterval of game time, when no gesture is under way, in this order:
//   1. a pop-up: the flying reward's window takes the offer (or declines it with --ads none), the
//      rating window is declined, the welcome back window's earnings are doubled by its
//      advertisement (collected as they are with --ads none);
//   2. the upgrade drawer when open: buy its cheapest affordable row, else close it by its tab;
//   3. the flying reward while it crosses the screen (ads offers or all);
//   4. the tutorial while it runs: what its finger shows (the pillar button, the first pillar, the
//      drag from it to the next, the panels of event square 2, slot 4 and floor 3, the drawer's
//      tab), and the drawer's tab again to close it at step 13; merges while it waits for money;
//   5. merge the two lowest equal pillars (drag one onto the other) to make room for a pillar;
//   6. buy a pillar when one is affordable and an open slot is empty;
//   7. the cheapest affordable of: a shown unlock panel (floor, slot, launcher, event square), an
//      upgrade (open the drawer), an extra ball;
//   5 to 7 follow the spending rules of play/auto_buy_policy.h (merge only to make room; save
//   for the next launcher or floor);
//   8. advertisements by the policy: the floors' advertisement unlock (offers, all) and the free
//      pillar button (all only).
// A board target off the screen or under the interface is scrolled to first (a swipe over the
// board's margin); a covered button is pressed where it shows. Ties go to the
// element found first (floors, slots, launchers, squares in table order). Nothing here is random:
// a seeded run plays the same game every time.
//
//   AutoBuy player(AdPolicy::Offers);
//   each frame, at the input step: player.Tick();   // its sample, then the event system's step
//   player.stats(); player.Summary(hits, beaten);
//
// BoardRunStats counts what the game did for the run's summary. Main thread only.

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/fwd.h"
#include "framework/base_send.h"
#include "play/pointer_gesture.h"

namespace engine {
class Camera;
}

namespace pegstorm {

class PillView;

// Which rewarded advertisements the autoplayer watches.
enum class AdPolicy {
  None = 0,    // none: the flying reward is declined, no panel's advertisement pressed
  Offers = 1,  // the flying reward and the floors' advertisement unlock, as a typical player
  All = 2,     // also the free pillar button
};
std::string_view EnumName(AdPolicy p);
bool EnumParse(std::string_view text, AdPolicy& out);

struct BoardRunStats {
  std::int64_t ballsLaunched = 0;                // CreactBall messages
  std::array<std::int64_t, 4> squareExits{};     // CreactSkillBall, by PlayetAttactEventType
  std::array<std::int64_t, 4> attackArrivals{};  // CreactBattleSkill, by kind
  std::int64_t attackValue = 0;                  // sum of the arriving attack values
  double moneyEarned = 0;                        // sum of the MoneyChange rises
  double moneySpent = 0;                         // sum of the MoneyChange falls
  int pillarsBought = 0, merges = 0, unlocks = 0, adsWatched = 0;
  int upgrades = 0, extraBalls = 0;  // levels bought, extra balls bought
  int highestPillar = 0;
  int worldsCompleted = 0;                        // SceneChange messages
  int heroDeaths = 0;                             // PlayerDie messages
  std::int64_t gestures = 0, missedGestures = 0;  // presses and drags; those that hit nothing
};

class AutoBuy {
 public:
  static constexpr float kDecisionInterval = 0.25f;  // seconds of game time between decisions

  explicit AutoBuy(AdPolicy ads = AdPolicy::Offers);
  ~AutoBuy();
  AutoBuy(const AutoBuy&) = delete;
  AutoBuy& operator=(const AutoBuy&) = delete;

  // Every frame at the input step: the running gesture's sample (or a decision, once per
  // interval), then, in a frame with a sample, one step of the event system when `stepEvents`
  // (headless runs, where nothing else steps it).
  void Tick();
  void SetStepEvents(bool step) { stepEvents_ = step; }
  // One decision now: true when it started a gesture.
  bool Decide();
  bool Busy() const { return gesture_.kind != Gesture::Kind::None; }
  const BoardRunStats& stats() const { return stats_; }
  AdPolicy adPolicy() const { return ads_; }
  // The run's summary, a few lines of "pegstorm: ..." text.
  std::string Summary(std::int64_t pillarHits, std::int64_t enemiesBeaten = 0) const;

  void OnCreactBall(SendPayload objs);
  void OnCreactSkillBall(SendPayload objs);
  void OnCreactBattleSkill(SendPayload objs);
  void OnMoneyChange(SendPayload objs);
  void OnSceneChange(SendPayload objs);
  void OnPlayerDie(SendPayload objs);

 private:
  // What the running gesture is for: a press on `from`, a drag of `from` onto `to` (its end
  // followed as the camera scrolls) or a swipe that scrolls the board. The finger's samples are
  // the PointerGesture's.
  struct Gesture {
    enum class Kind { None, Press, Drag, Swipe } kind = Kind::None;
    PointerGesture pointer;
    engine::GameObject* from = nullptr;
    engine::GameObject* to = nullptr;
    const engine::Camera* camera = nullptr;  // for objects without a rectangle
    PillView* mergeTarget = nullptr;         // a merge: the slot whose level must rise
    int mergeLevel = 0;
  };

  bool Press(engine::GameObject* target, const engine::Camera* camera = nullptr);
  bool PressButtonOf(const engine::Component* c);
  bool DragPillars(PillView& from, PillView& to);
  bool ScrollTo(engine::Vector2 screen);
  void StepGesture();
  bool PointOf(engine::GameObject* go, const engine::Camera* camera, engine::Vector2& out) const;
  bool OnScreen(engine::Vector2 p) const;

  bool HandleWindows();
  bool HandleDrawer();
  bool TryFlyOffer();
  bool FollowTutorial();
  bool TryMerge();
  bool TryBuyPill();
  bool TryCheapest();
  bool TryAds();
  // the spending rules (play/auto_buy_policy.h): the goal saved for, the limit on the rest
  struct Goal {
    float price = std::numeric_limits<float>::infinity();
    engine::GameObject* target = nullptr;
  };
  Goal SavingGoal() const;
  float SpendLimit() const;
  void Observe();  // the summary's counts, from the game's state

  AdPolicy ads_;
  bool stepEvents_ = true;
  bool stepOnce_ = false;  // a sample went in last frame: step the event system once more
  float clock_ = 0;
  float lastMoney_ = 0;
  bool primed_ = false;  // the balance is known (the board was built)
  Gesture gesture_;
  std::vector<PillView*> pillars_;  // the slots holding a pillar, reused by every merge search
  // what the game held at the last look (Observe)
  int seenUnlocks_ = -1, seenUpgrades_ = 0, seenBalls_ = 0, seenBought_ = 0, seenAds_ = 0;
  BoardRunStats stats_;
};

}  // namespace pegstorm
