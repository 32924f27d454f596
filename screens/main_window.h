#pragma once
// MainWindow: the main heads-up window, opened by the Main state. For now it only holds the
// children other parts look up (the tutorial finger "Finger" among them); the screens layer
// fills in its top bar, purchase bar and panels.

#include "engine/scene/object.h"
#include "ui/base_window.h"

namespace pegstorm {

class MainWindow : public BaseWindowWrapper<MainWindow> {
 public:
  static constexpr const char* kTypeName = "MainWindow";

  engine::WeakPtr<engine::GameObject> objFinger;  // "Finger", hidden until a step points

  void InitCtrl() override;
  void OnOpen() override;
};

}  // namespace pegstorm
