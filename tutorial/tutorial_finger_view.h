#pragma once
// TutorialFingerView: the pointing finger of the tutorial, a child "Finger" of the main window.
// For every step it shows the finger at the thing to press or hides it; at the merge step it
// plays a repeating drag from one pillar to another. It is the tutorial's ShowTurorial hook for
// as long as it lives, and never takes pointer input (the finger's image is no raycast target).
//
//   TutorialFingerView finger(mainWindow, fingerObject);   // registers the hook
//   TutorialMgr::Instance().ShowTurorial();                 // shows the current step
//
//   step                     finger at (camera)
//   1 BuyNewPillars,         the purchase bar's pillar button (interface)
//   3 BuyPillarsTwo
//   4 ClickOnePillars        the first slot's pillar (board); that slot is remembered
//   5 DragOnePillars         drag from the remembered pillar to the next one, 200 units/s, 0.5 s
//                            hold, again from the first pillar's current place (board)
//   7 BuyNewEventBox         event square 2's price tag, 0.5 above it (board)
//   9 BuyNewPill             the price tag's click area of slot 4 on floor 1 (board)
//   10 IdleMoneyBuyUpdata    stops the drag loop, hides
//   11 BuyUpdataOne          mirrored at the upgrade drawer's tab (interface)
//   15 BuyNewFloor           floor 3's unlock button (board)
//   2, 6, 8, 12, 13, 14, 16  hidden
// A target that cannot be found (a board not built, a renamed child) hides the finger.
// Main thread only.

#include "engine/core/math.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"

namespace engine {
class Camera;
}

namespace pegstorm {

class MainWindow;
class PillView;

class TutorialFingerView {
 public:
  engine::GameObject* objFinger = nullptr;      // "Finger"
  engine::RectTransform* rectFinger = nullptr;  // its rectangle (anchored position, scale)
  engine::RectTransform* rectRoot = nullptr;    // its parent's: the finger's coordinates
  PillView* temOneObj = nullptr;                // the first pillar's slot (steps 4 and 5)
  engine::Tween tweenFinger;                    // the running move or hold

  TutorialFingerView(MainWindow& window, engine::GameObject* finger);
  // Removes the hook if it is still this view's.
  ~TutorialFingerView();
  TutorialFingerView(const TutorialFingerView&) = delete;
  TutorialFingerView& operator=(const TutorialFingerView&) = delete;

  // Shows the finger for the current step (nothing outside 1 ... 16).
  void ShowTurorial();
  // The finger position (rectRoot's local units) of a world point seen by `camera`.
  engine::Vector2 PointToFingerPoint(engine::Vector3 point, const engine::Camera* camera) const;
  // The repeating drag from OrgPoint to TrigerPoint (see the table above).
  void FingerMoveAnimator(engine::Vector2 OrgPoint, engine::Vector2 TrigerPoint);

 private:
  void Show(engine::Vector3 scale = {1, 1, 1});
  void Hide();
  void PlaceAt(const engine::GameObject* target, const engine::Camera* camera,
               engine::Vector3 offset = {});
  static const engine::Camera* InterfaceCamera();
  static const engine::Camera* BoardCamera();

  MainWindow* window_ = nullptr;
  bool hooked_ = false;
};

}  // namespace pegstorm
