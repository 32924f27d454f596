#pragma once
// CanvasScaler: the scale factor of the canvas on its object. The game's canvases scale with the
// screen width against a 750 x 1334 reference: a 540-pixel-wide screen gives 0.72, so a layout made
// for the reference fits every portrait screen across.

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/ui/fwd.h"

namespace engine {

class CanvasScaler final : public Behaviour {
 public:
  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  Vector2 referenceResolution{750, 1334};
  // 0 matches the width, 1 the height; between, a blend in logarithmic space.
  float matchWidthOrHeight = 0;
  float constantScaleFactor = 1;  // ConstantPixelSize
  float referencePixelsPerUnit = 100;

  // Screen pixels per canvas unit for the current Screen size (never 0).
  float ScaleFactor() const;

  // Template fields: "uiScaleMode" (name), "referenceResolution" [w, h], "matchWidthOrHeight",
  // "scaleFactor", "referencePixelsPerUnit".
  void LoadFields(const nlohmann::json& fields) override;
};

}  // namespace engine
