#pragma once
// Templates: object trees stored as JSON under assets/ ("Prefab/...", "ui/...", "Scenes/..."),
// the registry of component types by name, and Instantiate.
//
// A template file is one object:
//   { "name": "Ball", "tag": "Ball", "layer": 8, "active": true,
//     "position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1],   (local; degrees)
//     "components": [ { "type": "TrailRenderer", "enabled": true, "fields": { "time": 0.2 } } ],
//     "children": [ { "name": "Hat", ... } ] }
// Every member but "name" may be left out. Component types are found by their registered name;
// "fields" is handed to the component's LoadFields.

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/fwd.h"

namespace engine {

struct PrefabNode {
  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  Vector3 position{};
  Vector3 rotation{};  // Euler degrees
  Vector3 scale{1, 1, 1};
  struct ComponentDef {
    std::string type;
    bool enabled = true;
    std::shared_ptr<const nlohmann::json> fields;  // null when the template gives none
  };
  std::vector<ComponentDef> components;
  std::vector<PrefabNode> children;
};

struct Prefab {
  std::string path;  // resource path it was loaded from
  PrefabNode root;

  // The template at a resource path ("Prefab/Pinball/PinBall" ->
  // assets/Prefab/Pinball/PinBall.json), loaded once and kept. nullptr when there is no such file;
  // a file that does not parse logs an error naming the file and gives nullptr.
  static std::shared_ptr<const Prefab> Load(std::string_view path);
  // Parses template text; `source` names it in error messages.
  static std::shared_ptr<const Prefab> Parse(std::string_view text, std::string_view source);
  // Forgets every loaded template (tests; a later Load reads the file again).
  static void ClearCache();
};

// New objects from a template, as the last child of `parent` (nullptr: a root), with the
// template's local values. Awake/OnEnable run after the whole tree is built, root first.
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
GameObject* Instantiate(const PrefabNode& node, Transform* parent = nullptr);
// A deep copy of a live object and its descendants (components copied through their registered
// clone), named as the original.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);

class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;
  using Cloner = std::function<std::unique_ptr<Component>(const Component&)>;

  // Registers T under `name`; T needs a default constructor, and a copy constructor for deep
  // copies.
  template <typename T>
  static void Register(std::string_view name) {
    Cloner clone;
    if constexpr (std::is_copy_constructible_v<T>)
      clone = [](const Component& c) -> std::unique_ptr<Component> {
        return std::make_unique<T>(static_cast<const T&>(c));
      };
    Add(
        name, typeid(T), [] { return std::make_unique<T>(); }, std::move(clone));
  }
  static std::unique_ptr<Component> Create(std::string_view name);
  static std::unique_ptr<Component> Clone(const Component& c);
  static bool IsRegistered(std::string_view name);
  // The registered name of a component's type, or nullptr.
  static const char* NameOf(const Component& c);

 private:
  static void Add(std::string_view name, std::type_index type, Factory f, Cloner c);
};

}  // namespace engine
