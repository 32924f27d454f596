#pragma once
// VelaMsgTipWindow: a short text that closes itself. It shows for closeTime seconds of game
// time, then fires its animator's "Close" and closes half a second later; its close button cuts
// the first part to one frame. Showing it while it is open only changes the text.
//
//   VelaMsgTipWindow::Instance()->ShowNoAdTip();
//   if (auto* tip = VelaMsgTipWindow::Instance()) tip->ShowTip("Wait {0} s", 3);

#include <span>
#include <string_view>

#include "engine/anim/animator.h"
#include "engine/routine/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "framework/util.h"
#include "ui/base_window.h"
#include "ui/window_mgr.h"

namespace pegstorm {

class VelaMsgTipWindow : public BaseWindowWrapper<VelaMsgTipWindow> {
 public:
  static constexpr const char* kTypeName = "VelaMsgTipWindow";

  engine::Text* txtTitle = nullptr;    // "Root/imgBG/txtTitle"
  engine::Animator* m_anim = nullptr;  // "Root/imgBG"
  engine::Button* btnClose = nullptr;  // "Root/btnClose"
  float curTime = 0;                   // seconds shown
  float closeTime = 1.5f;              // seconds before the close starts
  engine::RoutineHandle coDelay;       // the pending close; set while closing

  template <typename... Args>
  void ShowTip(std::string_view titleStr, const Args&... objs) {
    Util::SetTextFormat(txtTitle, titleStr, objs...);
    WindowMgr::Instance().OpenWindow<VelaMsgTipWindow>();
  }
  void ShowNoAdTip() { ShowTip("No Ad Ready!"); }

  void OnCloseClick();

  void InitCtrl() override;
  void OnPreOpen() override { curTime = 0; }
  void OnOpen() override;
  void InitMsg() override;
  void ClearMsg() override;

 protected:
  void Update() override;
};

}  // namespace pegstorm
