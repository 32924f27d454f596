#pragma once
// Component: a piece of behaviour or data attached to a GameObject. Behaviour: a component with
// an enabled flag and the life-cycle hooks the scene calls.
//
// Life cycle of a Behaviour (all on the main thread):
//   Awake      once, when its object is first active in the hierarchy (at once when added to an
//              active object; after the whole tree is built when instantiated)
//   OnEnable   each time it becomes enabled while its object is active in the hierarchy
//   Start      once, before its first Update (at the update step of the frame it was ready in)
//   Update     every frame while enabled and active, after Start
//   LateUpdate every frame while enabled and active, after the routines and tweens
//   OnDisable  when disabled, deactivated or destroyed while enabled and active
//   OnDestroy  when destroyed (deferred to the end of the frame), if it was awake
//   OnApplicationQuit  once, when the application quits (before any destruction)
// Deactivating an object stops the timed routines its behaviours started; disabling does not.

#include <nlohmann/json_fwd.hpp>
#include <string_view>
#include <typeinfo>

#include "engine/routine/routine.h"
#include "engine/scene/fwd.h"
#include "engine/scene/object.h"

namespace engine {

class Component : public Object {
 public:
  ~Component() override;
  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  // True once Destroy was called on it or on its object (it still exists until frame end).
  bool IsDestroying() const { return destroying_; }
  // The type's registered name ("" when it was never registered).
  std::string_view TypeName() const;

  // Reads field values from a template (JSON object of the registered fields). Default: nothing.
  virtual void LoadFields(const nlohmann::json& fields);

 protected:
  Component() = default;
  Component(const Component& o) : Object(o) {}  // owner and state are not copied
  Component& operator=(const Component&) = delete;
  bool IsAttached() const { return owner_ != nullptr; }

 private:
  friend class GameObject;
  friend class Scene;
  friend class ComponentRegistry;
  friend struct DestroyAccess;
  GameObject* owner_ = nullptr;
  bool destroying_ = false;
  const char* typeName_ = nullptr;
  const std::type_info* type_ = nullptr;  // the dynamic type, recorded when attached
};

class Behaviour : public Component {
 public:
  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool isActiveAndEnabled() const;

  // Timed routines hosted by this behaviour; they stop when it is destroyed or deactivated.
  RoutineHandle StartCoroutine(Routine routine, std::string_view name = {});
  void StopCoroutine(RoutineHandle handle);
  void StopCoroutine(std::string_view name);
  void StopAllCoroutines();

  // Update order: lower first, then creation order. The entry component runs first.
  virtual int ExecutionOrder() const { return 0; }
  // False for a behaviour that overrides none of Start, Update, LateUpdate and
  // OnApplicationQuit (drawing stand-ins, labels, images): the scene's frame walks then never
  // visit it, so a scene of thousands of shapes costs nothing per frame. Asked once, when the
  // behaviour is attached. Awake, OnEnable, OnDisable and OnDestroy run as for any behaviour.
  virtual bool HasFrameSteps() const { return true; }

 protected:
  Behaviour() = default;
  Behaviour(const Behaviour& o) : Component(o), enabled_(o.enabled_) {}

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The defaults do nothing but tell the scene that this behaviour has no such step: after the
  // first call the frame walk leaves it out. An override must not call them.
  virtual void Update() { noUpdate_ = true; }
  virtual void LateUpdate() { noLateUpdate_ = true; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationQuit() {}

 private:
  friend class GameObject;
  friend class Scene;
  friend struct ActivationAccess;
  friend struct DestroyAccess;
  friend struct UpdateAccess;
  friend struct BehaviourAccess;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool noUpdate_ = false;      // the default Update ran: left out of the update walk
  bool noLateUpdate_ = false;  // the default LateUpdate ran: left out of the late walk
  bool walked_ = false;        // ready when last looked at: in the frame walks it belongs to
  bool pending_ = false;       // made during a walk: joins the walks at its end
  std::uint64_t seq_ = 0;      // creation order
};

}  // namespace engine
