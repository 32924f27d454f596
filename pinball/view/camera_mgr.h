#pragma once
// CameraMgr: the two scene cameras. At start-up it classifies the screen by its aspect ratio, sets
// both cameras' field of view and start position from that class, and works out how far down the
// board camera may scroll for the unlocked floors. Every frame the player scrolls the board by
// dragging or, while a pillar is dragged, the camera scrolls by itself near the screen's top and
// bottom edges; the board camera follows its target with critically damped smoothing.
//
//   CameraMgr::Instance().Init();     // start-up, after PinballMgr.Init, before the board view
//   CameraMgr::Instance().Updata();   // first in every frame
//   float r = CameraMgr::Instance().ratio;                      // screen width / height
//   engine::Camera* board = CameraMgr::Instance().PinballCamera;
//   CameraMgr::Instance().pinballCameraMovetype = false;        // a pillar is being dragged
//
// Screen classes: ratio > 0.7 wide (fov 26, start height 4.75), above 0.5 up to 0.7 normal (fov
// 30, 4.75), 0.5 or less tall (fov 37, 3.5). `highest` is the LOWEST height the board camera may
// reach (the name is historical); `defaultPos`.y is the highest. A scene object without a camera
// is logged at Init and the camera it names stays nullptr; the board camera then never moves.
// Main thread only.

#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "framework/base_send.h"
#include "framework/singleton.h"

namespace pegstorm {

class CameraMgr : public Singleton<CameraMgr> {
 public:
  // Fractions of the screen height at or above / at or below which a dragged pillar scrolls.
  static constexpr float MovePillTopMax = 0.6f;
  static constexpr float MovePillbottomMax = 0.15f;

  engine::Camera* MainCamera = nullptr;     // of the scene object "MainCamera" (battlefield)
  engine::Camera* PinballCamera = nullptr;  // of "PinballCamera": the board camera
  engine::Vector2 downPos;                  // pointer (pixels) when the press began
  engine::Vector2 inputPos;                 // pointer this frame
  engine::Vector3 defaultPos;               // start of both cameras; the board camera's top
  engine::Vector3 lastPos;                  // targetPos when the press began
  engine::Vector3 targetPos;                // where the board camera is smoothed to
  engine::Vector3 velocity;                 // state of the smoothing
  float smoothTime = 0.2f;                  // seconds
  float highest = 0;                        // the lowest height the board camera may reach
  float ratio = 0;                          // screen width / screen height
  bool pinballCameraMovetype = true;        // true: drag scrolls; false: edge scrolling
  float getMoveTop = 800;                   // pointer y (pixels from the bottom) to scroll up
  float getMoveBottom = 200;                // pointer y to scroll down

  // Finds the cameras, classifies the screen, places both cameras, sets the scroll limit and
  // the edge heights, and registers for UnlockFloor.
  void Init();
  void InitMsg();
  void ClearMsg();
  // UnlockFloor (payload ignored): the scroll limit follows the unlocked floors.
  void OnUnlockFloor(SendPayload objs);
  // highest = defaultPos.y with fewer than 3 unlocked floors, else defaultPos.y - k n - 1 with
  // k = 0.7 on a wide screen and 0.5 otherwise.
  void SetCameraHighest();
  // Per frame: UpdateCamera.
  void Updata();
  // Pointer scrolling and the smoothing step; nothing at all while CanCtrl() is false.
  void UpdateCamera();
  // The board camera exists and is enabled, and fewer than two windows are open.
  bool CanCtrl() const;

 private:
  // The wide class (the test is made in double precision on the float ratio).
  bool IsWide() const { return static_cast<double>(ratio) > 0.7; }
};

}  // namespace pegstorm
