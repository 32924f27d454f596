#pragma once
// Text: a label drawn in its rectangle. How it is drawn (font lookup, wrapping) belongs to the
// drawing backend; this holds what the game sets and reads.

#include <string>
#include <string_view>

#include "engine/ui/graphic.h"

namespace engine {

class Text : public Graphic {
 public:
  Text() { SetColor({0.196f, 0.196f, 0.196f, 1}); }  // dark grey, as labels start
  Text(const Text&) = default;

  const std::string& text() const { return text_; }
  void SetText(std::string_view t) { text_ = t; }
  std::string font;  // font name; "" for the default font
  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  float lineSpacing = 1;
  bool supportRichText = true;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  // A one-line text wider than its rect is drawn at the size that fits its width (a long
  // number in a fixed panel), never larger than fontSize.
  bool bestFit = false;

  // Template fields: Graphic's, "text", "font", "fontSize", "fontStyle", "lineSpacing",
  // "supportRichText", "alignment", "horizontalOverflow", "verticalOverflow" (names),
  // "bestFit".
  void LoadFields(const nlohmann::json& fields) override;

 private:
  std::string text_;
};

}  // namespace engine
