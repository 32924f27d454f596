#pragma once
// The JSON form {"level": n} shared by the hero's stored weapon records (SwordInfo, BombInfo).
// Templates over the JSON type, so that the record headers need no JSON include. A damaged
// "level" is read into 0 ... INT_MAX with a warning naming the list's key: one damaged record
// does not cost the whole list.

#include <cstdint>
#include <limits>

#include "framework/stored_record.h"

namespace pegstorm::detail {

template <typename Json>
void WriteLevelRecord(Json& j, int level) {
  j = Json::object();
  j["level"] = level;
}

template <typename Json>
void ReadLevelRecord(const Json& j, int& level) {
  auto it = j.find("level");
  if (it == j.end()) {
    LogBadRecordField("level", "nothing", 0);
    level = 0;
    return;
  }
  // Levels are attack values, never negative and never past the int range; anything else is an
  // edited save, read into that range (a number) or as 0 (not a number).
  constexpr double kMax = std::numeric_limits<int>::max();
  double v = 0;
  if (it->is_number_integer() && it->is_number_unsigned()) {
    v = static_cast<double>(it->template get<std::uint64_t>());
  } else if (it->is_number_integer()) {
    v = static_cast<double>(it->template get<std::int64_t>());
  } else if (it->is_number_float()) {
    v = it->template get<double>();
  } else {
    LogBadRecordField("level", it->dump(), 0);
    level = 0;
    return;
  }
  int read = 0;
  if (v >= kMax) {
    read = std::numeric_limits<int>::max();
  } else if (v > 0) {
    read = static_cast<int>(v);
  }
  if (!it->is_number_integer() || static_cast<double>(read) != v) {
    LogBadRecordField("level", it->dump(), read);
  }
  level = read;
}

}  // namespace pegstorm::detail
