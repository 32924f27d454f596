#pragma once
// PillBehaviour: on the root of every pillar object of the board view; links the object back to
// the pillar view that currently uses it, so the ball contact handler can go from a touched pillar
// to its view and slot.

#include "engine/scene/component.h"

namespace pegstorm {

class PillerViewInfo;

class PillBehaviour : public engine::Behaviour {
 public:
  PillerViewInfo* pillerViewInfo = nullptr;
  void SetData(PillerViewInfo* view) { pillerViewInfo = view; }
};

}  // namespace pegstorm
