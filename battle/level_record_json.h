#pragma once
// The JSON form {"level": n} shared by the hero's stored weapon records (SwordInfo, BombInfo).
// Templates over the JSON type, so that the record headers need no JSON include. A missing or
// non-integer "level" leaves the default: one damaged record does not cost the whole list.

#include <cstdint>
#include <limits>

namespace pegstorm::detail {

template <typename Json>
void WriteLevelRecord(Json& j, int level) {
  j = Json::object();
  j["level"] = level;
}

template <typename Json>
void ReadLevelRecord(const Json& j, int& level) {
  auto it = j.find("level");
  if (it == j.end() || !it->is_number_integer()) return;
  auto v = it->template get<std::int64_t>();
  if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
    level = static_cast<int>(v);
  }
}

}  // namespace pegstorm::detail
