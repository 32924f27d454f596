#pragma once
// SwordInfo: one dagger the hero holds, waiting to be thrown. The hero keeps its swords as a list
// stored under "SavePlayerWeapons"; each is the JSON object {"level": n}.

#include <cstdint>
#include <limits>

namespace pegstorm {

struct SwordInfo {
  int level = 0;  // the attack value it was made from

  SwordInfo() = default;
  explicit SwordInfo(int level) : level(level) {}
  bool operator==(const SwordInfo&) const = default;
};

// JSON form for the store's list encoding (found by the JSON library through ADL; templates so
// that this header needs no JSON include). A missing or non-integer "level" leaves the default:
// one damaged record does not cost the whole list.
template <typename Json>
void to_json(Json& j, const SwordInfo& s) {
  j = Json::object();
  j["level"] = s.level;
}
template <typename Json>
void from_json(const Json& j, SwordInfo& s) {
  auto it = j.find("level");
  if (it == j.end() || !it->is_number_integer()) return;
  auto v = it->template get<std::int64_t>();
  if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
    s.level = static_cast<int>(v);
  }
}

}  // namespace pegstorm
