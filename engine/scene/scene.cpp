// The scene's objects and their life cycle.
//
// Sections:
//   Object table      handles with generations, so weak references see destruction
//   GameObject        creation, components, activation, destruction requests
//   Behaviour         enable flag and routines
//   Scene             roots, update lists, frame steps, deferred destruction
#include "engine/scene/scene.h"

#include <algorithm>
#include <cassert>

#include "engine/core/debug.h"
#include "engine/scene/prefab.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// Object table
// ---------------------------------------------------------------------------------------------
namespace {

struct Slot {
  Object* object = nullptr;
  std::uint32_t generation = 1;
};

struct ObjectTable {
  std::vector<Slot> slots;
  std::vector<std::uint32_t> free;
  std::size_t live = 0;
};

ObjectTable& Table() {
  static ObjectTable t;
  return t;
}

ObjectHandle Allocate(Object* o) {
  ObjectTable& t = Table();
  std::uint32_t index;
  if (!t.free.empty()) {
    index = t.free.back();
    t.free.pop_back();
  } else {
    index = static_cast<std::uint32_t>(t.slots.size());
    t.slots.push_back({});
  }
  t.slots[index].object = o;
  t.live++;
  return {index + 1, t.slots[index].generation};
}

void Release(ObjectHandle h) {
  if (h.IsNull()) return;
  ObjectTable& t = Table();
  Slot& s = t.slots[h.index - 1];
  s.object = nullptr;
  s.generation++;
  t.free.push_back(h.index - 1);
  t.live--;
}

}  // namespace

Object::Object() : handle_(Allocate(this)) {}
Object::Object(const Object&) : handle_(Allocate(this)) {}
Object& Object::operator=(const Object&) {
  return *this;
}
Object::~Object() {
  Release(handle_);
}

Object* Object::FromHandle(ObjectHandle h) {
  if (h.IsNull()) return nullptr;
  ObjectTable& t = Table();
  if (h.index > t.slots.size()) return nullptr;
  const Slot& s = t.slots[h.index - 1];
  return s.generation == h.generation ? s.object : nullptr;
}

std::size_t Object::LiveCount() {
  return Table().live;
}

// ---------------------------------------------------------------------------------------------
// Scene state
// ---------------------------------------------------------------------------------------------
namespace {

// One frame walk's list: the behaviours that are ready (awake, enabled, active in the hierarchy)
// and still have that step to run, in update order. A scene holds hundreds of behaviours on
// pooled, inactive objects; walking all of them twice a frame to find the few ready ones was a
// sixth of a headless frame. An entry keeps its sort key when its behaviour leaves during the
// walk (a null, compacted when the walk ends), so one that becomes ready mid-walk is put in its
// place at once: visited this frame when its place is still ahead of the walk, as a walk over
// every behaviour would have.
struct WalkEntry {
  Behaviour* b;
  int order;          // ExecutionOrder
  std::uint64_t seq;  // creation
  bool operator<(const WalkEntry& o) const {
    return order != o.order ? order < o.order : seq < o.seq;
  }
};

struct WalkList {
  std::vector<WalkEntry> items;
  std::size_t cursor = 0;  // the entry being visited while `active`
  bool active = false;
  bool dirty = false;  // holds nulls

  void Insert(const WalkEntry& e) {
    auto it = std::upper_bound(items.begin(), items.end(), e);
    const auto pos = static_cast<std::size_t>(it - items.begin());
    items.insert(it, e);
    if (active && pos <= cursor) ++cursor;  // behind the walk: next frame
  }
  void Remove(const WalkEntry& key) {
    for (auto it = std::lower_bound(items.begin(), items.end(), key);
         it != items.end() && !(key < *it); ++it) {
      if (it->b != key.b) continue;
      if (active) {
        it->b = nullptr;
        dirty = true;
      } else {
        items.erase(it);
      }
      return;
    }
  }
  void LeaveAtCursor() {
    items[cursor].b = nullptr;
    dirty = true;
  }
  void Compact() {
    if (!dirty) return;
    std::erase_if(items, [](const WalkEntry& e) { return e.b == nullptr; });
    dirty = false;
  }
  // Visits each entry in order; `visit` may make behaviours ready or unready, or add new ones.
  template <typename F>
  void Walk(F&& visit) {
    assert(!active);
    active = true;
    for (cursor = 0; cursor < items.size(); ++cursor)
      if (Behaviour* b = items[cursor].b) visit(b);
    active = false;
  }
};

struct SceneState {
  std::vector<Transform*> roots;
  std::vector<GameObject*> objects;  // creation order
  // Update order: (ExecutionOrder, creation). `behaviours` holds every walked behaviour (the quit
  // walk); those made while a walk runs wait in `adding` and join at the end of the walk.
  // Removed ones leave a null that the end of the walk compacts. The frame walks have lists of
  // their own (WalkList): `starting` until a behaviour started, `updating` and `lating` until
  // the default (empty) Update or LateUpdate ran, each only while the behaviour is ready.
  std::vector<Behaviour*> behaviours;
  std::vector<Behaviour*> adding;
  WalkList starting, updating, lating;
  int walking = 0;
  bool needsCompact = false;
  std::uint64_t nextSeq = 1;
  std::vector<ObjectHandle> destroyObjects;
  std::vector<ObjectHandle> destroyComponents;
};

SceneState& S() {
  static SceneState s;
  return s;
}

bool UpdateOrderLess(const Behaviour* a, const Behaviour* b);

void InsertSorted(std::vector<Behaviour*>& list, Behaviour* b) {
  auto it = std::upper_bound(list.begin(), list.end(), b, UpdateOrderLess);
  list.insert(it, b);
}

}  // namespace

