/*
 * Puts a pointing finger over the control or pillar that the current tutorial step wants touched.
 * TutorialMgr calls the hook set in the constructor; ShowTurorial reads the step and finds the
 * target, and PlaceAt turns its world position into a point in the finger's parent rectangle.
 * Board targets are projected with the pinball camera and window controls with the interface
 * camera. The drag step instead repeats a move and a hold in tweenFinger, and temOneObj carries
 * the chosen slot over from the step before.
 */
#include "tutorial/tutorial_finger_view.h"

#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "pinball/view/camera_mgr.h"
#include "pinball/view/event_square_view.h"
#include "pinball/view/floor_view.h"
#include "pinball/view/pill_view.h"
#include "pinball/view/piller_view_info.h"
#include "pinball/view/pinball_view.h"
#include "pinball/view/pinball_view_mgr.h"
#include "screens/detail/board_panel.h"
#include "screens/event_square_ui.h"
#include "screens/main_window.h"
#include "screens/pill_unlock_ui.h"
#include "screens/unlock_floor_ui.h"
#include "tutorial/tutorial_mgr.h"
#include "ui/ui_root_two_d.h"

namespace pegstorm {

namespace {
// The drag's duration follows from its length: 300 units take 1.5 s.
constexpr float kDragSpeed = 200;  // finger units per second
constexpr int kSquareStep7 = 2;    // the event square of step 7
constexpr int kFloorStep9 = 1, kSlotStep9 = 4;
constexpr int kFloorStep15 = 3;

// Null until the manager and its board exist; Exists is asked first so that Instance is not called
// without a manager.
PinballView* Board() {
  if (!PinballViewMgr::Exists()) return nullptr;
  return PinballViewMgr::Instance().pinballView.get();
}

const engine::GameObject* PillarOf(const PillView* slot) {
  return slot && slot->pillerViewInfo ? slot->pillerViewInfo->ItemGo : nullptr;
}

const engine::GameObject* OfComponent(const engine::Component* c) {
  return c ? &c->gameObject() : nullptr;
}

}  // namespace

// The finger starts hidden and may be null, in which case the display methods do nothing. Its
// parent's rectangle is the space its positions are computed in.
TutorialFingerView::TutorialFingerView(MainWindow& window, engine::GameObject* finger)
    : objFinger(finger), window_(&window) {
  if (objFinger) {
    rectFinger = objFinger->GetComponent<engine::RectTransform>();
    if (engine::Transform* parent = objFinger->transform().parent())
      rectRoot = parent->gameObject().GetComponent<engine::RectTransform>();
    objFinger->SetActive(false);
  }
  TutorialMgr::Instance().SetShowTurorialHook([this] { ShowTurorial(); });
  hooked_ = true;
}

// The hook and the tween callbacks capture this, so both must be gone before the object is. The
// manager may already have been destroyed, hence the check.
TutorialFingerView::~TutorialFingerView() {
  tweenFinger.Kill();
  if (hooked_ && TutorialMgr::Exists()) TutorialMgr::Instance().SetShowTurorialHook({});
}

const engine::Camera* TutorialFingerView::InterfaceCamera() {
  const UIRootTwoD* root = UIRootTwoD::Instance();
  return root ? root->camera.Get() : nullptr;
}

const engine::Camera* TutorialFingerView::BoardCamera() {
  return CameraMgr::Exists() ? CameraMgr::Instance().PinballCamera : nullptr;
}

// Goes from world to screen with the camera that draws the target, then from screen to the parent
// rectangle with the interface camera that draws the finger. Without a parent rectangle the result
// is (0, 0).
engine::Vector2 TutorialFingerView::PointToFingerPoint(engine::Vector3 point,
                                                       const engine::Camera* camera) const {
  const engine::Vector2 screen = engine::RectTransformUtility::WorldToScreenPoint(camera, point);
  engine::Vector2 local{};
  if (rectRoot)
    engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rectRoot, screen,
                                                                     InterfaceCamera(), local);
  return local;
}

void TutorialFingerView::Show(engine::Vector3 scale) {
  if (!objFinger) return;
  objFinger->SetActive(true);
  objFinger->transform().SetLocalScale(scale);
}

void TutorialFingerView::Hide() {
  if (objFinger) objFinger->SetActive(false);
}

// A missing target hides the finger, so callers can pass null when any link of their lookup fails.
// The offset is added in world units, before the projection.
void TutorialFingerView::PlaceAt(const engine::GameObject* target, const engine::Camera* camera,
                                 engine::Vector3 offset) {
  if (!target || !rectFinger) {
    Hide();
    return;
  }
  rectFinger->SetAnchoredPosition(
      PointToFingerPoint(board_panel::LaidOutCentre(*target) + offset, camera));
}

