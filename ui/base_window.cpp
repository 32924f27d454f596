// The window life cycle: creation work, open and close with their animations, mask and close
// area.
#include "ui/base_window.h"

#include "engine/core/debug.h"
#include "engine/scene/prefab.h"
#include "engine/ui/button.h"
#include "framework/local_asset_mgr.h"
#include "framework/util.h"
#include "ui/window_mgr.h"

namespace pegstorm {

WindowInfo* BaseWindow::windowInfo() {
  if (!m_windowInfo) m_windowInfo = Util::AddMissingComponent<WindowInfo>(&gameObject());
  return m_windowInfo;
}

void BaseWindow::Awake() {
  EnsureCreated();
}

void BaseWindow::EnsureCreated() {
  // Both Awake and the manager may call this. The flag is set before the work, so a nested call
  // returns at once and InitCtrl runs a single time.
  if (created_) return;
  created_ = true;
  AddClose();
  InitCtrl();
  // Assigned after InitCtrl, so an InitCtrl override still finds canvasGroup null.
  canvasGroup = Util::AddMissingComponent<engine::CanvasGroup>(&gameObject());
}

void BaseWindow::AddClose() {
  if (!windowInfo()->closeOnEmpty || emptyClose) return;
  auto prefab = LocalAssetMgr::Instance().Load_UIPrefab("WindowClose");
  if (!prefab) return;  // logged by the loader; the window simply has no close area
  engine::GameObject* go = engine::Instantiate(*prefab, nullptr);
  emptyClose = go;
  go->SetLayer(gameObject().layer());
  go->SetName("EmptyClose");
  go->transform().SetParent(&transform(), false);
  go->transform().SetAsFirstSibling();  // behind every control of the window
  if (auto* button = go->GetComponent<engine::Button>()) {
    // Handlers the button already has are dropped, leaving CloseWindow as the one action of a
    // click on the area.
    button->onClick.Clear();
    button->onClick += engine::Delegate<void()>::Bind<&BaseWindow::CloseWindow>(this);
  }
}

void BaseWindow::OnClose() {
  if (mask) {
    mask->ClearData();
    mask = nullptr;
  }
  gameObject().SetActive(false);
}

void BaseWindow::CloseWindow() {
  // Goes through the manager by name instead of calling DoClose here, so the manager takes part in
  // the close.
  WindowMgr::Instance().CloseWindow(WindowName());
}

void BaseWindow::DoOpen() {
  if (hasOpen) return;
  hasOpen = true;
  // Undoes what the last close animation left behind, such as scale 0 or alpha 0. It has to come
  // before PlayOpenAnim, which sets its own starting values on top.
  ResetWindow();
  OnPreOpen();
  InitMsg();
  gameObject().SetActive(true);
  PlayOpenAnim();
  AddMask();
}

void BaseWindow::DoClose(bool needPlay) {
  if (!hasOpen) return;
  // Cleared before the hooks run, so a second close requested from ClearMsg or OnPreClose returns
  // at the test above.
  hasOpen = false;
  ClearMsg();
  OnPreClose();
  if (needPlay)
    PlayCloseAnim();
  else
    OnClose();
}

void BaseWindow::ResetWindow() {
  transform().SetLocalPosition(windowInfo()->openPos);
  transform().SetLocalScale({1, 1, 1});
  if (canvasGroup) canvasGroup->SetAlpha(1);
}

void BaseWindow::KillAnim() {
  tweener.Kill();
  tweener = {};
  // the fade beside a scale is not the stored tween, but it must not keep fading a window that
  // now animates the other way
  alphaTween_.Kill();
  alphaTween_ = {};
}

engine::Tween BaseWindow::FadeGroup(float to, float duration) {
  engine::CanvasGroup* group = canvasGroup;
  if (!group) return {};
  // The callbacks hold the group pointer itself, not the window, so the fade keeps to the group it
  // started with.
  return engine::Tweens::To(
             group, [group] { return group->alpha(); }, [group](float a) { group->SetAlpha(a); },
             to, duration)
      .SetUnscaled();
}

void BaseWindow::PlayOpenAnim() {
  // A window reopened during its close animation still has that tween running; left alive, it
  // would end in OnClose and deactivate the open window.
  KillAnim();
  WindowInfo& info = *windowInfo();
  engine::Transform& tr = transform();
  const float t = info.animTime;
  auto done = [this] {
    // The handle is emptied before OnOpen, so an override that closes the window right there does
    // not kill the tween whose callback is still running.
    tweener = {};
    OnOpen();
  };
  switch (info.openAnimType) {
    case OpenAnimType::None:
      // Runs inside DoOpen and ahead of AddMask, so with this type OnOpen cannot count on the mask
      // being there.
      OnOpen();
      return;
    case OpenAnimType::Position:
      tr.SetLocalPosition(info.defaultPos);
      tweener = engine::Tweens::MoveLocal(tr, info.openPos, t).SetUnscaled().OnComplete(done);
      return;
    case OpenAnimType::Scale:
      tr.SetLocalScale({0, 0, 0});
      tweener = engine::Tweens::Scale(tr, 1.0f, t).SetUnscaled().OnComplete(done);
      return;
    case OpenAnimType::Alpha:
      if (canvasGroup) canvasGroup->SetAlpha(0);
      tweener = FadeGroup(1, t).OnComplete(done);
      return;
    case OpenAnimType::ScaleAndAlpha:
      if (canvasGroup) canvasGroup->SetAlpha(0);
      tr.SetLocalScale({0, 0, 0});
      // The scale alone carries the completion callback, so OnOpen runs once although two tweens
      // of equal length are playing. The fade is kept only so that KillAnim can stop it.
      tweener = engine::Tweens::Scale(tr, 1.0f, t).SetUnscaled().OnComplete(done);
      alphaTween_ = FadeGroup(1, t);
      return;
    case OpenAnimType::Custom:
      OnOpen();
      engine::Debug::LogError("未实现");
      return;
  }
}

void BaseWindow::PlayCloseAnim() {
  KillAnim();
  WindowInfo& info = *windowInfo();
  engine::Transform& tr = transform();
  const float t = info.animTime;
  auto done = [this] {
    tweener = {};
    OnClose();
  };
  switch (info.closeAnimType) {
    case OpenAnimType::None:
      OnClose();
      return;
    case OpenAnimType::Position:
      // Starts from the open position even when the window was still sliding in, so such a close
      // jumps there first.
      tr.SetLocalPosition(info.openPos);
      tweener = engine::Tweens::MoveLocal(tr, info.defaultPos, t).SetUnscaled().OnComplete(done);
      return;
    case OpenAnimType::Scale:
      // No starting scale is set: a window closed while half open, at 0.5, shrinks from 0.5.
      tweener = engine::Tweens::Scale(tr, 0.0f, t).SetUnscaled().OnComplete(done);
      return;
    case OpenAnimType::Alpha:
      tweener = FadeGroup(0, t).OnComplete(done);
      return;
    case OpenAnimType::ScaleAndAlpha:
      tweener = engine::Tweens::Scale(tr, 0.0f, t).SetUnscaled().OnComplete(done);
      alphaTween_ = FadeGroup(0, t);
      return;
    case OpenAnimType::Custom:
      OnClose();
      engine::Debug::LogError("未实现");
      return;
  }
}

void BaseWindow::AddMask() {
  if (!windowInfo()->mask) return;
  // A window reopened before its close animation ended never reached OnClose and still holds its
  // old mask, which is released before a new one is taken.
  if (mask) mask->ClearData();
  mask = WindowMgr::Instance().GetMaskView(transform());
}

}  // namespace pegstorm
