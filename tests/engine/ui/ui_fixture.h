#pragma once
// Shared set-up of the interface tests: a 750 x 1334 screen (canvas scale 1, so canvas units are
// pixels), an overlay canvas, boxes placed from the screen centre, and a log of pointer events.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"

namespace engine::uitest {

inline std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}
// The log since the last call, space separated, then cleared.
inline std::string TakeLog() {
  std::string out;
  for (const auto& s : Log()) out += (out.empty() ? "" : " ") + s;
  Log().clear();
  return out;
}

class ProbeBase : public Behaviour {
 protected:
  void Add(const char* what) { Log().push_back(gameObject().name() + "." + what); }
};

// Presses and clicks, no drags.
class PressProbe : public ProbeBase,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerClickHandler {
 public:
  void OnPointerEnter(PointerEventData&) override { Add("enter"); }
  void OnPointerExit(PointerEventData&) override { Add("exit"); }
  void OnPointerDown(PointerEventData&) override { Add("down"); }
  void OnPointerUp(PointerEventData&) override { Add("up"); }
  void OnPointerClick(PointerEventData&) override { Add("click"); }
};

// Drags and drops only.
class DragProbe : public ProbeBase,
                  public IBeginDragHandler,
                  public IDragHandler,
                  public IEndDragHandler,
                  public IDropHandler {
 public:
  void OnBeginDrag(PointerEventData&) override { Add("beginDrag"); }
  void OnDrag(PointerEventData&) override { Add("drag"); }
  void OnEndDrag(PointerEventData&) override { Add("endDrag"); }
  void OnDrop(PointerEventData&) override { Add("drop"); }
};

// Everything.
class FullProbe : public PressProbe,
                  public IBeginDragHandler,
                  public IDragHandler,
                  public IEndDragHandler,
                  public IDropHandler {
 public:
  void OnBeginDrag(PointerEventData&) override { Add("beginDrag"); }
  void OnDrag(PointerEventData&) override { Add("drag"); }
  void OnEndDrag(PointerEventData&) override { Add("endDrag"); }
  void OnDrop(PointerEventData&) override { Add("drop"); }
};

class UiTest : public ::testing::Test {
 protected:
  static constexpr Vector2 kCentre{375, 667};

  void SetUp() override {
    Screen::SetSize(750, 1334);
    RegisterUiComponents();
    EventSystem::Reset();
    Log().clear();
  }
  void TearDown() override {
    Scene::Clear();
    EventSystem::Reset();
    Screen::Reset();
    Log().clear();
  }

  // An overlay canvas with a scaler and a raycaster.
  GameObject* MakeCanvas(std::string_view name, int sortingOrder = 0) {
    GameObject* go = GameObject::Create(name);
    auto* c = go->AddComponent<Canvas>();
    c->SetSortingOrder(sortingOrder);
    go->AddComponent<CanvasScaler>();
    go->AddComponent<GraphicRaycaster>();
    return go;
  }
  // A centred box of `size` at `offset` from its parent's centre, with an Image.
  GameObject* MakeBox(std::string_view name, GameObject* parent, Vector2 offset,
                      Vector2 size = {100, 100}, bool image = true) {
    GameObject* go = GameObject::Create(name, &parent->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(offset);
    if (image) go->AddComponent<Image>();
    return go;
  }
  static void Sample(Vector2 p, bool down) {
    EventSystem::InjectPointer(p, down);
    EventSystem::Step();
  }
  // Press and release at one point (after moving there), one step each.
  static void Tap(Vector2 p) {
    Sample(p, false);
    Sample(p, true);
    Sample(p, false);
  }
};

}  // namespace engine::uitest
