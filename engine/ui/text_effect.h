#pragma once
// Shadow and Outline: effects a label draws under itself. A Shadow is one copy of the text in the
// effect colour, moved by effectDistance; an Outline is eight copies around it (the four sides
// and the four corners at that distance), which reads as a rim — the bold money and price labels
// with a dark outline. Distances are in the label's units (canvas units; for a label on a world
// object, hundredths of a world unit, as its font size). Put them on the label's object; several
// draw in component order, all under the text.

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

class Shadow : public Behaviour {
 public:
  Color effectColor{0, 0, 0, 0.5f};
  Vector2 effectDistance{1, -1};
  bool useGraphicAlpha = true;  // the effect fades with the label's own alpha

  // Template fields: "effectColor", "effectDistance", "useGraphicAlpha".
  void LoadFields(const nlohmann::json& fields) override;
};

class Outline : public Shadow {};

}  // namespace engine
