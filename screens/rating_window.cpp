#include "screens/rating_window.h"

#include "framework/tool_mgr.h"
#include "screens/detail/board_panel.h"

namespace pegstorm {

namespace {
constexpr const char* kOwner = "RatingWindow";
using ClickListener = engine::Delegate<void()>;
}  // namespace

void RatingWindow::InitCtrl() {
  btnYesLike =
      board_panel::Control<engine::Button>(&gameObject(), "imgBG/button/btnYes", kOwner, "Button");
  btnNoLike =
      board_panel::Control<engine::Button>(&gameObject(), "imgBG/button/btnNo", kOwner, "Button");
  BaseWindow::InitCtrl();
}

void RatingWindow::InitMsg() {
  if (btnYesLike) btnYesLike->onClick += ClickListener::Bind<&RatingWindow::OnClickYewLike>(this);
  if (btnNoLike) btnNoLike->onClick += ClickListener::Bind<&RatingWindow::OnclickNoLike>(this);
  BaseWindow::InitMsg();
}

void RatingWindow::ClearMsg() {
  if (btnYesLike) btnYesLike->onClick -= ClickListener::Bind<&RatingWindow::OnClickYewLike>(this);
  if (btnNoLike) btnNoLike->onClick -= ClickListener::Bind<&RatingWindow::OnclickNoLike>(this);
  BaseWindow::ClearMsg();
}

void RatingWindow::OnClickYewLike() {
  ToolMgr::Instance().ShowRate();
  CloseWindow();
}

void RatingWindow::OnclickNoLike() {
  CloseWindow();
}

}  // namespace pegstorm
