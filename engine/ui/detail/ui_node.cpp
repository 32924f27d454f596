#include "engine/ui/detail/ui_node.h"

#include <unordered_map>

namespace engine::detail {

namespace {
std::unordered_map<const GameObject*, UiNode>& Table() {
  static std::unordered_map<const GameObject*, UiNode> table;
  return table;
}
}  // namespace

const UiNode* UiNodes::Find(const GameObject* go) {
  auto& t = Table();
  auto it = t.find(go);
  return it == t.end() ? nullptr : &it->second;
}

UiNode* UiNodes::FindMutable(const GameObject* go) {
  auto& t = Table();
  auto it = t.find(go);
  return it == t.end() ? nullptr : &it->second;
}

UiNode& UiNodes::Node(const GameObject* go) {
  return Table()[go];
}

void UiNodes::Erase(const GameObject* go) {
  Table().erase(go);
}

}  // namespace engine::detail
