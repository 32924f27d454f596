#pragma once
// PinballMouthView: one ball launcher ("Exit/Exit_{0}" of the board template): its open or closed
// material, the point where balls appear (its forward direction is the launch direction) and its
// price tag (MouthUnlockUi on "unlock").
//
// Message: UnlockMouth (every launcher re-checks its own model). Main thread only.

#include <memory>

#include "engine/render/material.h"
#include "engine/scene/game_object.h"
#include "framework/base_send.h"
#include "pinball/model/pinball_mouth_info.h"
#include "pinball/view/fwd.h"

namespace pegstorm {

class PinballMouthView {
 public:
  engine::GameObject* ItemGo = nullptr;
  PinballMouthInfo* pinballMouthInfo = nullptr;
  PinballView* pinballView = nullptr;
  std::unique_ptr<MouthUnlockUi> mouthUnlockUi;
  engine::Transform* creactBallPoint = nullptr;
  engine::MeshRenderer* meshRenderer = nullptr;

  explicit PinballMouthView(engine::GameObject* item);
  ~PinballMouthView();
  PinballMouthView(const PinballMouthView&) = delete;
  PinballMouthView& operator=(const PinballMouthView&) = delete;

  void InitMsg();
  void ClearMsg();
  void SetData(PinballMouthInfo* info, PinballView* view);
  void RefResh();
  void OnUnlockMouth(SendPayload objs);
};

}  // namespace pegstorm
