#pragma once
// GameObject: a named node of the scene with a tag, a layer, an active flag, one Transform and any
// number of components. Objects are owned by the scene; create them with GameObject::Create or by
// instantiating a template, and end them with Destroy (deferred to the end of the frame).

#include <cassert>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

namespace engine {

class GameObject final : public Object {
 public:
  // A new active object, a root of the scene or the last child of `parent`.
  static GameObject* Create(std::string_view name, Transform* parent = nullptr);
  ~GameObject() override;
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string_view n) { name_ = n; }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string_view t) { tag_ = t; }
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void SetLayer(int l) { layer_ = l; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool on);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  // --- components --------------------------------------------------------------------------
  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T*>(Attach(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  // A component by its registered type name; nullptr for an unknown name (logged).
  Component* AddComponentByName(std::string_view typeName);
  template <typename T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = As<T>(c.get()); t && !c->IsDestroying()) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = As<T>(c.get()); t && !c->IsDestroying()) out.push_back(t);
    return out;
  }
  // This object first, then its descendants depth-first.
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // --- destruction -------------------------------------------------------------------------
  // Deferred to the end of the frame; the object stops being found at once.
  static void Destroy(GameObject* obj);
  static void Destroy(Component* c);
  // At once (only where a template or a duplicate is discarded during creation).
  static void DestroyImmediate(GameObject* obj);
  bool IsDestroying() const { return destroying_; }

  // Survives scene loads.
  void SetDontDestroyOnLoad() { dontDestroyOnLoad_ = true; }
  bool dontDestroyOnLoad() const { return dontDestroyOnLoad_; }

  // Layer names of the project (index -> name); NameToLayer gives -1 for an unknown name.
  static int NameToLayer(std::string_view name);
  static std::string_view LayerToName(int layer);

 private:
  friend class Scene;
  friend class Transform;
  friend struct PrefabBuilder;
  friend struct DestroyAccess;
  explicit GameObject(std::string_view name);
  Component* Attach(std::unique_ptr<Component> c);
  // `c` as a T, or nullptr. A final T is known by the type recorded at Attach, one pointer
  // compare: a dynamic_cast that fails compares type names along the hierarchy, and the canvas
  // code asks every ancestor of an element for its Canvas many times a frame.
  template <typename T>
  static T* As(Component* c) {
    if constexpr (std::is_final_v<T>) {
      assert((*ComponentType(*c) == typeid(T)) == (ComponentType(*c) == &typeid(T)));
      return ComponentType(*c) == &typeid(T) ? static_cast<T*>(c) : nullptr;
    } else {
      return dynamic_cast<T*>(c);
    }
  }
  static const std::type_info* ComponentType(const Component& c) { return c.type_; }
  void RefreshActiveInHierarchy(bool parentActive);

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroying_ = false;
  bool dontDestroyOnLoad_ = false;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Transform* c : transform_.children())
    if (T* t = c->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <typename T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return;
  for (T* t : GetComponents<T>()) out.push_back(t);
  for (Transform* c : transform_.children())
    c->gameObject().GetComponentsInChildren<T>(out, includeInactive);
}

}  // namespace engine