// Friend access to Behaviour's private state for the helpers above and below.
struct BehaviourAccess {
  static std::uint64_t Seq(const Behaviour* b) { return b->seq_; }
  static WalkEntry Entry(Behaviour* b) { return {b, b->ExecutionOrder(), b->seq_}; }
  // Puts `b` into the frame walks it belongs to, or takes it out, after anything that may have
  // changed whether it is ready: attaching, waking, enabling, its object's activity.
  static void RefreshWalks(Behaviour* b) {
    if (b->seq_ == 0 || b->pending_) return;  // never walked, or joining at the walk's end
    const bool ready = b->awoken_ && b->isActiveAndEnabled();
    if (ready == b->walked_) return;
    b->walked_ = ready;
    SceneState& s = S();
    const WalkEntry e = Entry(b);
    if (ready) {
      if (!b->started_) s.starting.Insert(e);
      if (!b->noUpdate_) s.updating.Insert(e);
      if (!b->noLateUpdate_) s.lating.Insert(e);
    } else {
      s.starting.Remove(e);
      s.updating.Remove(e);
      s.lating.Remove(e);
    }
  }
  static void Leave(Behaviour* b) {
    SceneState& s = S();
    const WalkEntry e = Entry(b);
    s.starting.Remove(e);
    s.updating.Remove(e);
    s.lating.Remove(e);
    b->walked_ = false;
  }
  static void SetPending(Behaviour* b, bool on) { b->pending_ = on; }
};

