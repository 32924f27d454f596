#pragma once
// Template field readers shared by the interface components (private to the module's .cpp files).

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/debug.h"
#include "engine/render/json_fields.h"

namespace engine::detail {

// An enumeration member given by name (case ignored); an unknown name keeps `out` and warns,
// naming the component.
template <typename E>
void ReadEnum(const nlohmann::json& f, std::string_view key, E& out, std::string_view who) {
  std::string name;
  if (!ReadString(f, key, name)) return;
  if (!EnumParse(name, out))
    Debug::LogWarning(std::string(who) + ": unknown " + std::string(key) + " " + name);
}

inline void ReadVec2(const nlohmann::json& f, std::string_view key, Vector2& out,
                     std::string_view who) {
  auto it = f.find(key);
  if (it != f.end() && !ReadVector2(*it, out))
    Debug::LogWarning(std::string(who) + ": " + std::string(key) + " must be [x, y]");
}

inline void ReadColorField(const nlohmann::json& f, std::string_view key, Color& out,
                           std::string_view who) {
  auto it = f.find(key);
  if (it != f.end() && !ReadColor(*it, out))
    Debug::LogWarning(std::string(who) + ": bad colour in " + std::string(key));
}

}  // namespace engine::detail
