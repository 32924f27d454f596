#include "pinball/view/camera_mgr.h"

#include <string>
#include <string_view>

#include "engine/core/debug.h"
#include "engine/core/time.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "engine/ui/input.h"
#include "framework/send.h"
#include "pinball/model/pinball_mgr.h"
#include "ui/window_mgr.h"

namespace pegstorm {

namespace {

engine::Camera* FindCamera(std::string_view name) {
  engine::GameObject* go = engine::Scene::Find(name);
  engine::Camera* cam = go ? go->GetComponent<engine::Camera>() : nullptr;
  if (!cam)
    engine::Debug::LogError("CameraMgr: no camera on the scene object " + std::string(name));
  return cam;
}

// Scroll speed of the drag: a drag over the whole screen height moves the camera this far,
// against the finger, so that the board follows the finger.
constexpr float kDragUnitsPerScreen = -20.0f;
// One scroll step (a wheel notch, an arrow key) moves the camera a twentieth of that.
constexpr float kScrollUnitsPerStep = 1.0f;
// Edge scrolling: units per frame while a dragged pillar is near the top or bottom edge.
constexpr float kEdgeStep = 0.5f;

}  // namespace

void CameraMgr::Init() {
  MainCamera = FindCamera("MainCamera");
  PinballCamera = FindCamera("PinballCamera");
  const float width = static_cast<float>(engine::Screen::width());
  const float height = static_cast<float>(engine::Screen::height());
  ratio = width / height;
  float fov;
  if (IsWide()) {
    fov = 26;
    defaultPos = {0, 4.75f, -22};
  } else if (ratio > 0.5f) {
    fov = 30;
    defaultPos = {0, 4.75f, -22};
  } else {
    fov = 37;
    defaultPos = {0, 3.5f, -22};
  }
  for (engine::Camera* cam : {MainCamera, PinballCamera}) {
    if (!cam) continue;
    cam->SetFieldOfView(fov);
    cam->transform().SetPosition(defaultPos);
  }
  SetCameraHighest();
  getMoveTop = height * MovePillTopMax;
  getMoveBottom = height * MovePillbottomMax;
  targetPos = defaultPos;
  InitMsg();
}

void CameraMgr::InitMsg() {
  Send::RegisterMsg(SendType::UnlockFloor,
                    BroadcastCallBack::Bind<&CameraMgr::OnUnlockFloor>(this));
}

void CameraMgr::ClearMsg() {
  Send::UnregisterMsg(SendType::UnlockFloor,
                      BroadcastCallBack::Bind<&CameraMgr::OnUnlockFloor>(this));
}

void CameraMgr::OnUnlockFloor(SendPayload /*objs*/) {
  SetCameraHighest();
}

void CameraMgr::SetCameraHighest() {
  // before the board exists no floor counts as unlocked
  const PinballInfo* board = PinballMgr::Instance().pinballInfo.get();
  const int n = board ? board->unlockFloorCount : 0;
  if (n < 3) {
    highest = defaultPos.y;
    return;
  }
  const float k = IsWide() ? 0.7f : 0.5f;
  highest = defaultPos.y - k * static_cast<float>(n) - 1.0f;
}

void CameraMgr::Updata() {
  UpdateCamera();
}

void CameraMgr::UpdateCamera() {
  if (!CanCtrl()) return;
  engine::Transform& cam = PinballCamera->transform();
  if (engine::Input::GetMouseButtonDown(0)) {
    downPos = engine::Vector2(engine::Input::mousePosition());
    lastPos = targetPos;
  }
  if (engine::Input::GetMouseButton(0)) {
    inputPos = engine::Vector2(engine::Input::mousePosition());
    const float screenHeight = static_cast<float>(engine::Screen::height());
    bool move = true;
    float y = 0;
    if (pinballCameraMovetype) {
      y = lastPos.y + (inputPos.y - downPos.y) / screenHeight * kDragUnitsPerScreen;
    } else if (inputPos.y >= getMoveTop) {
      y = cam.position().y + kEdgeStep;
    } else if (inputPos.y <= getMoveBottom) {
      y = cam.position().y - kEdgeStep;
    } else {
      move = false;
    }
    if (move) targetPos.y = engine::math::Clamp(y, highest, defaultPos.y);
  } else if (const float steps = engine::Input::mouseScrollDelta().y; steps != 0) {
    // the wheel and the arrow keys move the view as a drag would, a fixed distance a step
    targetPos.y =
        engine::math::Clamp(targetPos.y + steps * kScrollUnitsPerStep, highest, defaultPos.y);
  }
  cam.SetPosition(engine::Vector3::SmoothDamp(cam.position(), targetPos, velocity, smoothTime));
}

bool CameraMgr::CanCtrl() const {
  return PinballCamera && PinballCamera->enabled() && WindowMgr::Instance().openList.size() < 2;
}

}  // namespace pegstorm