namespace {
bool UpdateOrderLess(const Behaviour* a, const Behaviour* b) {
  int oa = a->ExecutionOrder(), ob = b->ExecutionOrder();
  if (oa != ob) return oa < ob;
  return BehaviourAccess::Seq(a) < BehaviourAccess::Seq(b);
}

void EndWalk() {
  SceneState& s = S();
  if (--s.walking > 0) return;
  s.starting.Compact();
  s.updating.Compact();
  s.lating.Compact();
  if (s.needsCompact) {
    std::erase(s.behaviours, nullptr);
    s.needsCompact = false;
  }
  // made during the walk: they join now (nothing here runs a behaviour's code)
  for (Behaviour* b : s.adding) {
    InsertSorted(s.behaviours, b);
    BehaviourAccess::SetPending(b, false);
    BehaviourAccess::RefreshWalks(b);
  }
  s.adding.clear();
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// GameObject
// ---------------------------------------------------------------------------------------------
GameObject::GameObject(std::string_view name) : name_(name), transform_(this) {
  S().objects.push_back(this);
}

GameObject::~GameObject() {
  auto& objs = S().objects;
  if (auto it = std::find(objs.begin(), objs.end(), this); it != objs.end()) objs.erase(it);
}

GameObject* GameObject::Create(std::string_view name, Transform* parent) {
  auto* go = new GameObject(name);
  go->transform_.AttachTo(parent, -1);
  go->RefreshActiveInHierarchy(parent ? parent->gameObject().activeInHierarchy_ : true);
  return go;
}

Component* GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->owner_ = this;
  raw->type_ = &typeid(*raw);
  if (!raw->typeName_) raw->typeName_ = ComponentRegistry::NameOf(*raw);
  components_.push_back(std::move(c));
  if (auto* b = dynamic_cast<Behaviour*>(raw)) {
    Scene::RegisterBehaviour(b);
    if (activeInHierarchy_) {
      b->awoken_ = true;
      b->Awake();
      if (b->enabled_ && !destroying_ && activeInHierarchy_) {
        b->enableCalled_ = true;
        b->OnEnable();
      }
    }
    BehaviourAccess::RefreshWalks(b);
  }
  return raw;
}

Component* GameObject::AddComponentByName(std::string_view typeName) {
  auto c = ComponentRegistry::Create(typeName);
  if (!c) {
    Debug::LogError("unknown component type " + std::string(typeName));
    return nullptr;
  }
  return Attach(std::move(c));
}

// Awake/OnEnable when an object becomes active; OnDisable when it goes inactive. Routines stop
// when an object goes inactive.
struct ActivationAccess {
  static void Activate(Behaviour* b) {
    if (!b->awoken_) {
      b->awoken_ = true;
      b->Awake();
    }
    if (b->enabled_ && !b->enableCalled_ && b->gameObject().activeInHierarchy()) {
      b->enableCalled_ = true;
      b->OnEnable();
    }
  }
  static void Deactivate(Behaviour* b) {
    if (b->enableCalled_) {
      b->enableCalled_ = false;
      b->OnDisable();
    }
    Routines::StopAll(b);
  }
};

void GameObject::RefreshActiveInHierarchy(bool parentActive) {
  bool now = parentActive && activeSelf_;
  bool changed = now != activeInHierarchy_;
  activeInHierarchy_ = now;
  if (changed) {
    for (std::size_t i = 0; i < components_.size(); ++i) {
      auto* b = dynamic_cast<Behaviour*>(components_[i].get());
      if (!b) continue;
      if (!b->IsDestroying()) {
        if (now)
          ActivationAccess::Activate(b);
        else
          ActivationAccess::Deactivate(b);
      }
      // a dying one still runs its frame steps until the frame ends, while its object is active
      BehaviourAccess::RefreshWalks(b);
      if (activeInHierarchy_ != now) return;  // a hook flipped the object again; it took over
    }
  }
  // children: index-based, a hook may re-parent
  for (std::size_t i = 0; i < transform_.children_.size(); ++i)
    transform_.children_[i]->owner_->RefreshActiveInHierarchy(activeInHierarchy_);
}

void GameObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  Transform* p = transform_.parent_;
  RefreshActiveInHierarchy(p ? p->owner_->activeInHierarchy_ : true);
}

void GameObject::Destroy(GameObject* obj) {
  if (!obj || obj->destroying_) return;
  Scene::QueueDestroy(obj);
}

void GameObject::Destroy(Component* c) {
  if (!c || c->destroying_) return;
  Scene::QueueDestroy(c);
}

struct DestroyAccess {
  static void Mark(GameObject& go) {
    go.destroying_ = true;
    for (auto& c : go.components_) c->destroying_ = true;
    for (Transform* t : go.transform_.children_) Mark(*t->owner_);
  }
  // OnDisable then OnDestroy, children first; then the objects are deleted.
  static void Teardown(GameObject& go) {
    for (std::size_t i = 0; i < go.transform_.children_.size(); ++i)
      Teardown(*go.transform_.children_[i]->owner_);
    for (auto& c : go.components_) {
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
        if (b->enableCalled_) {
          b->enableCalled_ = false;
          b->OnDisable();
        }
        Routines::StopAll(b);
        if (b->awoken_) b->OnDestroy();
      }
    }
  }
  static void Delete(GameObject* go) {
    // children first, so each deletion finds its parent still there
    while (!go->transform_.children_.empty()) Delete(go->transform_.children_.back()->owner_);
    for (auto& c : go->components_)
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) Scene::UnregisterBehaviour(b);
    go->transform_.DetachFromParent();
    delete go;
  }
  static void DestroyComponent(Component* c) {
    GameObject& go = *c->owner_;
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
      if (b->enableCalled_) {
        b->enableCalled_ = false;
        b->OnDisable();
      }
      Routines::StopAll(b);
      if (b->awoken_) b->OnDestroy();
      Scene::UnregisterBehaviour(b);
    }
    auto& v = go.components_;
    auto it = std::find_if(v.begin(), v.end(), [&](const auto& p) { return p.get() == c; });
    if (it != v.end()) v.erase(it);
  }
};

void GameObject::DestroyImmediate(GameObject* obj) {
  if (!obj) return;
  DestroyAccess::Mark(*obj);
  DestroyAccess::Teardown(*obj);
  DestroyAccess::Delete(obj);
}

namespace {
std::vector<std::string>& LayerNames() {
  // The project's layers; the board's raycasts and cameras select by these.
  static std::vector<std::string> names = {
      "Default", "TransparentFX", "Ignore Raycast", "",         "Water", "UI", "",
      "",        "Pinball",       "Battle",         "PinballUI"};
  return names;
}
}  // namespace

