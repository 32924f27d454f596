#pragma once
// BombInfo: one bomb the hero holds, waiting to be thrown. The hero keeps its bombs as a list
// stored under "SavePlayerBomb"; each is the JSON object {"level": n}.

#include "battle/level_record_json.h"

namespace pegstorm {

struct BombInfo {
  int level = 0;  // the attack value it was made from

  BombInfo() = default;
  explicit BombInfo(int level) : level(level) {}
  bool operator==(const BombInfo&) const = default;
};

// JSON form for the store's list encoding, found by the JSON library through ADL.
template <typename Json>
void to_json(Json& j, const BombInfo& r) {
  detail::WriteLevelRecord(j, r.level);
}
template <typename Json>
void from_json(const Json& j, BombInfo& r) {
  detail::ReadLevelRecord(j, r.level);
}

}  // namespace pegstorm
