#pragma once
// EventSquareBehaviou: on an event square's trigger ("Pillar/pillar/Trigger") and hat ("hat/hat");
// links those objects back to the square's view, so the ball contact handler can go from a touched
// object to the square.

#include "engine/scene/component.h"

namespace pegstorm {

class EventSquareView;

class EventSquareBehaviou : public engine::Behaviour {
 public:
  EventSquareView* eventSquareView = nullptr;
  void SetData(EventSquareView* view) { eventSquareView = view; }
};

}  // namespace pegstorm
