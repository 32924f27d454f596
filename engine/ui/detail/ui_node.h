#pragma once
// The interface components of one scene object, found by the object without a cast per component.
// Each component fills its slot when it wakes and clears it when it goes; the raycast walk reads
// the table for every node it visits (objects that are active have awake components).

#include "engine/scene/fwd.h"
#include "engine/ui/fwd.h"

namespace engine::detail {

struct UiNode {
  RectTransform* rect = nullptr;
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;
  CanvasGroup* group = nullptr;
  LayoutGroup* layout = nullptr;
  GraphicRaycaster* raycaster = nullptr;
  bool Empty() const { return !rect && !graphic && !canvas && !group && !layout && !raycaster; }
};

class UiNodes {
 public:
  // nullptr when the object has no awake interface component.
  static const UiNode* Find(const GameObject* go);
  // Fills the slot of `c`'s kind when it is empty (the first component of a kind wins).
  template <typename T>
  static void Set(const GameObject* go, T* c) {
    T*& slot = SlotOf(Node(go), c);
    if (!slot) slot = c;
  }
  // Clears the slot when it holds `c`.
  template <typename T>
  static void Unset(const GameObject* go, T* c) {
    UiNode* n = FindMutable(go);
    if (!n) return;
    T*& slot = SlotOf(*n, c);
    if (slot == c) slot = nullptr;
    if (n->Empty()) Erase(go);
  }

 private:
  static UiNode& Node(const GameObject* go);
  static UiNode* FindMutable(const GameObject* go);
  static void Erase(const GameObject* go);
  static RectTransform*& SlotOf(UiNode& n, RectTransform*) { return n.rect; }
  static Graphic*& SlotOf(UiNode& n, Graphic*) { return n.graphic; }
  static Canvas*& SlotOf(UiNode& n, Canvas*) { return n.canvas; }
  static CanvasGroup*& SlotOf(UiNode& n, CanvasGroup*) { return n.group; }
  static LayoutGroup*& SlotOf(UiNode& n, LayoutGroup*) { return n.layout; }
  static GraphicRaycaster*& SlotOf(UiNode& n, GraphicRaycaster*) { return n.raycaster; }
};

// A member that a copy does not take along (registration state of a cloned component).
template <typename T>
struct Fresh {
  T value{};
  Fresh() = default;
  Fresh(const Fresh&) {}
  Fresh& operator=(const Fresh&) { return *this; }
};

}  // namespace engine::detail
