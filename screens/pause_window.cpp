#include "screens/pause_window.h"

#include "screens/detail/board_panel.h"
#include "screens/pause_mgr.h"

namespace pegstorm {

namespace {
constexpr const char* kOwner = "PauseWindow";
using ClickListener = engine::Delegate<void()>;
}  // namespace

void PauseWindow::InitCtrl() {
  btnResume = board_panel::Control<engine::Button>(&gameObject(), "btnResume", kOwner, "Button");
  BaseWindow::InitCtrl();
}

void PauseWindow::InitMsg() {
  board_panel::Listen(btnResume, ClickListener::Bind<&PauseWindow::OnClickResume>(this), true);
  BaseWindow::InitMsg();
}

void PauseWindow::ClearMsg() {
  board_panel::Listen(btnResume, ClickListener::Bind<&PauseWindow::OnClickResume>(this), false);
  BaseWindow::ClearMsg();
}

void PauseWindow::OnClickResume() {
  PauseMgr* pause = PauseMgr::InstanceIfExists();
  if (pause && pause->IsPaused()) {
    pause->SetPause(false);  // closes this window
  } else {
    CloseWindow();  // opened by name (--window PauseWindow) without a pause
  }
}

}  // namespace pegstorm
