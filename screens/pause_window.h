#pragma once
// PauseWindow: the overlay of a paused game ("PAUSED" over the dimmed screen), opened and closed
// by PauseMgr. Its full-screen "btnResume" plays on when tapped, as Esc or P does.

#include "engine/ui/button.h"
#include "ui/base_window.h"

namespace pegstorm {

class PauseWindow : public BaseWindowWrapper<PauseWindow> {
 public:
  static constexpr const char* kTypeName = "PauseWindow";

  engine::Button* btnResume = nullptr;  // "btnResume"

  void InitCtrl() override;
  void InitMsg() override;
  void ClearMsg() override;
  void OnClickResume();
};

}  // namespace pegstorm
