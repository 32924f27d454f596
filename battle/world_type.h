#pragma once
// WorldType: the three kinds of world, repeating Forest, Desert, Snowfield as the world counter
// counts up from 1 (worlds 1, 4, 7 ... are Forest). There is no value 0. The number is also the
// template of the backdrop, "World_{0}".

#include <string_view>

namespace pegstorm {

enum class WorldType {
  Forest = 1,
  Desert = 2,
  Snowfield = 3,
};

constexpr std::string_view EnumName(WorldType t) {
  switch (t) {
    case WorldType::Forest:
      return "Forest";
    case WorldType::Desert:
      return "Desert";
    case WorldType::Snowfield:
      return "Snowfield";
  }
  return {};
}

}  // namespace pegstorm
