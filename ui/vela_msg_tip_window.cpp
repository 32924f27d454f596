/*
 * Runs the tip in two phases told apart by coDelay. While it is empty, Update counts curTime up to
 * closeTime; while it is set, a routine hosted by CoDelegator waits to close the window.
 */
#include "ui/vela_msg_tip_window.h"

#include "engine/core/time.h"
#include "engine/scene/object.h"
#include "framework/co_delegator.h"

namespace pegstorm {
namespace {

// Waits for the close animation, then closes the tip. A tip destroyed meanwhile (a scene change)
// is left alone.
engine::Routine Delay(engine::WeakPtr<VelaMsgTipWindow> tip) {
  co_await engine::WaitForSeconds{0.5f};
  if (!tip) co_return;
  WindowMgr::Instance().CloseWindow<VelaMsgTipWindow>();
  if (VelaMsgTipWindow* t = tip.Get()) t->coDelay = {};
}

}  // namespace

void VelaMsgTipWindow::InitCtrl() {
  txtTitle = Util::GetChildControl<engine::Text>(&gameObject(), "Root/imgBG/txtTitle");
  m_anim = Util::GetChildControl<engine::Animator>(&gameObject(), "Root/imgBG");
  btnClose = Util::GetChildControl<engine::Button>(&gameObject(), "Root/btnClose");
}

void VelaMsgTipWindow::OnOpen() {
  if (m_anim) m_anim->Rebind();  // the appear animation plays again
  // A close left pending from the last showing would end the new one early, and a set coDelay
  // would keep Update from counting.
  if (coDelay) {
    if (CoDelegator* host = CoDelegator::InstanceIfExists()) host->StopRoutine(coDelay);
    coDelay = {};
  }
}

void VelaMsgTipWindow::InitMsg() {
  if (btnClose)
    btnClose->onClick += engine::Delegate<void()>::Bind<&VelaMsgTipWindow::OnCloseClick>(this);
}

void VelaMsgTipWindow::ClearMsg() {
  if (btnClose)
    btnClose->onClick -= engine::Delegate<void()>::Bind<&VelaMsgTipWindow::OnCloseClick>(this);
}

void VelaMsgTipWindow::OnCloseClick() {
  // Moves the count to its end, so the next Update starts the close; a click during the close
  // changes nothing.
  if (!coDelay) curTime = closeTime;
}

void VelaMsgTipWindow::Update() {
  if (coDelay) return;
  curTime += engine::Time::DeltaTime();
  if (curTime < closeTime) return;
  curTime = 0;
  if (m_anim) m_anim->SetTrigger("Close");
  coDelay = CoDelegator::Instance()->StartRoutine(Delay(this));
}

}  // namespace pegstorm
