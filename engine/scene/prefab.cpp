/*
 * Turns JSON templates into trees of game objects, and copies trees that already exist. Text is
 * parsed into plain PrefabNode data first and loaded templates are cached by path, so one parse
 * can serve many instances. Building and copying both create the whole tree before a single
 * activation pass over it. Component types are found in a shared registry, by name for templates
 * and by dynamic type for copies. Parsing keeps a type only as a string, so it must be registered
 * by the time a tree is built, not when the template is read.
 */
#include "engine/scene/prefab.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/core/debug.h"
#include "engine/core/resources.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// Registry
// ---------------------------------------------------------------------------------------------
namespace {

struct Entry {
  std::string name;
  ComponentRegistry::Factory factory;
  ComponentRegistry::Cloner cloner;
};

// byType points at entries stored inside byName. Map nodes keep their address when others are
// inserted, and nothing here erases one, so these pointers stay valid.
struct Registry {
  std::map<std::string, Entry, std::less<>> byName;
  std::unordered_map<std::type_index, const Entry*> byType;
};

// Built on first use, so registration works even from static initialisers in other source files,
// whatever order they run in.
Registry& Reg() {
  static Registry r;
  return r;
}

}  // namespace

void ComponentRegistry::Add(std::string_view name, std::type_index type, Factory f, Cloner c) {
  Registry& r = Reg();
  // Registering a name again assigns into the existing node, so pointers already held in byType
  // see the new functions.
  auto [it, inserted] = r.byName.insert_or_assign(
      std::string(name), Entry{std::string(name), std::move(f), std::move(c)});
  (void)inserted;
  r.byType[type] = &it->second;
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) {
  Registry& r = Reg();
  auto it = r.byName.find(name);
  if (it == r.byName.end()) return nullptr;
  return it->second.factory();
}

std::unique_ptr<Component> ComponentRegistry::Clone(const Component& c) {
  Registry& r = Reg();
  // typeid on a reference to a polymorphic object gives the dynamic type, so a plain Component&
  // still finds the entry of its derived class.
  auto it = r.byType.find(typeid(c));
  // An empty cloner marks a type that can be created but not copied; callers get nullptr, as for
  // an unregistered type.
  if (it == r.byType.end() || !it->second->cloner) return nullptr;
  return it->second->cloner(c);
}

bool ComponentRegistry::IsRegistered(std::string_view name) {
  return Reg().byName.count(name) > 0;
}

// The result points into the registry's own string, so the caller must not free it; nullptr means
// the type is unregistered.
const char* ComponentRegistry::NameOf(const Component& c) {
  Registry& r = Reg();
  auto it = r.byType.find(typeid(c));
  return it == r.byType.end() ? nullptr : it->second->name.c_str();
}

// ---------------------------------------------------------------------------------------------
// Parsing
// ---------------------------------------------------------------------------------------------
namespace {

// A template's number as the type the engine keeps it in. A number outside that type's range (a
// typo, an edited file; found by fuzzing) makes the template fail with an error: converting it
// would be undefined behaviour.
bool ReadFloat(const nlohmann::json& v, float& out) {
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  // The range is checked while the value is still a double: 1e39 is finite there but above the
  // largest float, so it is refused and `out` keeps its value.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(d);
  return true;
}
bool ReadInt(const nlohmann::json& v, int& out) {
  if (!v.is_number()) return false;
  // Reads the number as the kind the parser stored, so 3000000000 arrives as 3e9 and fails the
  // range check instead of wrapping to a negative int.
  const double d = v.is_number_float()      ? v.get<double>()
                   : v.is_number_unsigned() ? static_cast<double>(v.get<std::uint64_t>())
                                            : static_cast<double>(v.get<std::int64_t>());
  // Written as a negated "in range" so that NaN, which fails every comparison, is refused too.
  if (!(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max())) return false;
  // A fraction is cut toward zero: 2.7 gives 2.
  out = static_cast<int>(d);
  return true;
}

bool ReadVec3(const nlohmann::json& j, const char* key, Vector3& v, std::string& err) {
  auto it = j.find(key);
  // Two numbers are enough, and z then keeps what the caller set: a scale of [2, 3] over the
  // default gives (2, 3, 1).
  if (it == j.end() || !it->is_array() || it->size() < 2) return true;  // the default stays
  const bool ok = ReadFloat((*it)[0], v.x) && ReadFloat((*it)[1], v.y) &&
                  (it->size() < 3 || ReadFloat((*it)[2], v.z));
  if (!ok) err = std::string("\"") + key + "\" holds a value that is not a float";
  return ok;
}

bool ParseNode(const nlohmann::json& j, PrefabNode& out, std::string_view source,
               std::string& err) {
  if (!j.is_object()) {
    err = "an object is expected";
    return false;
  }
  // value() falls back only when the key is missing. A key of the wrong type throws, and Parse
  // catches it.
  out.name = j.value("name", std::string{});
  out.tag = j.value("tag", std::string{"Untagged"});
  out.layer = 0;
  if (auto it = j.find("layer"); it != j.end() && !ReadInt(*it, out.layer)) {
    err = "\"layer\" is not an int";
    return false;
  }
  out.active = j.value("active", true);
  out.position = {};
  out.rotation = {};
  out.scale = {1, 1, 1};
  if (!ReadVec3(j, "position", out.position, err) || !ReadVec3(j, "rotation", out.rotation, err) ||
      !ReadVec3(j, "scale", out.scale, err)) {
    return false;
  }
  if (auto it = j.find("components"); it != j.end() && it->is_array()) {
    for (const auto& c : *it) {
      PrefabNode::ComponentDef def;
      def.type = c.value("type", std::string{});
      def.enabled = c.value("enabled", true);
      // Held by shared pointer, so copies of the definition share one JSON value; it stays null
      // when the template has no fields.
      if (auto f = c.find("fields"); f != c.end())
        def.fields = std::make_shared<const nlohmann::json>(*f);
      if (def.type.empty()) {
        err = "a component without a type in " + out.name;
        return false;
      }
      out.components.push_back(std::move(def));
    }
  }
  if (auto it = j.find("children"); it != j.end() && it->is_array()) {
    for (const auto& c : *it) {
      PrefabNode child;
      // One bad descendant fails the whole template; the half-filled nodes are dropped with the
      // Prefab in Parse.
      if (!ParseNode(c, child, source, err)) return false;
      out.children.push_back(std::move(child));
    }
  }
  return true;
}

// Shared ownership lets a caller go on using a template after the cache is cleared.
std::map<std::string, std::shared_ptr<const Prefab>, std::less<>>& Cache() {
  static std::map<std::string, std::shared_ptr<const Prefab>, std::less<>> c;
  return c;
}

}  // namespace

