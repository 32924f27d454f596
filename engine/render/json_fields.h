#pragma once
// Readers for the JSON members that render and animation data share (colours, vectors). Each
// returns false and leaves `out` alone when the member has the wrong shape, so callers keep their
// defaults and can log.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace engine {

// Members of an object by key, when present with the right type (a bool member also accepts 0/1
// numbers; an int member accepts a float and truncates toward zero). nlohmann's value() throws on
// a type mismatch, and a bad template must never throw.
bool ReadBool(const nlohmann::json& obj, std::string_view key, bool& out);
bool ReadInt(const nlohmann::json& obj, std::string_view key, int& out);
bool ReadFloat(const nlohmann::json& obj, std::string_view key, float& out);
bool ReadString(const nlohmann::json& obj, std::string_view key, std::string& out);

// [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
bool ReadColor(const nlohmann::json& j, Color& out);
// [x, y]
bool ReadVector2(const nlohmann::json& j, Vector2& out);
// [x, y, z] (a missing z is 0)
bool ReadVector3(const nlohmann::json& j, Vector3& out);

}  // namespace engine
