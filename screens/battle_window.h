#pragma once
// BattleWindow: the window of the Battle state; no behaviour beyond the base window.

#include "ui/base_window.h"

namespace pegstorm {

class BattleWindow : public BaseWindowWrapper<BattleWindow> {
 public:
  static constexpr const char* kTypeName = "BattleWindow";
};

}  // namespace pegstorm
