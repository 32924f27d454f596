#pragma once
// NumberNotation: how ToolMgr::ACNum writes a large number (the player's "NumberNotation"
// setting, SettingsMgr). Stored as its int value.

namespace pegstorm {

enum class NumberNotation {
  Suffix = 0,      // the game's own: 1234 "1.23K", from the units table
  Scientific = 1,  // 1234 "1.23e3"
  Full = 2,        // 1234 "1,234"
};

}  // namespace pegstorm