int GameObject::NameToLayer(std::string_view name) {
  auto& n = LayerNames();
  for (std::size_t i = 0; i < n.size(); ++i)
    if (!n[i].empty() && n[i] == name) return static_cast<int>(i);
  return -1;
}

std::string_view GameObject::LayerToName(int layer) {
  auto& n = LayerNames();
  if (layer < 0 || static_cast<std::size_t>(layer) >= n.size()) return {};
  return n[static_cast<std::size_t>(layer)];
}

// ---------------------------------------------------------------------------------------------
// Component / Behaviour
// ---------------------------------------------------------------------------------------------
Component::~Component() = default;
Transform& Component::transform() const {
  return owner_->transform();
}
std::string_view Component::TypeName() const {
  return typeName_ ? typeName_ : "";
}
void Component::LoadFields(const nlohmann::json&) {}

void Behaviour::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  BehaviourAccess::RefreshWalks(this);
  if (!IsAttached() || !gameObject().activeInHierarchy() || IsDestroying()) return;
  if (on && awoken_ && !enableCalled_) {
    enableCalled_ = true;
    OnEnable();
  } else if (!on && enableCalled_) {
    enableCalled_ = false;
    OnDisable();
  }
}

bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && IsAttached() && gameObject().activeInHierarchy();
}

RoutineHandle Behaviour::StartCoroutine(Routine routine, std::string_view name) {
  return Routines::Start(this, std::move(routine), name);
}
void Behaviour::StopCoroutine(RoutineHandle handle) {
  Routines::Stop(handle);
}
void Behaviour::StopCoroutine(std::string_view name) {
  Routines::StopByName(this, name);
}
void Behaviour::StopAllCoroutines() {
  Routines::StopAll(this);
}

// ---------------------------------------------------------------------------------------------
// Scene
// ---------------------------------------------------------------------------------------------
const std::vector<Transform*>& Scene::Roots() {
  return S().roots;
}

void Scene::AddRoot(Transform* t, int index) {
  auto& r = S().roots;
  if (index < 0 || static_cast<std::size_t>(index) >= r.size())
    r.push_back(t);
  else
    r.insert(r.begin() + index, t);
}

void Scene::RemoveRoot(Transform* t) {
  auto& r = S().roots;
  if (auto it = std::find(r.begin(), r.end(), t); it != r.end()) r.erase(it);
}

GameObject* Scene::Find(std::string_view path) {
  std::string_view first = path.substr(0, path.find('/'));
  std::string_view rest = first.size() < path.size() ? path.substr(first.size() + 1) : "";
  for (Transform* t : S().roots) {
    GameObject& go = t->gameObject();
    if (go.name() != first || !go.activeInHierarchy() || go.IsDestroying()) continue;
    Transform* found = t->Find(rest);
    if (found && found->gameObject().activeInHierarchy()) return &found->gameObject();
  }
  return nullptr;
}

void Scene::RegisterBehaviour(Behaviour* b) {
  if (!b->HasFrameSteps()) return;  // never walked
  SceneState& s = S();
  b->seq_ = s.nextSeq++;
  if (s.walking > 0) {
    s.adding.push_back(b);
    BehaviourAccess::SetPending(b, true);
  } else {
    InsertSorted(s.behaviours, b);
    BehaviourAccess::RefreshWalks(b);
  }
}

namespace {
// Takes `b` out of `list`: a null while a walk runs (compacted at its end), erased otherwise.
void RemoveFrom(std::vector<Behaviour*>& list, Behaviour* b, SceneState& s) {
  auto it = std::find(list.begin(), list.end(), b);
  if (it == list.end()) return;
  if (s.walking > 0) {
    *it = nullptr;
    s.needsCompact = true;
  } else {
    list.erase(it);
  }
}
}  // namespace

void Scene::UnregisterBehaviour(Behaviour* b) {
  if (!b->HasFrameSteps()) return;
  SceneState& s = S();
  if (auto it = std::find(s.adding.begin(), s.adding.end(), b); it != s.adding.end()) {
    s.adding.erase(it);
    return;
  }
  RemoveFrom(s.behaviours, b, s);
  BehaviourAccess::Leave(b);
}

struct UpdateAccess {
  static bool Ready(Behaviour* b) { return b && b->awoken_ && b->isActiveAndEnabled(); }
  static void Start(Behaviour* b) {
    b->started_ = true;
    b->Start();
  }
  static bool Started(Behaviour* b) { return b->started_; }
  static void Update(Behaviour* b) { b->Update(); }
  static void LateUpdate(Behaviour* b) { b->LateUpdate(); }
  static bool NoUpdate(const Behaviour* b) { return b->noUpdate_; }
  static bool NoLateUpdate(const Behaviour* b) { return b->noLateUpdate_; }
  static void Quit(Behaviour* b) { b->OnApplicationQuit(); }
};

