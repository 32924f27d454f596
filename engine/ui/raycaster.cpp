/*
 * Keeps the list of live raycasters and decides which of two hits lies in front. Raycasters join
 * and leave the list through OnEnable and OnDisable. InFront goes from the coarsest criterion to
 * the finest and returns at the first difference, with HierarchyOrder as a late tie-break between
 * raycasters.
 */
#include "engine/ui/raycaster.h"

#include <algorithm>
#include <array>

#include "engine/render/camera.h"
#include "engine/scene/game_object.h"

namespace engine {

namespace {
std::vector<BaseRaycaster*>& Live() {
  static std::vector<BaseRaycaster*> list;
  return list;
}

// Depth-first order of two objects of the scene: negative when `a` comes first (a parent comes
// before its children, an earlier sibling before a later one).
int HierarchyOrder(const Transform* a, const Transform* b) {
  constexpr std::size_t kMaxDepth = 64;
  std::array<int, kMaxDepth> pa{}, pb{};
  // Writes the sibling indices from the root down, so paths compare from the top: {0, 1, 5} comes
  // before {0, 2} because 1 < 2 at the second level.
  auto path = [](const Transform* t, std::array<int, kMaxDepth>& out) {
    std::size_t n = 0;
    for (; t && n < kMaxDepth; t = t->parent()) out[n++] = t->GetSiblingIndex();
    std::reverse(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n));
    return n;
  };
  const std::size_t na = path(a, pa), nb = path(b, pb);
  for (std::size_t i = 0; i < na && i < nb; ++i)
    if (pa[i] != pb[i]) return pa[i] < pb[i] ? -1 : 1;
  // One path is a prefix of the other here, and the shorter one is the ancestor.
  return na == nb ? 0 : (na < nb ? -1 : 1);
}
}  // namespace

BaseRaycaster::~BaseRaycaster() {
  if (listed_) std::erase(Live(), this);
}

void BaseRaycaster::OnEnable() {
  // The flag keeps a raycaster from being listed twice.
  if (!listed_) Live().push_back(this);
  listed_ = true;
}

void BaseRaycaster::OnDisable() {
  if (listed_) std::erase(Live(), this);
  listed_ = false;
}

const std::vector<BaseRaycaster*>& BaseRaycaster::All() {
  return Live();
}

bool BaseRaycaster::InFront(const RaycastResult& a, const RaycastResult& b) {
  if (a.module != b.module) {
    const Camera* ca = a.module->eventCamera();
    const Camera* cb = b.module->eventCamera();
    // Camera depth decides only when both sides have a camera; otherwise the priorities below do.
    if (ca && cb && ca->depth() != cb->depth()) return ca->depth() > cb->depth();
    const int sa = a.module->sortOrderPriority(), sb = b.module->sortOrderPriority();
    if (sa != sb) return sa > sb;
    const int ra = a.module->renderOrderPriority(), rb = b.module->renderOrderPriority();
    if (ra != rb) return ra > rb;
  }
  if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer;
  if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
  // Depths are comparable only within one raycaster, since a graphic raycaster restarts its count
  // at each cast.
  if (a.module == b.module && a.depth != b.depth) return a.depth > b.depth;
  if (a.distance != b.distance) return a.distance < b.distance;
  if (a.module != b.module && a.gameObject != b.gameObject && a.gameObject && b.gameObject) {
    const int h = HierarchyOrder(&a.gameObject->transform(), &b.gameObject->transform());
    if (h != 0) return h > 0;  // later in the hierarchy is drawn on top
  }
  return a.index < b.index;
}

}  // namespace engine
