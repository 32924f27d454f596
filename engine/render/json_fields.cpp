/*
 * Reads typed values out of JSON without throwing on a wrong type. Each reader checks the shape
 * first and writes its output only once the whole value is known to be good, so a failed read
 * leaves the caller's default in place. Colours and vectors share one array reader, which fills a
 * local buffer whose starting values stand in for elements left out.
 */
#include "engine/render/json_fields.h"

#include <cstdint>

namespace engine {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ReadFloats(const nlohmann::json& j, float* out, std::size_t minCount, std::size_t maxCount) {
  if (!j.is_array() || j.size() < minCount || j.size() > maxCount) return false;
  // Checks all elements before the first write, so a bad one late in the array cannot leave out
  // half filled.
  for (const auto& v : j)
    if (!v.is_number()) return false;
  for (std::size_t i = 0; i < j.size(); ++i) out[i] = j[i].get<float>();
  return true;
}

// Returns a pointer into obj, valid only while obj lives and is not modified.
const nlohmann::json* Member(const nlohmann::json& obj, std::string_view key) {
  if (!obj.is_object()) return nullptr;
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

}  // namespace

bool ReadBool(const nlohmann::json& obj, std::string_view key, bool& out) {
  const nlohmann::json* m = Member(obj, key);
  if (!m) return false;
  if (m->is_boolean()) {
    out = m->get<bool>();
    return true;
  }
  if (m->is_number()) {
    out = m->get<double>() != 0;
    return true;
  }
  return false;
}

bool ReadInt(const nlohmann::json& obj, std::string_view key, int& out) {
  const nlohmann::json* m = Member(obj, key);
  if (!m || !m->is_number()) return false;
  double d = m->get<double>();
  // Converting an out-of-range double to int is undefined behaviour. The negated test also rejects
  // NaN, which fails both comparisons.
  if (!(d > -2147483648.0 && d < 2147483648.0)) return false;
  out = static_cast<int>(d);
  return true;
}

bool ReadFloat(const nlohmann::json& obj, std::string_view key, float& out) {
  const nlohmann::json* m = Member(obj, key);
  if (!m || !m->is_number()) return false;
  out = m->get<float>();
  return true;
}

bool ReadString(const nlohmann::json& obj, std::string_view key, std::string& out) {
  const nlohmann::json* m = Member(obj, key);
  if (!m || !m->is_string()) return false;
  out = m->get<std::string>();
  return true;
}

bool ReadColor(const nlohmann::json& j, Color& out) {
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    // The length check keeps s[i + 1] in bounds and k at 3 or below. "#33CC4D" gives 51, 204 and
    // 77, or 0.2, 0.8 and about 0.302, while alpha keeps its preset 1.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    float c[4] = {0, 0, 0, 1};
    for (std::size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
      int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
      if (hi < 0 || lo < 0) return false;
      c[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = Color(c[0], c[1], c[2], c[3]);
    return true;
  }
  float c[4] = {0, 0, 0, 1};
  if (!ReadFloats(j, c, 3, 4)) return false;
  out = Color(c[0], c[1], c[2], c[3]);
  return true;
}

bool ReadVector2(const nlohmann::json& j, Vector2& out) {
  float v[2] = {0, 0};
  if (!ReadFloats(j, v, 2, 2)) return false;
  out = Vector2(v[0], v[1]);
  return true;
}

bool ReadVector3(const nlohmann::json& j, Vector3& out) {
  float v[3] = {0, 0, 0};
  if (!ReadFloats(j, v, 2, 3)) return false;
  out = Vector3(v[0], v[1], v[2]);
  return true;
}

}  // namespace engine
