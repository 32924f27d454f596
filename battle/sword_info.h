#pragma once
// SwordInfo: one dagger the hero holds, waiting to be thrown. The hero keeps its swords as a list
// stored under "SavePlayerWeapons"; each is the JSON object {"level": n}.

#include "battle/level_record_json.h"

namespace pegstorm {

struct SwordInfo {
  int level = 0;  // the attack value it was made from

  SwordInfo() = default;
  explicit SwordInfo(int level) : level(level) {}
  bool operator==(const SwordInfo&) const = default;
};

// JSON form for the store's list encoding, found by the JSON library through ADL.
template <typename Json>
void to_json(Json& j, const SwordInfo& r) {
  detail::WriteLevelRecord(j, r.level);
}
template <typename Json>
void from_json(const Json& j, SwordInfo& r) {
  detail::ReadLevelRecord(j, r.level);
}

}  // namespace pegstorm
