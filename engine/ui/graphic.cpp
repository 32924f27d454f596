// Graphic and the three graphics the game draws: Text, RichText and Image.

#include "engine/ui/graphic.h"

#include <nlohmann/json.hpp>

#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/detail/json_read.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// Graphic
// ---------------------------------------------------------------------------------------------
Graphic::~Graphic() {
  // The flag is set only in Awake, so a graphic that never woke leaves the table alone. Unset
  // clears the slot only when it holds this very graphic, so destroying a second graphic on the
  // object doesn't drop the first.
  if (registered_.value) detail::UiNodes::Unset(&gameObject(), this);
}

void Graphic::Awake() {
  // A graphic needs a rectangle; one made in code gets a RectTransform here.
  if (!gameObject().GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
  // The static type here is Graphic, so Text, RichText and Image compete for the same slot. The
  // flag below is set even when another graphic already holds it. A clone starts with the flag
  // false and registers under its own object when it wakes.
  detail::UiNodes::Set(&gameObject(), this);
  registered_.value = true;
  depth_.value = -1;
}

RectTransform* Graphic::rectTransform() const {
  // The cache is weak and is looked up again once the rectangle has gone or is being destroyed. A
  // null result is not remembered as final: the next call searches again.
  RectTransform* rt = rect_.value.Get();
  if (!rt || rt->IsDestroying()) {
    rt = gameObject().GetComponent<RectTransform>();
    rect_.value = rt;
  }
  return rt;
}

Canvas* Graphic::canvas() const {
  // Nothing is cached, so a change of parent shows at the next call, at the cost of a walk up the
  // hierarchy.
  for (const Transform* t = &transform(); t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<Canvas>()) return c;
  return nullptr;
}

float Graphic::InheritedAlpha() const {
  // A colour alpha of 0.5 under groups that give 0.5 yields 0.25.
  return color_.a * CanvasGroup::InheritedAlpha(gameObject());
}

void Graphic::LoadFields(const nlohmann::json& f) {
  if (!f.is_object()) return;
  detail::ReadColorField(f, "color", color_, "Graphic");
  ReadBool(f, "raycastTarget", raycastTarget_);
}

// ---------------------------------------------------------------------------------------------
// Text
// ---------------------------------------------------------------------------------------------
void Text::LoadFields(const nlohmann::json& f) {
  // The base method's own check returns only from the base, so it has to be repeated before the
  // reads below.
  if (!f.is_object()) return;
  Graphic::LoadFields(f);
  ReadString(f, "text", text_);
  ReadString(f, "font", font);
  ReadInt(f, "fontSize", fontSize);
  detail::ReadEnum(f, "fontStyle", fontStyle, "Text");
  ReadFloat(f, "lineSpacing", lineSpacing);
  ReadBool(f, "supportRichText", supportRichText);
  detail::ReadEnum(f, "alignment", alignment, "Text");
  detail::ReadEnum(f, "horizontalOverflow", horizontalOverflow, "Text");
  detail::ReadEnum(f, "verticalOverflow", verticalOverflow, "Text");
  ReadBool(f, "bestFit", bestFit);
}

// ---------------------------------------------------------------------------------------------
// RichText
// ---------------------------------------------------------------------------------------------
void RichText::LoadFields(const nlohmann::json& f) {
  if (!f.is_object()) return;
  Graphic::LoadFields(f);
  ReadString(f, "text", text_);
  ReadFloat(f, "fontSize", fontSize);
  detail::ReadEnum(f, "fontStyle", fontStyle, "RichText");
  detail::ReadEnum(f, "alignment", alignment, "RichText");
}

// ---------------------------------------------------------------------------------------------
// Image
// ---------------------------------------------------------------------------------------------
void Image::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!sprite_ || !rt) return;
  // A density of zero or less counts as 100, which also avoids dividing by zero. At 200, a 200x100
  // sprite becomes 100x50; at 50 it becomes 400x200.
  const float ppu = sprite_->pixelsPerUnit > 0 ? sprite_->pixelsPerUnit : 100;
  // Sprites are authored at 100 pixels per unit against the canvas's reference; a sprite with
  // another density is drawn larger or smaller in the same proportion.
  const Vector2 size = sprite_->size() * (100.0f / ppu);
  // Bringing the anchors together removes any stretch with the parent, so the size delta alone
  // sets the size.
  rt->SetAnchorMax(rt->anchorMin());
  rt->SetSizeDelta(size);
}

void Image::LoadFields(const nlohmann::json& f) {
  if (!f.is_object()) return;
  Graphic::LoadFields(f);
  if (std::string path; ReadString(f, "sprite", path)) {
    // A failed load leaves the sprite null, replacing any earlier one, and the remaining fields
    // are still read.
    sprite_ = Sprites::Load(path);
    if (!sprite_) Debug::LogWarning("Image: no sprite " + path);
  }
  detail::ReadEnum(f, "type", type, "Image");
  detail::ReadEnum(f, "fillMethod", fillMethod, "Image");
  // Reading into a local copy makes the new value pass through the setter instead of being written
  // straight to the member.
  if (float a = fillAmount_; ReadFloat(f, "fillAmount", a)) SetFillAmount(a);
  ReadInt(f, "fillOrigin", fillOrigin);
  ReadBool(f, "fillClockwise", fillClockwise);
  ReadBool(f, "preserveAspect", preserveAspect);
  if (auto it = f.find("style"); it != f.end()) style.Read(*it, "Image");
}

}  // namespace engine
