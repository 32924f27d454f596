/*
 * Finds windows by name, creates them when needed and moves them between closed and open. Opening
 * and closing by name both go through GetWindow, which returns the cached window or builds one and
 * records a failure in failed_. allList holds weak pointers, so a name can outlive its window.
 * openList is a second record beside each window's hasOpen, and the two have to change together.
 */
#include "ui/window_mgr.h"

#include <algorithm>

#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "engine/scene/prefab.h"
#include "framework/local_asset_mgr.h"
#include "ui/ui_root_two_d.h"

namespace pegstorm {

BaseWindow* GetWindowByName(std::string_view name) {
  return WindowMgr::Instance().GetWindow(name);
}

void WindowMgr::Clear() {
  allList.clear();
  openList.clear();
  maskItemViewList.clear();
  // Names that failed before are tried again after this.
  failed_.clear();
}

void WindowMgr::OpenWindow(std::string_view winName) {
  BaseWindow* window = GetWindow(winName);
  if (!window) {
    engine::Debug::LogError("open window fail window is null " + std::string(winName));
    return;
  }
  // Returns before the group is closed and before the reordering, so opening an open window leaves
  // both as they are.
  if (window->hasOpen) return;
  int group = window->windowInfo()->group;
  // Comes before the name is added, so the list that CloseGroupWindow copies does not hold the new
  // window. With A and B open in group 2, opening C of group 2 closes both.
  if (group != 0) CloseGroupWindow(group);
  openList.emplace_back(winName);
  window->transform().SetAsLastSibling();  // on top of its layer
  window->DoOpen();
}

void WindowMgr::CloseWindow(std::string_view winName) {
  BaseWindow* window = GetWindow(winName);
  if (!window) {
    engine::Debug::LogError("open window fail window is null " + std::string(winName));
    return;
  }
  if (!window->hasOpen) return;
  // The name goes before DoClose runs, so IsOpen is already false for whatever the close calls.
  if (auto it = std::find(openList.begin(), openList.end(), winName); it != openList.end())
    openList.erase(it);
  window->DoClose(true);
}

void WindowMgr::CloseGroupWindow(int group) {
  const std::vector<std::string> names = openList;  // closing edits openList
  for (const std::string& name : names) {
    // Looked up here rather than through GetWindow, which would create a vanished window again
    // just to close it.
    auto it = allList.find(name);
    if (it == allList.end()) continue;
    BaseWindow* window = it->second.Get();
    if (window && window->windowInfo()->group == group) window->CloseWindow();
  }
}

bool WindowMgr::IsOpen(std::string_view winName) const {
  return std::find(openList.begin(), openList.end(), winName) != openList.end();
}

BaseWindow* WindowMgr::GetWindow(std::string_view name) {
  if (auto it = allList.find(name); it != allList.end()) {
    if (BaseWindow* window = it->second.Get(); window && !window->IsDestroying()) return window;
    // A failed name sits in allList with an empty pointer; this test keeps it from being loaded
    // and logged on each call.
    if (failed_.contains(name)) return nullptr;
    // the window's object went with a scene change: make it again rather than hand out a
    // destroyed one
    if (auto open = std::find(openList.begin(), openList.end(), name); open != openList.end())
      openList.erase(open);
  }
  BaseWindow* window = InstantiateWin(name);
  allList[std::string(name)] = window;
  if (!window) failed_.emplace(name);
  return window;
}

BaseWindow* WindowMgr::InstantiateWin(std::string_view winName) {
  auto prefab = LocalAssetMgr::Instance().Load_UI(winName);
  if (!prefab) {
    engine::Debug::LogError(engine::Format("无法获得窗口{0}资源！", winName));
    return nullptr;
  }
  engine::GameObject* go = engine::Instantiate(*prefab, nullptr);
  go->SetName("Win_" + std::string(winName));
  // Creation alone shows nothing, even when it was CloseWindow that asked for the window.
  go->SetActive(false);
  auto* window = go->GetComponent<BaseWindow>();
  if (!window) {
    engine::Debug::LogError("预制上没有挂对应的脚本:" + std::string(winName));
    return nullptr;
  }
  window->EnsureCreated();
  WinSetParent(*window);
  return window;
}

void WindowMgr::WinSetParent(BaseWindow& window) {
  UIRootTwoD* root = UIRootTwoD::Instance();
  if (!root) {
    engine::Debug::LogWarning("UIRootTwoD is missing: " + window.gameObject().name() +
                              " stays at the scene root");
    return;
  }
  root->SortWindow(window.transform(), window.windowInfo()->windowType);
}

std::shared_ptr<MaskItemView> WindowMgr::GetMaskView(engine::Transform& winTR) {
  std::shared_ptr<MaskItemView> view;
  for (const auto& v : maskItemViewList) {
    // Masks whose object is gone stay in the list and are passed over here.
    if (v->State == UIMaskState::None && v->ItemGO() && !v->ItemGO()->IsDestroying()) {
      view = v;
      break;
    }
  }
  if (!view) {
    auto prefab = LocalAssetMgr::Instance().Load_UIPrefab("WindowMask");
    if (!prefab) return nullptr;  // logged by the loader: the window opens without a mask
    view = std::make_shared<MaskItemView>(engine::Instantiate(*prefab, nullptr));
    // The list shares ownership, so the mask can be found again once ClearData sets its state back
    // to None.
    maskItemViewList.push_back(view);
  }
  view->SetData(winTR);
  return view;
}

}  // namespace pegstorm