std::shared_ptr<const Prefab> Prefab::Parse(std::string_view text, std::string_view source) {
  auto p = std::make_shared<Prefab>();
  p->path = source;
  std::string err;
  // Syntax errors and wrongly typed keys arrive as exceptions, other bad values as false with
  // `err` set; both end in the one log line below.
  try {
    auto j = nlohmann::json::parse(text);
    if (ParseNode(j, p->root, source, err)) return p;
  } catch (const std::exception& e) {
    err = e.what();
  }
  Debug::LogError("bad template " + std::string(source) + ": " + err);
  return nullptr;
}

std::shared_ptr<const Prefab> Prefab::Load(std::string_view path) {
  auto& cache = Cache();
  // Keyed by the path as requested, not the file found. Failures are not stored, so a later call
  // tries again.
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  auto file = Resources::Find(path, {".json"});
  if (!file) return nullptr;
  auto text = Resources::ReadFile(*file);
  if (!text) return nullptr;
  auto p = Parse(*text, file->string());
  if (p) {
    // Parse was given the file name for its error messages; the template itself keeps the
    // requested path. The cast is valid because Parse created the object non-const.
    const_cast<Prefab&>(*p).path = path;
    cache.emplace(std::string(path), p);
  }
  return p;
}

void Prefab::ClearCache() {
  Cache().clear();
}

// ---------------------------------------------------------------------------------------------
// Instantiate
// ---------------------------------------------------------------------------------------------
// Builds trees with the new objects inactive in the hierarchy, so that no Awake runs until the
// whole tree exists; then one activation pass wakes them root first.
struct PrefabBuilder {
  static GameObject* Build(const PrefabNode& n, Transform* parent) {
    auto* go = new GameObject(n.name);
    go->transform_.AttachTo(parent, -1);
    go->tag_ = n.tag;
    go->layer_ = n.layer;
    // Set directly rather than through SetActive, so no activation starts while the tree is
    // incomplete.
    go->activeSelf_ = n.active;
    go->transform_.localPosition_ = n.position;
    go->transform_.localRotation_ = Quaternion::Euler(n.rotation);
    go->transform_.localScale_ = n.scale;
    for (const auto& def : n.components) {
      Component* c = go->AddComponentByName(def.type);
      // An unknown type costs only that component; the rest of the tree is still built.
      if (!c) continue;
      // Fields are loaded before the activation pass, so Awake sees the template's values.
      if (def.fields) c->LoadFields(*def.fields);
      if (auto* b = dynamic_cast<Behaviour*>(c)) b->SetEnabled(def.enabled);
    }
    for (const auto& child : n.children) Build(child, &go->transform_);
    return go;
  }

  static GameObject* Copy(const GameObject& o, Transform* parent) {
    auto* go = new GameObject(o.name_);
    go->transform_.AttachTo(parent, -1);
    go->tag_ = o.tag_;
    go->layer_ = o.layer_;
    go->activeSelf_ = o.activeSelf_;
    go->transform_.localPosition_ = o.transform_.localPosition_;
    // Local values are copied, so under a different parent the copy can end up elsewhere in the
    // world.
    go->transform_.localRotation_ = o.transform_.localRotation_;
    go->transform_.localScale_ = o.transform_.localScale_;
    for (const auto& c : o.components_) {
      // A component already marked for destruction still exists until the frame ends, but must not
      // reappear in the copy.
      if (c->IsDestroying()) continue;
      auto copy = ComponentRegistry::Clone(*c);
      if (!copy) {
        Debug::LogError("Instantiate: component " + std::string(c->TypeName()) + " of " + o.name_ +
                        " cannot be copied");
        continue;
      }
      go->Attach(std::move(copy));
    }
    for (Transform* child : o.transform_.children_) Copy(*child->owner_, &go->transform_);
    return go;
  }

  // Call this only on a finished tree. A root counts as having an active parent; under an inactive
  // parent the new tree stays inactive.
  static void Wake(GameObject* go, Transform* parent) {
    go->RefreshActiveInHierarchy(parent ? parent->gameObject().activeInHierarchy() : true);
  }
};

GameObject* Instantiate(const PrefabNode& node, Transform* parent) {
  GameObject* go = PrefabBuilder::Build(node, parent);
  PrefabBuilder::Wake(go, parent);
  return go;
}

GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
  return Instantiate(prefab.root, parent);
}

GameObject* Instantiate(const GameObject& original, Transform* parent) {
  GameObject* go = PrefabBuilder::Copy(original, parent);
  PrefabBuilder::Wake(go, parent);
  return go;
}

}  // namespace engine
