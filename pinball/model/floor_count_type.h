#pragma once
// Pillar-slot layout of a floor: an odd floor has five slots (one in the middle), an even floor
// four. The layout decides which slots may be unlocked next and where the views place them.

#include <string_view>

#include "engine/core/format.h"

namespace pegstorm {

enum class FloorCountType { Oddnumber = 0, Evennumber = 1 };

// Member name; empty for a value that is no member.
constexpr std::string_view EnumName(FloorCountType e) {
  switch (e) {
    case FloorCountType::Oddnumber:
      return "Oddnumber";
    case FloorCountType::Evennumber:
      return "Evennumber";
  }
  return {};
}

// The member whose name equals `text` ignoring case; false (and `out` untouched) otherwise.
inline bool EnumParse(std::string_view text, FloorCountType& out) {
  for (auto e : {FloorCountType::Oddnumber, FloorCountType::Evennumber}) {
    if (engine::EqualsIgnoreCase(text, EnumName(e))) {
      out = e;
      return true;
    }
  }
  return false;
}

// The enumeration's own name, for the table readers' messages.
constexpr std::string_view EnumTypeName(FloorCountType) {
  return "FloorCountType";
}

}  // namespace pegstorm
