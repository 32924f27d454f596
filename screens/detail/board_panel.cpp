/*
 * Helpers for panels whose children are found by path and may be absent. Lookups log what is
 * missing and return nullptr, and the label setters accept that nullptr, so a panel with a renamed
 * child keeps working without it. LaidOutCentre stands apart: it forces layout up to date before
 * it measures an element.
 */
#include "screens/detail/board_panel.h"

#include <string>
#include <vector>

#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "framework/tool_mgr.h"

namespace pegstorm::board_panel {

engine::GameObject* Child(engine::GameObject* item, std::string_view path, std::string_view owner) {
  if (!item) return nullptr;  // the panel object itself is reported by its owner
  if (path.empty()) return item;
  engine::Transform* t = item->transform().Find(path);
  if (!t) {
    engine::Debug::LogError(
        engine::Format("{0}: child \"{1}\" of \"{2}\" is missing", owner, path, item->name()));
    return nullptr;
  }
  return &t->gameObject();
}

void ReportMissingComponent(const engine::GameObject* item, std::string_view path,
                            std::string_view owner, std::string_view component) {
  // An empty path means the item itself and is printed as ".", so the message never shows an empty
  // pair of quotes for it.
  engine::Debug::LogError(engine::Format("{0}: \"{1}\" of \"{2}\" has no {3}", owner,
                                         path.empty() ? std::string_view(".") : path,
                                         item ? item->name() : std::string(), component));
}

void SetPrice(engine::Text* text, float price) {
  if (text) text->SetText(ToolMgr::Instance().ACNum(price, false, 3));
}

void Paint(engine::Text* text, std::string_view hexColor) {
  if (text) text->SetColor(ToolMgr::Instance().HexToColor(hexColor));
}

engine::Vector3 LaidOutCentre(const engine::GameObject& go) {
  const auto* rt = go.GetComponent<engine::RectTransform>();
  if (!rt) return go.transform().position();
  engine::Canvas::UpdateAll();
  // top-down, so that each rectangle reads its parent's final size
  std::vector<const engine::RectTransform*> chain;
  // The chain runs from the element up to its outermost rectangle, so the next loop walks it
  // backwards to go from parent to child.
  for (const engine::RectTransform* r = rt; r; r = r->parentRect()) chain.push_back(r);
  // The returned position is dropped on purpose; the call is made because it brings the rectangle
  // in step with its parent.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->anchoredPosition();
  engine::Vector3 c[4];
  rt->GetWorldCorners(c);
  // Corners 0 and 2 lie diagonally opposite, so their midpoint is the centre: (0,0) and (4,2) give
  // (2,1).
  return (c[0] + c[2]) * 0.5f;
}

}  // namespace pegstorm::board_panel
