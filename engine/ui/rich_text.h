#pragma once
// RichText: the label used for floating texts and counters over units. Text with inline markup,
// a colour and an alpha; it does not take the pointer (raycastTarget starts off). Under a canvas
// it is drawn with the canvas; on a world object, at the object's place.

#include <string>
#include <string_view>

#include "engine/ui/graphic.h"

namespace engine {

class RichText : public Graphic {
 public:
  RichText() { SetRaycastTarget(false); }
  RichText(const RichText&) = default;

  const std::string& text() const { return text_; }
  void SetText(std::string_view t) { text_ = t; }
  float alpha() const { return color().a; }
  float fontSize = 36;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::MiddleCenter;

  // Template fields: Graphic's, "text", "fontSize", "fontStyle", "alignment" (names).
  void LoadFields(const nlohmann::json& fields) override;

 private:
  std::string text_;
};

}  // namespace engine
