#pragma once
// Scene: the one loaded scene — its root objects in order, the behaviours in update order, and
// the frame steps the Application calls (start + update, late update, deferred destruction).

#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/scene/fwd.h"
#include "engine/scene/game_object.h"

namespace engine {

class Scene {
 public:
  // Root objects, in sibling order.
  static const std::vector<Transform*>& Roots();
  // A root by name, or a path from a root ("UIRoot/UICamera"); only active objects, as a lookup of
  // live scene objects by name would. nullptr when missing.
  static GameObject* Find(std::string_view path);
  // The first live, active component of type T in creation order (includeInactive: any object).
  template <typename T>
  static T* FindObjectOfType(bool includeInactive = false);

  // --- frame steps (the Application calls these) -------------------------------------------
  // Start for every behaviour that is ready and not started, then Update for the started ones.
  static void Update();
  static void LateUpdate();
  // Runs the destructions requested this frame (OnDisable, OnDestroy, then the objects go).
  static void ProcessDestroys();
  // OnApplicationQuit of every behaviour, in update order.
  static void ApplicationQuit();

  // Instantiates the scene template at `path` (e.g. "Scenes/Main") as roots, after destroying
  // every root not marked to survive scene loads. False (logged) when the template is missing.
  static bool Load(std::string_view path);
  // Destroys every object at once (tests and the end of the run).
  static void Clear();
  static std::size_t ObjectCount();
  static std::size_t BehaviourCount();  // the behaviours the frame walks visit

 private:
  friend class GameObject;
  friend class Transform;
  friend class Behaviour;
  friend struct PrefabBuilder;
  friend struct DestroyAccess;
  static void AddRoot(Transform* t, int index = -1);
  static void RemoveRoot(Transform* t);
  static void RegisterBehaviour(Behaviour* b);
  static void UnregisterBehaviour(Behaviour* b);
  static void QueueDestroy(GameObject* obj);
  static void QueueDestroy(Component* c);
  static void ForEachComponent(bool includeInactive, bool (*visit)(Component*, void*), void* ctx);
};

template <typename T>
T* Scene::FindObjectOfType(bool includeInactive) {
  T* found = nullptr;
  ForEachComponent(
      includeInactive,
      [](Component* c, void* ctx) {
        if (auto* t = dynamic_cast<T*>(c)) {
          *static_cast<T**>(ctx) = t;
          return false;
        }
        return true;
      },
      &found);
  return found;
}

}  // namespace engine
