#pragma once
// GameOverWindow: the window of the GameOver state; no behaviour beyond the base window.

#include "ui/base_window.h"

namespace pegstorm {

class GameOverWindow : public BaseWindowWrapper<GameOverWindow> {
 public:
  static constexpr const char* kTypeName = "GameOverWindow";
};

}  // namespace pegstorm
