#pragma once
// Single instances of the game's components (the entry component, the routine host, the sound
// manager, the advertisement facade).
//
//   CoDelegator* host = CoDelegator::Instance();   // found in the scene, or made on its own object
//
// A second component of the same class destroys itself and its object on Awake, with the warning
// "has instance destory " + the type's name. A class that defines its own creation step overrides
// Awake without calling this one (the entry component does) and so skips the check.
// Each class names itself: `static constexpr const char* kTypeName = "CoDelegator";`.

#include <string>

#include "engine/core/debug.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace pegstorm {

template <typename T>
class SingletonMonoBehavior : public engine::Behaviour {
 public:
  static T* Instance() {
    if (!_Instance) {
      _Instance = engine::Scene::FindObjectOfType<T>();
      if (!_Instance) {
        auto* go = engine::GameObject::Create(T::kTypeName);
        T* made = go->template AddComponent<T>();
        // Awake of the new component may already have cached it
        if (!_Instance) _Instance = made;
      }
    }
    return _Instance.Get();
  }
  // The cached instance without finding or creating one (nullptr when there is none).
  static T* InstanceIfExists() { return _Instance.Get(); }

 protected:
  SingletonMonoBehavior() = default;
  SingletonMonoBehavior(const SingletonMonoBehavior& o) : engine::Behaviour(o) {}

  // True when this component was the duplicate and is on its way out.
  bool IsDuplicate() const { return duplicate_; }

  void Awake() override {
    if (Instance() != static_cast<T*>(this)) {
      duplicate_ = true;
      engine::GameObject::Destroy(this);
      engine::GameObject::Destroy(&gameObject());
      engine::Debug::LogWarning(std::string("has instance destory ") + T::kTypeName);
    }
  }

 private:
  static inline engine::WeakPtr<T> _Instance{};
  bool duplicate_ = false;
};

}  // namespace pegstorm