void Scene::Update() {
  SceneState& s = S();
  // Starts first, then Updates: every behaviour ready this frame has started before any update.
  s.walking++;
  s.starting.Walk([&s](Behaviour* b) {
    s.starting.LeaveAtCursor();  // it leaves the list whatever its Start does
    if (UpdateAccess::Ready(b) && !UpdateAccess::Started(b)) UpdateAccess::Start(b);
  });
  EndWalk();
  s.walking++;
  s.updating.Walk([&s](Behaviour* b) {
    if (!UpdateAccess::Ready(b) || !UpdateAccess::Started(b)) return;
    UpdateAccess::Update(b);
    // Read only while it is still listed: one destroyed at once inside its Update is gone.
    if (s.updating.items[s.updating.cursor].b == b && UpdateAccess::NoUpdate(b))
      s.updating.LeaveAtCursor();
  });
  EndWalk();
}

void Scene::LateUpdate() {
  SceneState& s = S();
  s.walking++;
  s.lating.Walk([&s](Behaviour* b) {
    if (!UpdateAccess::Ready(b) || !UpdateAccess::Started(b)) return;
    UpdateAccess::LateUpdate(b);
    if (s.lating.items[s.lating.cursor].b == b && UpdateAccess::NoLateUpdate(b))
      s.lating.LeaveAtCursor();
  });
  EndWalk();
}

void Scene::ApplicationQuit() {
  SceneState& s = S();
  s.walking++;
  for (std::size_t i = 0; i < s.behaviours.size(); ++i) {
    Behaviour* b = s.behaviours[i];
    if (b && !b->IsDestroying()) UpdateAccess::Quit(b);
  }
  EndWalk();
}

void Scene::QueueDestroy(GameObject* obj) {
  DestroyAccess::Mark(*obj);
  S().destroyObjects.push_back(obj->GetHandle());
}

void Scene::QueueDestroy(Component* c) {
  c->destroying_ = true;
  S().destroyComponents.push_back(c->GetHandle());
}

void Scene::ProcessDestroys() {
  SceneState& s = S();
  // OnDestroy may request more destructions: drain until nothing is left.
  while (!s.destroyObjects.empty() || !s.destroyComponents.empty()) {
    auto comps = std::move(s.destroyComponents);
    s.destroyComponents.clear();
    for (ObjectHandle h : comps)
      if (auto* c = static_cast<Component*>(Object::FromHandle(h)))
        DestroyAccess::DestroyComponent(c);
    auto objs = std::move(s.destroyObjects);
    s.destroyObjects.clear();
    for (ObjectHandle h : objs)
      if (auto* go = static_cast<GameObject*>(Object::FromHandle(h))) DestroyAccess::Teardown(*go);
    for (ObjectHandle h : objs)
      if (auto* go = static_cast<GameObject*>(Object::FromHandle(h))) DestroyAccess::Delete(go);
  }
}

bool Scene::Load(std::string_view path) {
  auto prefab = Prefab::Load(path);
  if (!prefab) return false;
  for (Transform* t : std::vector<Transform*>(S().roots))
    if (!t->gameObject().dontDestroyOnLoad()) GameObject::Destroy(&t->gameObject());
  ProcessDestroys();
  // A scene template is an object whose children become the roots.
  for (const auto& child : prefab->root.children) Instantiate(child, nullptr);
  return true;
}

void Scene::Clear() {
  SceneState& s = S();
  s.destroyObjects.clear();
  s.destroyComponents.clear();
  while (!s.roots.empty()) GameObject::DestroyImmediate(&s.roots.back()->gameObject());
  // objects created without a root (none should exist) go too
  while (!s.objects.empty()) GameObject::DestroyImmediate(s.objects.back());
  s.behaviours.clear();
  s.starting = {};
  s.updating = {};
  s.lating = {};
  s.adding.clear();
}

std::size_t Scene::ObjectCount() {
  return S().objects.size();
}
std::size_t Scene::BehaviourCount() {
  return S().behaviours.size() + S().adding.size();
}

void Scene::ForEachComponent(bool includeInactive, bool (*visit)(Component*, void*), void* ctx) {
  for (GameObject* go : S().objects) {
    if (go->IsDestroying() || (!includeInactive && !go->activeInHierarchy())) continue;
    for (auto& c : go->components())
      if (!c->IsDestroying() && !visit(c.get(), ctx)) return;
  }
}

}  // namespace engine
