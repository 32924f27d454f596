#pragma once
// Child lookups of the board's element views: a renamed template child is logged once, when the
// view is built, and the field it fills stays empty (the view then skips what needs it).
//
//   engine::GameObject* hat = view_lookup::Child(item, "hat/hat", "EventSquareView");
//   auto* box = view_lookup::Control<engine::BoxCollider>(item, "Pillar/pillar/Trigger",
//                                                         "EventSquareView", "BoxCollider");

#include <string_view>

#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "engine/scene/game_object.h"

namespace pegstorm::view_lookup {

// The descendant of `item` at the slash path `path` ("" is `item`); nullptr, logged as
// "<owner>: child \"<path>\" of \"<item>\" is missing", when absent.
inline engine::GameObject* Child(engine::GameObject* item, std::string_view path,
                                 std::string_view owner) {
  if (!item) return nullptr;
  engine::Transform* t = item->transform().Find(path);
  if (!t) {
    engine::Debug::LogError(
        engine::Format("{0}: child \"{1}\" of \"{2}\" is missing", owner, path, item->name()));
    return nullptr;
  }
  return &t->gameObject();
}

// The T on the descendant at `path`; a missing child or component is logged.
template <typename T>
T* Control(engine::GameObject* item, std::string_view path, std::string_view owner,
           std::string_view component) {
  engine::GameObject* go = Child(item, path, owner);
  if (!go) return nullptr;
  T* t = go->GetComponent<T>();
  if (!t)
    engine::Debug::LogError(
        engine::Format("{0}: \"{1}\" of \"{2}\" has no {3}", owner, path, item->name(), component));
  return t;
}

inline void Show(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

}  // namespace pegstorm::view_lookup
