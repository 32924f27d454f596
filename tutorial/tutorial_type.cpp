/*
 * Translates tutorial steps to their names and back through one table. A name's position alone
 * decides its value, so the table must keep the enumeration's order.
 */
#include "tutorial/tutorial_type.h"

#include <array>

#include "engine/core/format.h"

namespace pegstorm {

namespace {
// Indexed by value - 1.
constexpr std::array<std::string_view, kLastTutorialStep> kNames = {
    "BuyNewPillars",  "IdleBuyPillarsTwo",    "BuyPillarsTwo",  "ClickOnePillars",
    "DragOnePillars", "IdleMoneyBuyEventBox", "BuyNewEventBox", "IdleMoneyBuyPill",
    "BuyNewPill",     "IdleMoneyBuyUpdata",   "BuyUpdataOne",   "IdleUpdataOpen",
    "BuyUpdataTwo",   "IdleMoneyBuyFloor",    "BuyNewFloor",    "End",
};
}  // namespace

std::string_view EnumName(TutorialType type) {
  const int v = static_cast<int>(type);
  // Keeps the index in range: value 0 would otherwise read entry -1.
  if (v < kFirstTutorialStep || v > kLastTutorialStep) return {};
  return kNames[static_cast<std::size_t>(v - 1)];
}

bool EnumParse(std::string_view name, TutorialType& out) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (engine::EqualsIgnoreCase(name, kNames[i])) {
      // Index 4 becomes value 5, DragOnePillars.
      out = static_cast<TutorialType>(static_cast<int>(i) + 1);
      return true;
    }
  }
  return false;
}

}  // namespace pegstorm
