#pragma once
// Image: a sprite drawn in its rectangle, tinted by its colour. Filled images draw a part of the
// sprite (fillAmount 0..1) along a fill method from a fill origin (progress bars, radial timers).

#include <memory>

#include "engine/render/shape_style.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"

namespace engine {

class Image : public Graphic {
 public:
  Image() = default;
  Image(const Image&) = default;

  // May be null (a plain tinted rectangle).
  const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<const Sprite> s) { sprite_ = std::move(s); }
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  // Where the fill starts: for Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; radial fills
  // 0..3 bottom, right, top, left (as corners for Radial90).
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;
  // Rounded corners, gradient and soft shadow (canvas units); a sprite is cut to the rounded box.
  ShapeStyle style;
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float f) { fillAmount_ = math::Clamp01(f); }  // clamped to 0..1

  // Sizes the rectangle to the sprite's pixels (at 100 pixels per canvas unit reference), with
  // both anchors together so the size is sizeDelta. Nothing without a sprite.
  void SetNativeSize();

  // Template fields: Graphic's, "sprite" (resource path "Atlas/<pack>/<name>"), "type",
  // "fillMethod" (names), "fillAmount", "fillOrigin", "fillClockwise", "preserveAspect",
  // "style" (see shape_style.h).
  void LoadFields(const nlohmann::json& fields) override;

 private:
  std::shared_ptr<const Sprite> sprite_;
  float fillAmount_ = 1;
};

}  // namespace engine
