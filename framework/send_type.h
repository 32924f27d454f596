#pragma once
// The keys of the message bus (framework/send.h), one per message the game sends or listens for.
// Payload of each message, element by element, is listed beside its value; "empty" messages carry
// Send::EmptyPayload(). Values are fixed: there is no value 0.

#include <cstddef>
#include <string_view>

#include "engine/core/format.h"

namespace pegstorm {

enum class SendType {
  TimeUpdate = 1,                 // [0] float (never sent)
  LoadingProgress = 2,            // [0] float: load progress
  SignChane = 3,                  // declared, never sent
  GradeChange = 4,                // [0] int: new - old grade; [1] int: new grade
  ExpChange = 5,                  // [0] int: hero level; [1] float: fraction to the next level
  GoldChange = 6,                 // declared, never sent
  ScoreChange = 7,                // [0] int: new - old score; [1] int: new score
  RoleChange = 8,                 // declared, never sent
  SignDayChange = 9,              // [0] int: sign-in day count
  TryUnLockItem = 10,             // [0] int: shop item id
  UnLockItemSuccess = 11,         // [0] ShopItemState
  UseItemChange = 12,             // [0] int: item id now in use
  MoneyChange = 13,               // [0] float: the new money amount
  AdUnlockFloorChange = 14,       // empty
  AdUnlockCreactPillChange = 15,  // empty
  AdUnlockCreactBallChange = 16,  // empty
  TaskComplete = 17,              // [0] int: task id
  TaskValueChange = 18,           // [0] TaskType, or empty
  LangChange = 19,                // empty
  SceneChange = 20,               // [0] int: the new world number
  PlayerLevelChange = 21,         // declared, never sent
  PlayerExpChange = 22,           // declared, never sent
  EnemyCountChange = 23,          // [0] int: the new enemy count
  UnlockFloor = 24,               // [0] int: floor index
  UnlockPill = 25,                // [0] int: floor index; [1] int: pillar slot index
  UnlockEventSquare = 26,         // empty
  RefreshEveneSquare = 27,        // empty
  PillChange = 28,                // [0] PillInfo*: the slot whose level changed
  BuyPillar = 29,                 // empty
  BuyCreactBallCount = 30,        // empty
  UnlockMouth = 31,               // [0] int: launcher index
  CreactBall = 32,                // [0] int: launcher index
  CreactSkillBall = 33,           // [0] int: square; [1] int: value; [2] PlayetAttactEventType
  CreactBattleSkill = 34,         // [0] int: level; [1] PlayetAttactEventType
  PlayerDie = 35,                 // empty
  PlayerRevival = 36,             // empty
  UpdataMainWindowExtend = 37,    // empty
  ShowFlyAD = 38,                 // [0] FlyAdType
  DoubleSpeedTimeChang = 39,      // empty
  NextTutorial = 40,              // empty
  BackTutorial = 41,              // empty
  TutorialChange = 42,            // empty
  NumberNotationChange = 43,      // empty: the setting of how numbers are written changed
};

namespace detail {
// Indexed by value; index 0 is no member.
inline constexpr std::string_view kSendTypeNames[] = {
    "",
    "TimeUpdate",
    "LoadingProgress",
    "SignChane",
    "GradeChange",
    "ExpChange",
    "GoldChange",
    "ScoreChange",
    "RoleChange",
    "SignDayChange",
    "TryUnLockItem",
    "UnLockItemSuccess",
    "UseItemChange",
    "MoneyChange",
    "AdUnlockFloorChange",
    "AdUnlockCreactPillChange",
    "AdUnlockCreactBallChange",
    "TaskComplete",
    "TaskValueChange",
    "LangChange",
    "SceneChange",
    "PlayerLevelChange",
    "PlayerExpChange",
    "EnemyCountChange",
    "UnlockFloor",
    "UnlockPill",
    "UnlockEventSquare",
    "RefreshEveneSquare",
    "PillChange",
    "BuyPillar",
    "BuyCreactBallCount",
    "UnlockMouth",
    "CreactBall",
    "CreactSkillBall",
    "CreactBattleSkill",
    "PlayerDie",
    "PlayerRevival",
    "UpdataMainWindowExtend",
    "ShowFlyAD",
    "DoubleSpeedTimeChang",
    "NextTutorial",
    "BackTutorial",
    "TutorialChange",
    "NumberNotationChange",
};
inline constexpr int kSendTypeCount = static_cast<int>(std::size(kSendTypeNames));
}  // namespace detail

// Member name, or "" for a value that is no member.
constexpr std::string_view EnumName(SendType t) {
  const int v = static_cast<int>(t);
  return v > 0 && v < detail::kSendTypeCount ? detail::kSendTypeNames[v] : std::string_view{};
}

// Member name ignoring case; false (and `out` untouched) for anything else.
inline bool EnumParse(std::string_view text, SendType& out) {
  for (int v = 1; v < detail::kSendTypeCount; ++v) {
    if (engine::EqualsIgnoreCase(text, detail::kSendTypeNames[v])) {
      out = static_cast<SendType>(v);
      return true;
    }
  }
  return false;
}

}  // namespace pegstorm
