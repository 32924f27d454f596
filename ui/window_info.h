#pragma once
// WindowInfo: the settings of one window, read from its template:
//   { "type": "WindowInfo", "fields": { "windowType": "Modal", "openAnimType": "ScaleAndAlpha",
//     "closeAnimType": "Scale", "animTime": 0.3, "closeOnEmpty": true, "mask": true,
//     "defaultPos": [0, -1400, 0], "openPos": [0, 0, 0], "group": 0 } }
// Enumerations are given by name (any case) or number. A bad value is logged and the default kept.

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "ui/window_type.h"

namespace pegstorm {

class WindowInfo : public engine::Component {
 public:
  WindowInfo() = default;
  WindowInfo(const WindowInfo&) = default;

  WindowType windowType = WindowType::Normal;
  OpenAnimType openAnimType = OpenAnimType::None;
  OpenAnimType closeAnimType = OpenAnimType::None;
  float animTime = 0.3f;         // seconds of unscaled time
  bool closeOnEmpty = false;     // a press around the window closes it
  bool mask = false;             // a dimming mask directly behind the open window
  engine::Vector3 defaultPos{};  // off-screen local position of the Position animation
  engine::Vector3 openPos{};     // local position of the open window
  int group = 0;                 // close group; 0 closes nothing on open

  void LoadFields(const nlohmann::json& fields) override;
};

}  // namespace pegstorm