void TutorialFingerView::ShowTurorial() {
  if (!objFinger) return;
  const int step = TutorialMgr::Instance().TutorialProgress();
  // Outside the tutorial's range the finger is left exactly as it is, not hidden.
  if (step < kFirstTutorialStep || step > kLastTutorialStep) return;
  // the window may have opened in this very frame, before the canvases were placed
  engine::Canvas::UpdateAll();
  PinballView* board = Board();
  switch (static_cast<TutorialType>(step)) {
    case TutorialType::BuyNewPillars:
    case TutorialType::BuyPillarsTwo: {
      Show();
      const MainWindowBottomProxy* bar = window_->mainWindowBottomProxy.get();
      PlaceAt(bar ? OfComponent(bar->btnBuyPill) : nullptr, InterfaceCamera());
      return;
    }
    case TutorialType::ClickOnePillars:
      // The drag must end first, or its setter would keep moving the finger away from the pillar.
      tweenFinger.Kill();
      objFinger->SetActive(true);
      // Passing null asks for a slot with no partner given; the drag step then passes this slot to
      // find the other one.
      temOneObj = board ? board->GetIsMergePillView(nullptr) : nullptr;
      objFinger->transform().SetLocalScale({1, 1, 1});
      PlaceAt(PillarOf(temOneObj), BoardCamera());
      return;
    case TutorialType::DragOnePillars: {
      Show();
      // A run killed at this step comes back here with no slot remembered: choose it again as
      // the step before does.
      if (!temOneObj && board) temOneObj = board->GetIsMergePillView(nullptr);
      // Both ends are needed for a drag. If either slot or its pillar is missing, the finger is
      // hidden and no tween starts.
      const PillView* other = board && temOneObj ? board->GetIsMergePillView(temOneObj) : nullptr;
      const engine::GameObject* from = PillarOf(temOneObj);
      const engine::GameObject* to = PillarOf(other);
      if (!from || !to) {
        Hide();
        return;
      }
      FingerMoveAnimator(PointToFingerPoint(from->transform().position(), BoardCamera()),
                         PointToFingerPoint(to->transform().position(), BoardCamera()));
      return;
    }
    case TutorialType::BuyNewEventBox: {
      objFinger->SetActive(true);
      engine::Tweens::KillTarget(objFinger);
      objFinger->transform().SetLocalScale({1, 1, 1});
      const engine::GameObject* panel = nullptr;
      // Find gives a pointer to the stored entry, or null when the key is absent, so the view
      // itself is reached through a second dereference.
      if (auto* square = board ? board->EventSquaraViewDic.Find(kSquareStep7) : nullptr) {
        if (const EventSquareUI* ui = (*square)->unlockUI.get())
          panel = ui->objUnlock ? ui->objUnlock : ui->itemGo;
      }
      PlaceAt(panel, BoardCamera(), {0, 0.5f, 0});
      return;
    }
    case TutorialType::BuyNewPill: {
      // Stays null unless the floor, the slot and its unlock panel are all there, and PlaceAt then
      // hides the finger.
      Show();
      const engine::GameObject* click = nullptr;
      if (board) {
        if (auto* floor = board->FloorViewDic.Find(kFloorStep9)) {
          if (auto* slot = (*floor)->PillViewDic.Find(kSlotStep9)) {
            if ((*slot)->pillUnlockUi) click = OfComponent((*slot)->pillUnlockUi->eventTrigger);
          }
        }
      }
      PlaceAt(click, BoardCamera());
      return;
    }
    // This step has nothing to point at, so the drag is stopped as well as the finger hidden.
    case TutorialType::IdleMoneyBuyUpdata:
      tweenFinger.Kill();
      Hide();
      return;
    case TutorialType::BuyUpdataOne: {
      // The negative x scale mirrors the finger, so it points from the other side.
      Show({-1, 1, 1});
      const MainWindowExtendProxy* drawer = window_->mainWindowExtendProxy.get();
      PlaceAt(drawer ? OfComponent(drawer->btnOpenExtend) : nullptr, InterfaceCamera());
      return;
    }
    case TutorialType::BuyNewFloor: {
      Show();
      const engine::GameObject* button = nullptr;
      if (board) {
        if (auto* floor = board->FloorViewDic.Find(kFloorStep15)) {
          if ((*floor)->unlockFloorUi)
            button = OfComponent((*floor)->unlockFloorUi->btnMoneyUnlock);
        }
      }
      PlaceAt(button, BoardCamera());
      return;
    }
    default:
      Hide();
      return;
  }
}

// Runs one move from OrgPoint to TrigerPoint, then a hold, then calls itself again. The cycle goes
// on until tweenFinger is killed or the finger's tweens are stopped.
void TutorialFingerView::FingerMoveAnimator(engine::Vector2 OrgPoint, engine::Vector2 TrigerPoint) {
  if (!objFinger || !rectFinger) return;
  tweenFinger.Kill();
  objFinger->transform().SetLocalScale({1, 1, 1});
  rectFinger->SetAnchoredPosition(OrgPoint);
  // A local copy lets the getter and setter work on the rectangle without capturing this.
  engine::RectTransform* rect = rectFinger;
  tweenFinger =
      engine::Tweens::To(
          objFinger, [rect] { return rect->anchoredPosition(); },
          [rect](engine::Vector2 p) { rect->SetAnchoredPosition(p); }, TrigerPoint, kDragSpeed)
          .SetSpeedBased()
          .SetEase(engine::Ease::Linear)
          .OnComplete([this, OrgPoint, TrigerPoint] {
            // the hold: a scale to where it is, five times back and forth (0.5 s)
            tweenFinger =
                engine::Tweens::Scale(objFinger->transform(), {1, 1, 1}, 0.1f)
                    .SetLoops(5, engine::LoopType::Yoyo)
                    .OnComplete([this, OrgPoint, TrigerPoint] {
                      // The start is measured again for each round, so the drag follows a pillar
                      // that has moved; if it is gone, the earlier start is used. The end point
                      // stays the one passed in.
                      const engine::GameObject* pillar = PillarOf(temOneObj);
                      const engine::Vector2 start =
                          pillar ? PointToFingerPoint(pillar->transform().position(), BoardCamera())
                                 : OrgPoint;
                      FingerMoveAnimator(start, TrigerPoint);
                    });
          });
}

}  // namespace pegstorm
