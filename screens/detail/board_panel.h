#pragma once
// What the four in-board unlock panels share: child lookups that report a renamed template child
// once, when the panel is built, and leave the field empty; null-safe showing and hiding; price
// labels; and the board camera their raycasters see through.
//
//   engine::Button* b = board_panel::Control<engine::Button>(item, "No", "MouthUnlockUi");
//   board_panel::Show(objNo, true);                      // nothing for a missing object
//   board_panel::SetPrice(txtUnlockMoney, 1234.0f);      // "1.23K"
//   board_panel::Paint(txtUnlockMoney, enough ? Yes_Font_Color : No_Font_Color);

#include <string_view>

#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "framework/util.h"

namespace pegstorm::board_panel {

// The descendant of `item` at the slash path `path` ("" is `item` itself). A missing one logs
// "<owner>: child \"<path>\" of \"<item>\" is missing" as an error and gives nullptr.
engine::GameObject* Child(engine::GameObject* item, std::string_view path, std::string_view owner);

// Logs "<owner>: \"<path>\" of \"<item>\" has no <component>".
void ReportMissingComponent(const engine::GameObject* item, std::string_view path,
                            std::string_view owner, std::string_view component);

// The T of the descendant at `path`; a missing child or component is logged once, as above.
template <typename T>
T* Control(engine::GameObject* item, std::string_view path, std::string_view owner,
           std::string_view component) {
  engine::GameObject* go = Child(item, path, owner);
  if (!go) return nullptr;
  T* t = go->GetComponent<T>();
  if (!t) ReportMissingComponent(item, path, owner, component);
  return t;
}

inline void Show(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

// Adds (`on`) or removes a click listener; nothing for a missing button.
inline void Listen(engine::Button* b, engine::Delegate<void()> l, bool on) {
  if (!b) return;
  if (on)
    b->onClick += l;
  else
    b->onClick -= l;
}

// The world centre of an interface element as laid out now (its ancestors' rectangles brought in
// step with their parents first: a window opened this frame has not been laid out yet); an object
// without a rectangle gives its position.
engine::Vector3 LaidOutCentre(const engine::GameObject& go);

// The price in the shared abbreviated form (ToolMgr::ACNum(price, false, 3)).
void SetPrice(engine::Text* text, float price);
// The label's colour from a "#RRGGBBAA" text.
void Paint(engine::Text* text, std::string_view hexColor);

}  // namespace pegstorm::board_panel
