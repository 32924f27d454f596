#pragma once
// Transform: position, rotation and scale of a scene object relative to its parent, the parent
// link and the ordered children. Every GameObject has exactly one, owned by it.
//
// World values are computed through the parent chain on demand (hierarchies are shallow).
// Rotations are quaternions; Euler angles are degrees (z, then x, then y).

#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/fwd.h"

namespace engine {

class Transform {
 public:
  GameObject& gameObject() const { return *owner_; }

  // --- hierarchy ---------------------------------------------------------------------------
  Transform* parent() const { return parent_; }
  // Re-parents under `p` (nullptr: a root of the scene), appended as the last child. With
  // `worldPositionStays` the world position, rotation and scale are kept, else the local ones.
  void SetParent(Transform* p, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);  // clamped to the valid range
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // The descendant at a slash path of child names ("Exit/Exit_1"); the first child of a name wins.
  // An empty path is this transform. nullptr when any step is missing.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform* other) const;  // true for itself too
  Transform* root();

  // --- local values ------------------------------------------------------------------------
  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p) { localPosition_ = p; }
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q) { localRotation_ = q.Normalized(); }
  Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vector3 deg) { localRotation_ = Quaternion::Euler(deg); }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) { localScale_ = s; }

  // --- world values ------------------------------------------------------------------------
  Vector3 position() const;
  void SetPosition(Vector3 world);
  Quaternion rotation() const;
  void SetRotation(Quaternion world);
  Vector3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetEulerAngles(Vector3 deg) { SetRotation(Quaternion::Euler(deg)); }
  Vector3 lossyScale() const;  // world scale, ignoring skew

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  Vector3 right() const { return rotation() * Vector3::right(); }

  // --- conversions -------------------------------------------------------------------------
  Vector3 TransformPoint(Vector3 local) const;         // local -> world
  Vector3 InverseTransformPoint(Vector3 world) const;  // world -> local
  Vector3 TransformDirection(Vector3 local) const;     // rotation only
  Vector3 InverseTransformDirection(Vector3 world) const;
  Vector3 TransformVector(Vector3 local) const;  // rotation and scale

 private:
  friend class GameObject;
  friend class Scene;
  friend struct DestroyAccess;
  friend struct PrefabBuilder;
  explicit Transform(GameObject* owner) : owner_(owner) {}
  void DetachFromParent();
  void AttachTo(Transform* p, int index);

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_{1, 1, 1};
};

}  // namespace engine
