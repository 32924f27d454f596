#pragma once
// EventSystem: turns pointer samples into pointer events on interface elements and scene objects.
//
// The window layer (or a test) gives samples with InjectPointer(position, down) (and key presses
// and focus changes with InjectKey and InjectFocus); Step() runs at
// the input step of each frame (Application::GetSlots().input calls it), handles every sample given
// since the last step in order, and fills Input. Without a new sample the last one is handled
// again, so elements that move under a still pointer get their enter and exit events.
//
// Each sample: raycast every live raycaster, front-most hit first (see BaseRaycaster). The hit
// object's receiver is the nearest object at or above it that has a receiver for the event
// (an enabled behaviour implementing the interface); every such behaviour on that object gets it.
//
// Pointer behaviour, one row per sample (A, B: receivers under the pointer; T: drag threshold,
// 10 reference pixels scaled with the screen width as the canvases are):
//
//   sample                         | before          | events, in order                  | after
//   -------------------------------+-----------------+-----------------------------------+---------------------
//   up, over A                     | idle            | enter A                           | hover A
//   down over A                    | hover A         | down A                            | press A,
//   click armed held, moved < T from the press | press A         | - | press A, click armed held,
//   moved >= T, A drags      | press A         | begin drag A, drag A              | drag A, click
//   off held, moved >= T, parent P     | press A         | begin drag P, up A, drag P        | drag
//   P, press none,
//     drags (A does not)           |                 |                                   | click
//     off
//   held, moved >= T, none drags   | press A         | -                                 | press A,
//   click armed held, moved, dragging          | drag A          | drag A (only when it moved) |
//   drag A held, moves off A onto B       | press A         | exit A, enter B                   |
//   press A, hover B up over A, click armed         | press A         | up A, click A | idle, hover
//   A up over B                      | press A         | up A                              | idle,
//   hover B up while dragging, over B      | drag A          | up A, drop B, end drag A          |
//   idle down over nothing              | idle            | -                                 |
//   (nothing pressed)
// A press receiver is the nearest IPointerDownHandler, else the nearest IPointerClickHandler; the
// click goes to it only when the click receiver under the release is the same object. A receiver
// destroyed or deactivated while pressed or dragged gets nothing more; the sequence ends quietly.
// Enter and exit go to every object entering or leaving the chain from the hit object to its root.
//
// Handlers run inside Step (at the input step); they may open, close or destroy anything.

#include <vector>

#include "engine/core/math.h"
#include "engine/ui/input.h"
#include "engine/ui/pointer_event_data.h"

namespace engine {

class EventSystem {
 public:
  // A pointer sample in screen pixels (origin bottom-left); `down` is the primary button/finger.
  static void InjectPointer(Vector2 position, bool down);
  // Scroll steps (a mouse wheel's notches, a key's steps; positive: towards the top of what is
  // shown). Those given since the last step are summed into Input::mouseScrollDelta by the next.
  static void InjectScroll(float steps);
  // A key press (a held key's repeats are not given). Those given since the last step are
  // Input::GetKeyDown during the next frame.
  static void InjectKey(KeyCode key);
  // The window gained (true) or lost the keyboard focus; the next step makes it
  // Input::applicationFocus (and Input::FocusChanged when it differs).
  static void InjectFocus(bool focused);
  // The input step: handles the samples given since the last step (or the last one again).
  static void Step();

  // True when the pointer's last sample hit any raycaster's object (interface or scene).
  static bool IsPointerOverGameObject();
  // The state of the pointer (read-only between steps).
  static const PointerEventData& Pointer();
  // Every hit at `e.position`, front-most first. `out` is cleared first.
  static void RaycastAll(const PointerEventData& e, std::vector<RaycastResult>& out);

  // Drag threshold in reference pixels (750-wide layout); in screen pixels it is scaled by
  // Screen::width() / 750. Default 10.
  static void SetDragThreshold(float referencePixels);
  static float DragThresholdPixels();

  // Back to the start state (tests): no samples, nothing pressed or hovered, Input cleared.
  static void Reset();
};

}  // namespace engine
