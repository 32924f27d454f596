/*
 * Links transforms into a tree and derives world values from the local ones each node stores. A
 * node sits either in its parent's child list or, with a null parent, in the scene's root list;
 * moves take it out of one list and then put it into the other. World getters recurse up the
 * parent chain with no cache, and world setters convert back to local values through the same
 * chain.
 */
#include "engine/scene/transform.h"

#include <algorithm>

#include "engine/core/debug.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

// Leaves the node in neither list with a null parent, so an AttachTo has to follow; callers that
// need the old parent save it first.
void Transform::DetachFromParent() {
  if (parent_) {
    auto& c = parent_->children_;
    if (auto it = std::find(c.begin(), c.end(), this); it != c.end()) c.erase(it);
    parent_ = nullptr;
  } else {
    Scene::RemoveRoot(this);
  }
}

void Transform::AttachTo(Transform* p, int index) {
  parent_ = p;
  if (p) {
    auto& c = p->children_;
    // A negative index appends, as does one at or past the end, so the insert below stays within
    // the vector.
    if (index < 0 || static_cast<std::size_t>(index) >= c.size())
      c.push_back(this);
    else
      c.insert(c.begin() + index, this);
  } else {
    Scene::AddRoot(this, index);
  }
}

bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
  // A cycle would make the parent walks in root() and IsChildOf endless, so the move is refused
  // before any link changes.
  if (p == this || (p && p->IsChildOf(this))) {
    Debug::LogError("SetParent: " + owner_->name() +
                    " cannot become a child of its own descendant");
    return;
  }
  Vector3 worldPos{}, worldScale{};
  Quaternion worldRot{};
  if (worldPositionStays) {
    // Read before detaching, since these values depend on the old parent chain.
    worldPos = position();
    worldRot = rotation();
    worldScale = lossyScale();
  }
  DetachFromParent();
  AttachTo(p, -1);
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    Vector3 ps = p ? p->lossyScale() : Vector3::one();
    // Divides out the new parent's world scale: world scale 6 under a parent of 2 gives local 3.
    // An axis where the parent is 0 takes the world scale undivided.
    localScale_ = {ps.x != 0 ? worldScale.x / ps.x : worldScale.x,
                   ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                   ps.z != 0 ? worldScale.z / ps.z : worldScale.z};
  }
  owner_->RefreshActiveInHierarchy(p ? p->gameObject().activeInHierarchy() : true);
}

int Transform::GetSiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : Scene::Roots();
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
  Transform* p = parent_;
  DetachFromParent();
  // The index counts positions after removal: moving A to 1 in [A, B, C] gives [B, A, C].
  AttachTo(p, index < 0 ? 0 : index);  // past the end appends
}

void Transform::SetAsLastSibling() {
  Transform* p = parent_;
  DetachFromParent();
  AttachTo(p, -1);
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty()) {
    std::size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty steps are skipped, so "A//B" and "/A/B/" both mean "A/B".
    if (name.empty()) continue;
    const Transform* next = nullptr;
    for (Transform* c : t->children_)
      if (c->owner_->name() == name) {
        next = c;
        break;
      }
    // There is no backtracking: a later sibling of the same name is not tried when the first lacks
    // the rest of the path.
    if (!next) return nullptr;
    t = next;
  }
  return const_cast<Transform*>(t);
}

Vector3 Transform::TransformPoint(Vector3 p) const {
  // Scale, then rotation, then translation: unrotated, with scale 2 and position x 10, local x 1
  // becomes 12. InverseTransformPoint undoes these in reverse order.
  Vector3 inParent = localPosition_ + localRotation_ * Vector3::Scale(localScale_, p);
  return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

Vector3 Transform::InverseTransformPoint(Vector3 w) const {
  Vector3 inParent = parent_ ? parent_->InverseTransformPoint(w) : w;
  Vector3 r = localRotation_.Inverse() * (inParent - localPosition_);
  // A zero scale has no inverse, so that axis yields 0 instead of dividing by zero.
  return {localScale_.x != 0 ? r.x / localScale_.x : 0,
          localScale_.y != 0 ? r.y / localScale_.y : 0,
          localScale_.z != 0 ? r.z / localScale_.z : 0};
}

Vector3 Transform::TransformVector(Vector3 v) const {
  Vector3 inParent = localRotation_ * Vector3::Scale(localScale_, v);
  return parent_ ? parent_->TransformVector(inParent) : inParent;
}

Vector3 Transform::TransformDirection(Vector3 d) const {
  return rotation() * d;
}
Vector3 Transform::InverseTransformDirection(Vector3 d) const {
  return rotation().Inverse() * d;
}

Vector3 Transform::position() const {
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 w) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(w) : w;
}

Quaternion Transform::rotation() const {
  return parent_ ? (parent_->rotation() * localRotation_).Normalized() : localRotation_;
}

void Transform::SetRotation(Quaternion q) {
  // World rotation is parent times local, so the parent's inverse goes on the left.
  localRotation_ = parent_ ? (parent_->rotation().Inverse() * q).Normalized() : q.Normalized();
}

Vector3 Transform::lossyScale() const {
  return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

}  // namespace engine
