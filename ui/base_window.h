#pragma once
// BaseWindow: the component at the root of every window. The window manager (window_mgr.h)
// creates each window once from its template "ui/Win_" + class name and opens and closes it;
// the window class fills in the virtual steps:
//
//   class RatingWindow : public BaseWindowWrapper<RatingWindow> {
//    public:
//     static constexpr const char* kTypeName = "RatingWindow";   // class name = window name
//    protected:
//     void InitCtrl() override { btnOk = Util::GetChildControl<engine::Button>(&gameObject(),
//     "Ok"); } void InitMsg() override { ... }   // every open void ClearMsg() override { ... }  //
//     every close
//   };
//   RatingWindow::Instance()->...;     // created (closed) on first use; nullptr when it cannot be
//
// Life cycle: created (InitCtrl once, inactive) -> open (OnPreOpen, InitMsg, active, open
// animation, OnOpen when it ends) -> closed (ClearMsg, OnPreClose, close animation, OnClose
// deactivates) -> open again. Animations run on unscaled time. A close during the open animation
// ends it without OnOpen.

#include <memory>
#include <string_view>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "ui/mask_item_view.h"
#include "ui/window_info.h"

namespace pegstorm {

class BaseWindow : public engine::Behaviour {
 public:
  BaseWindow() = default;
  BaseWindow(const BaseWindow&) = delete;
  BaseWindow& operator=(const BaseWindow&) = delete;

  engine::WeakPtr<engine::GameObject> emptyClose;  // the close area (closeOnEmpty only)
  std::shared_ptr<MaskItemView> mask;              // the mask behind the open window
  bool hasOpen = false;   // from the start of an open to the start of the next close
  engine::Tween tweener;  // the running open or close tween that ends the animation
  engine::CanvasGroup* canvasGroup = nullptr;  // group alpha of the whole window

  // The window's settings, taken from its object on first use (a template without them gets the
  // defaults, so nothing reads a missing component).
  WindowInfo* windowInfo();

  // The name the manager knows the window by: its class name.
  virtual std::string_view WindowName() const { return TypeName(); }

  virtual void InitCtrl() {}
  virtual void DestroyUI() {}
  virtual void OnPreOpen() {}
  virtual void OnOpen() {}
  virtual void OnPreClose() {}
  // Releases the mask and deactivates the window; overrides call it.
  virtual void OnClose();
  virtual void InitMsg() {}
  virtual void ClearMsg() {}
  virtual void InitBtn() {}
  // Asks the manager to close this window (by its name).
  virtual void CloseWindow();

  void DoOpen();
  void DoClose(bool needPlay);
  void ResetWindow();
  void PlayOpenAnim();
  void PlayCloseAnim();
  void AddMask();
  void AddClose();
  // The creation work, once: normally from Awake; the manager runs it for a template stored
  // inactive, so InitCtrl still comes before the first open.
  void EnsureCreated();

 protected:
  // The creation work: the close area, InitCtrl, the canvas group. Runs when the window's
  // template is instantiated (templates are stored active).
  void Awake() override;

 private:
  void KillAnim();
  engine::Tween FadeGroup(float to, float duration);
  WindowInfo* m_windowInfo = nullptr;
  bool created_ = false;
  engine::Tween alphaTween_;  // the fade that runs beside a scale (ScaleAndAlpha)
};

// The manager's lookup, for BaseWindowWrapper (window_mgr.h includes this header).
BaseWindow* GetWindowByName(std::string_view name);

// The typed accessor of one window class T (T names itself with kTypeName).
template <typename T>
class BaseWindowWrapper : public BaseWindow {
 public:
  // The window, created closed on first use; nullptr when its template is missing or carries
  // another window class.
  static T* Instance() {
    if (!instance_) instance_ = dynamic_cast<T*>(GetWindowByName(T::kTypeName));
    return instance_.Get();
  }
  std::string_view WindowName() const override { return T::kTypeName; }

 private:
  static inline engine::WeakPtr<T> instance_{};
};

}  // namespace pegstorm
