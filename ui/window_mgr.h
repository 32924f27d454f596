#pragma once
// WindowMgr: creates each window on first use from "ui/Win_" + its class name, keeps it for the
// run, opens and closes it by name, closes windows by group, and hands out the dimming masks.
//
//   WindowMgr::Instance().OpenWindow<RatingWindow>();
//   WindowMgr::Instance().CloseWindow("RatingWindow");
//   WindowMgr::Instance().CloseGroupWindow(2);          // every open window of group 2
//
// Failures are logged and the call does nothing: a missing template logs
// "无法获得窗口{0}资源！" once and the name stays failed ("open window fail window is null " +
// name on every later open or close); a template without a window component logs
// "预制上没有挂对应的脚本:" + name.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/object.h"
#include "framework/singleton.h"
#include "ui/base_window.h"
#include "ui/mask_item_view.h"

namespace pegstorm {

class WindowMgr : public Singleton<WindowMgr> {
 public:
  // Every window asked for; a failed name maps to nothing (and is in failed_).
  std::map<std::string, engine::WeakPtr<BaseWindow>, std::less<>> allList;
  std::vector<std::string> openList;  // open windows' names, in the order they were opened
  std::vector<std::shared_ptr<MaskItemView>> maskItemViewList;

  void Init() {}
  // Forgets windows and masks; destroys nothing.
  void Clear();

  template <typename T>
  void OpenWindow() {
    OpenWindow(T::kTypeName);
  }
  template <typename T>
  void CloseWindow() {
    CloseWindow(T::kTypeName);
  }
  void OpenWindow(std::string_view winName);
  // Closes the named window if it is open (creating it, closed, if it never existed).
  void CloseWindow(std::string_view winName);
  // Closes every open window of `group`, in the order they were opened.
  void CloseGroupWindow(int group);
  bool IsOpen(std::string_view winName) const;

  // The cached window, or a newly created closed one; nullptr when it cannot be created.
  BaseWindow* GetWindow(std::string_view name);
  // Loads, instantiates (named "Win_" + name, inactive) and parents a window; no caching.
  BaseWindow* InstantiateWin(std::string_view winName);
  void WinSetParent(BaseWindow& window);
  // A free (or new) mask placed directly under the window `winTR`; nullptr when the mask
  // template is missing (logged).
  std::shared_ptr<MaskItemView> GetMaskView(engine::Transform& winTR);

 private:
  std::set<std::string, std::less<>> failed_;
};

}  // namespace pegstorm
