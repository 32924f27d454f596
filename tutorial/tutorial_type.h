#pragma once
// The sixteen tutorial steps, in order. The stored step ("TutorialProgressName") is the value.

#include <string_view>

namespace pegstorm {

enum class TutorialType {
  BuyNewPillars = 1,         // buy a pillar
  IdleBuyPillarsTwo = 2,     // wait until a second pillar is affordable
  BuyPillarsTwo = 3,         // buy a second pillar
  ClickOnePillars = 4,       // press a pillar
  DragOnePillars = 5,        // drag it onto the other to merge them
  IdleMoneyBuyEventBox = 6,  // wait until event square 2 is affordable
  BuyNewEventBox = 7,        // unlock an event square
  IdleMoneyBuyPill = 8,      // wait until pillar slot 4 of floor 1 is affordable
  BuyNewPill = 9,            // unlock a pillar slot
  IdleMoneyBuyUpdata = 10,   // wait until an upgrade is affordable
  BuyUpdataOne = 11,         // open the upgrade panel
  IdleUpdataOpen = 12,       // wait for the panel to finish opening
  BuyUpdataTwo = 13,         // close the upgrade panel
  IdleMoneyBuyFloor = 14,    // wait until floor 3 is affordable
  BuyNewFloor = 15,          // unlock a floor
  End = 16,                  // tutorial finished
};

inline constexpr int kFirstTutorialStep = static_cast<int>(TutorialType::BuyNewPillars);
inline constexpr int kLastTutorialStep = static_cast<int>(TutorialType::End);

// The member's name ("BuyNewPillars"); "" for a value that is no member.
std::string_view EnumName(TutorialType type);
// The member named `name` (ignoring case); false, with `out` untouched, when there is none.
bool EnumParse(std::string_view name, TutorialType& out);

}  // namespace pegstorm
