#pragma once
// The autoplayer's spending rules: the part of AutoBuy that stands for a player's judgement, kept
// apart from the gestures that carry it out (play/auto_buy.cpp), so that a change of policy is a
// change here and the balance report states what it measured.
//
//   merge    only to make room: when every open slot holds a pillar and a pillar is affordable.
//            A pillar's hits count its level once, so two pillars of level n hit for 2n where
//            their merge hits for n + 1: merging a board with room left only weakens it.
//   saving   the next big unlock, the cheapest launcher or floor panel on show (bought for money),
//            is the goal. Until it is affordable, anything else is bought only when it costs at
//            most kSmallShare of the goal's price; once it is affordable it goes first. A player
//            saving for a new launcher still buys a pillar, not an upgrade that sets the launcher
//            back by minutes. (A share of what is still missing would not do: upgrades whose
//            prices climb with the limit would take every coin.)
//
// Pure functions; AutoBuy finds the goal on the board's panels (what the screen shows).

#include <limits>

namespace pegstorm::auto_buy_policy {

inline constexpr float kSmallShare = 0.05f;
inline constexpr float kNoGoal = std::numeric_limits<float>::infinity();

// The most anything but the goal may cost now: no limit without a goal (kNoGoal), nothing once
// the goal is affordable.
inline float SpendLimit(float money, float goalPrice) {
  if (!(goalPrice < kNoGoal)) return kNoGoal;
  return money >= goalPrice ? 0.0f : goalPrice * kSmallShare;
}

// Merge the lowest equal pair now?
inline bool WantsMerge(bool emptyOpenSlot, bool pillarAffordable) {
  return !emptyOpenSlot && pillarAffordable;
}

}  // namespace pegstorm::auto_buy_policy
