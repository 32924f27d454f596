#pragma once
// Delivery of one pointer event to the receivers on an object, and the search for the nearest
// object that has a receiver (the hit object, then its parents).

#include <array>
#include <cstddef>

#include "engine/scene/game_object.h"
#include "engine/ui/pointer_event_data.h"

namespace engine::detail {

template <typename I>
I* ReceiverIn(Component* c) {
  if (c->IsDestroying()) return nullptr;
  I* h = dynamic_cast<I*>(c);
  if (!h) return nullptr;
  if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->isActiveAndEnabled()) return nullptr;
  return h;
}

template <typename I>
bool HasReceiver(const GameObject& go) {
  for (const auto& c : go.components())
    if (ReceiverIn<I>(c.get())) return true;
  return false;
}

// Calls `fn` on every receiver of `go` (collected first: a receiver may add components). Returns
// how many got it.
template <typename I>
int Execute(GameObject* go, PointerEventData& e, void (I::*fn)(PointerEventData&)) {
  if (!go) return 0;
  constexpr std::size_t kMax = 16;
  std::array<I*, kMax> found{};
  std::size_t n = 0;
  for (const auto& c : go->components())
    if (I* h = ReceiverIn<I>(c.get()); h && n < kMax) found[n++] = h;
  for (std::size_t i = 0; i < n; ++i) (found[i]->*fn)(e);
  return static_cast<int>(n);
}

template <typename I>
GameObject* GetEventHandler(GameObject* go) {
  for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
    if (HasReceiver<I>(t->gameObject())) return &t->gameObject();
  return nullptr;
}

template <typename I>
GameObject* ExecuteHierarchy(GameObject* go, PointerEventData& e,
                             void (I::*fn)(PointerEventData&)) {
  GameObject* h = GetEventHandler<I>(go);
  if (h) Execute<I>(h, e, fn);
  return h;
}

}  // namespace engine::detail
