#pragma once
// The kind of attack an event square gives to the balls that drop into it, and so the kind of the
// attack ball that climbs to the battlefield: a dagger, healing, a bomb, or (while the hero is
// dead) a resurrection ball. Stored in tables and saves by member name.

#include <string_view>

#include "engine/core/format.h"

namespace pegstorm {

enum class PlayetAttactEventType { Sword = 0, Heart = 1, Bomb = 2, Resurrection = 3 };

// Member name; empty for a value that is no member.
constexpr std::string_view EnumName(PlayetAttactEventType e) {
  switch (e) {
    case PlayetAttactEventType::Sword:
      return "Sword";
    case PlayetAttactEventType::Heart:
      return "Heart";
    case PlayetAttactEventType::Bomb:
      return "Bomb";
    case PlayetAttactEventType::Resurrection:
      return "Resurrection";
  }
  return {};
}

// The member whose name equals `text` ignoring case; false (and `out` untouched) otherwise.
inline bool EnumParse(std::string_view text, PlayetAttactEventType& out) {
  for (auto e : {PlayetAttactEventType::Sword, PlayetAttactEventType::Heart,
                 PlayetAttactEventType::Bomb, PlayetAttactEventType::Resurrection}) {
    if (engine::EqualsIgnoreCase(text, EnumName(e))) {
      out = e;
      return true;
    }
  }
  return false;
}

// The enumeration's own name, for the table readers' messages.
constexpr std::string_view EnumTypeName(PlayetAttactEventType) {
  return "PlayetAttactEventType";
}

}  // namespace pegstorm
