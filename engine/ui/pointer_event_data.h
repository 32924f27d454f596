#pragma once
// What the pointer event system hands to receivers: the raycast result, the pointer's state and
// the objects it is pressing, dragging and hovering; and the receiver interfaces a component
// implements to get pointer events (found on the hit object or the nearest parent that has one).
//
// A PointerEventData passed to a handler is valid during that call; do not keep it. The objects
// it names are live at the call (destroyed ones read as nullptr). RaycastResult pointers are valid
// until the end of the frame.

#include <climits>

#include "engine/core/math.h"
#include "engine/scene/fwd.h"
#include "engine/scene/object.h"
#include "engine/ui/fwd.h"

namespace engine {

struct RaycastResult {
  GameObject* gameObject = nullptr;
  BaseRaycaster* module = nullptr;  // the raycaster that found it
  float distance = 0;               // world units from the event camera (0 for overlays)
  int index = 0;                    // order within its raycaster's results
  int depth = 0;                    // drawing order inside its canvas (graphics)
  int sortingLayer = 0;
  int sortingOrder = 0;
  Vector3 worldPosition{};
  Vector2 screenPosition{};
  bool isValid() const { return gameObject != nullptr && module != nullptr; }
  void Clear() { *this = RaycastResult{}; }
};

struct PointerEventData {
  Vector2 position{};       // screen pixels, origin bottom-left
  Vector2 delta{};          // movement since the previous sample
  Vector2 pressPosition{};  // where the current press began
  int button = 0;           // primary button only
  int clickCount = 0;       // 2 for a double click (two clicks within 0.3 s unscaled)
  float clickTime = 0;      // unscaled time of the last click
  bool dragging = false;
  bool eligibleForClick = false;
  RaycastResult pointerCurrentRaycast;  // front-most hit of this sample
  RaycastResult pointerPressRaycast;    // front-most hit when the press began

  GameObject* pointerEnter() const;     // the object under the pointer (hovered)
  GameObject* pointerPress() const;     // receiver of the press
  GameObject* rawPointerPress() const;  // object hit by the press
  GameObject* pointerDrag() const;      // receiver of the drag
  Camera* pressEventCamera() const;
  Camera* enterEventCamera() const;
  bool used = false;
  void Use() { used = true; }

 private:
  friend class EventSystem;
  friend struct EventSystemSteps;
  WeakPtr<GameObject> enter_, press_, rawPress_, drag_;
};

// --- receivers ---------------------------------------------------------------------------------
// Implement on a Behaviour; only enabled behaviours of active objects receive.
class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};
class IDropHandler {
 public:
  virtual ~IDropHandler() = default;
  virtual void OnDrop(PointerEventData& e) = 0;
};

}  // namespace engine
