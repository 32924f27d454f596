#pragma once
// EventSquareView: one event square ("Type/EventSquare_{0}" of the board template), the exit that
// multiplies a ball's value. A locked square wears a hat (a ball resting on it is tossed into an
// open square) and cannot be entered; an open one has its trigger and body on and the "Exit"
// material ("Recover" while the hero is dead). Carries its panel (EventSquareUI on "Canvas").
//
// Main thread only.

#include <memory>

#include "engine/anim/animator.h"
#include "engine/physics/physics.h"
#include "engine/render/material.h"
#include "engine/scene/game_object.h"
#include "pinball/model/event_square_behaviou.h"
#include "pinball/model/event_square_info.h"
#include "pinball/view/fwd.h"

namespace pegstorm {

class EventSquareView {
 public:
  engine::GameObject* itemGo = nullptr;
  EventSquareInfo* eventSquareInfo = nullptr;
  std::unique_ptr<EventSquareUI> unlockUI;
  engine::Animator* animator = nullptr;
  engine::MeshRenderer* meshPill = nullptr;
  engine::Collider* meshCollider = nullptr;  // the solid body (a cup of edges on our board)
  engine::BoxCollider* boxCollider = nullptr;
  EventSquareBehaviou* eventSquareBehaviou = nullptr;
  EventSquareBehaviou* hateventSquareBehaviou = nullptr;
  engine::GameObject* objhat = nullptr;

  explicit EventSquareView(engine::GameObject* item);
  ~EventSquareView();
  EventSquareView(const EventSquareView&) = delete;
  EventSquareView& operator=(const EventSquareView&) = delete;

  void SetData(EventSquareInfo* info);
  void Refresh();
  void SetMesh();
  void CollisionAnimator();
  void CollisionHatAnimator();
};

}  // namespace pegstorm
