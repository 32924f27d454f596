/*
 * Places children along one axis in two passes: the first adds up the sizes of those taking part,
 * the second hands out positions from a cursor started with that total. SetLayout does both and
 * asks IsVertical for the axis, so rows and columns share the code. Awake enters the group in
 * UiNodes and the destructor withdraws it.
 */
#include "engine/ui/layout_group.h"

#include <nlohmann/json.hpp>

#include "engine/scene/game_object.h"
#include "engine/ui/detail/json_read.h"
#include "engine/ui/rect_transform.h"

namespace engine {

LayoutGroup::~LayoutGroup() {
  if (registered_.value) detail::UiNodes::Unset(&gameObject(), this);
}

void LayoutGroup::Awake() {
  detail::UiNodes::Set(&gameObject(), this);
  registered_.value = true;
}

void LayoutGroup::SetLayout() {
  auto* self = gameObject().GetComponent<RectTransform>();
  if (!self) return;
  const Rect r = self->rect();
  const bool vertical = IsVertical();
  // The alignment is read as a 3 by 3 grid stored row by row: value 4 gives 4 % 3 = 1 and 4 / 3 =
  // 1, so 0.5 on both axes, the centre.
  const int a = static_cast<int>(childAlignment);
  // alignment as fractions: 0 left/top, 0.5 centre, 1 right/bottom
  const float alignX = static_cast<float>(a % 3) * 0.5f;
  const float alignY = static_cast<float>(a / 3) * 0.5f;
  const float innerW = r.width - padding.left - padding.right;
  const float innerH = r.height - padding.top - padding.bottom;

  float total = 0;
  int count = 0;
  for (Transform* c : transform().children()) {
    if (!c->gameObject().activeSelf()) continue;
    auto* rt = c->gameObject().GetComponent<RectTransform>();
    if (!rt) continue;
    const Vector2 s = rt->sizeDelta();
    total += vertical ? s.y : s.x;
    ++count;
  }
  if (count == 0) return;
  // Gaps lie only between children: three of height 10 with spacing 5 take 30 + 10 = 40.
  total += spacing * static_cast<float>(count - 1);

  // Positions are measured from the group's top-left corner: x to the right, y downwards.
  float cursor =
      vertical ? padding.top + (innerH - total) * alignY : padding.left + (innerW - total) * alignX;
  // This pass must skip exactly the children the first one skipped, or the cursor drifts from the
  // total.
  for (Transform* c : transform().children()) {
    if (!c->gameObject().activeSelf()) continue;
    auto* rt = c->gameObject().GetComponent<RectTransform>();
    if (!rt) continue;
    const Vector2 s = rt->sizeDelta();
    const Vector2 pv = rt->pivot();
    float left, top;
    if (vertical) {
      left = padding.left + (innerW - s.x) * alignX;
      top = cursor;
      cursor += s.y + spacing;
    } else {
      left = cursor;
      top = padding.top + (innerH - s.y) * alignY;
      cursor += s.x + spacing;
    }
    // Anchors go first because SetAnchoredPosition resolves its offset against the current ones.
    rt->SetAnchorMin({0, 1});
    rt->SetAnchorMax({0, 1});
    rt->SetAnchoredPosition({left + pv.x * s.x, -(top + (1 - pv.y) * s.y)});
  }
}

void LayoutGroup::LoadFields(const nlohmann::json& f) {
  if (!f.is_object()) return;
  if (auto it = f.find("padding"); it != f.end()) {
    if (it->is_array() && it->size() == 4 &&
        std::all_of(it->begin(), it->end(), [](const auto& v) { return v.is_number(); }))
      padding = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(),
                 (*it)[3].get<float>()};
    else
      Debug::LogWarning("LayoutGroup: padding must be [left, right, top, bottom]");
  }
  ReadFloat(f, "spacing", spacing);
  detail::ReadEnum(f, "childAlignment", childAlignment, "LayoutGroup");
}

}  // namespace engine
