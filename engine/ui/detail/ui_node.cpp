#include "engine/ui/detail/ui_node.h"

#include <cstdint>
#include <vector>

namespace engine::detail {

namespace {
// Open addressing with linear probing over a power-of-two table: the raycast walk looks up every
// node it visits, and a node-based map's pointer chase cost a fifth of a 200-element raycast.
// Deletion shifts later members of the probe run back, so no tombstones build up.
class Table {
 public:
  UiNode* Find(const GameObject* key) {
    if (slots_.empty()) return nullptr;
    for (std::size_t i = Home(key);; i = (i + 1) & mask_) {
      Slot& s = slots_[i];
      if (s.key == key) return &s.node;
      if (!s.key) return nullptr;
    }
  }
  UiNode& Get(const GameObject* key) {
    if (UiNode* n = Find(key)) return *n;
    if ((count_ + 1) * 4 > slots_.size() * 3) Grow();
    std::size_t i = Home(key);
    while (slots_[i].key) i = (i + 1) & mask_;
    slots_[i].key = key;
    slots_[i].node = UiNode{};
    ++count_;
    return slots_[i].node;
  }
  void Erase(const GameObject* key) {
    if (slots_.empty()) return;
    std::size_t i = Home(key);
    while (slots_[i].key != key) {
      if (!slots_[i].key) return;
      i = (i + 1) & mask_;
    }
    slots_[i] = Slot{};
    --count_;
    // Move back any later member whose home lies at or before the hole (cyclically).
    for (std::size_t j = (i + 1) & mask_; slots_[j].key; j = (j + 1) & mask_) {
      const std::size_t h = Home(slots_[j].key);
      const bool between = i <= j ? (i < h && h <= j) : (i < h || h <= j);
      if (between) continue;
      slots_[i] = slots_[j];
      slots_[j] = Slot{};
      i = j;
    }
  }

 private:
  struct Slot {
    const GameObject* key = nullptr;
    UiNode node;
  };
  std::size_t Home(const GameObject* key) const {
    // Fibonacci hashing of the address (heap addresses share their low bits).
    const auto v = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
    return static_cast<std::size_t>((v * 0x9E3779B97F4A7C15ull) >> shift_) & mask_;
  }
  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    const std::size_t size = old.empty() ? 256 : old.size() * 2;
    slots_.assign(size, Slot{});
    mask_ = size - 1;
    shift_ = 64;
    for (std::size_t s = size; s > 1; s >>= 1) --shift_;
    count_ = 0;
    for (const Slot& s : old)
      if (s.key) Get(s.key) = s.node;
  }
  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  int shift_ = 64;
  std::size_t count_ = 0;
};

Table& T() {
  static Table table;
  return table;
}
}  // namespace

const UiNode* UiNodes::Find(const GameObject* go) {
  return T().Find(go);
}

UiNode* UiNodes::FindMutable(const GameObject* go) {
  return T().Find(go);
}

UiNode& UiNodes::Node(const GameObject* go) {
  return T().Get(go);
}

void UiNodes::Erase(const GameObject* go) {
  T().Erase(go);
}

}  // namespace engine::detail
