#pragma once
// EnemyType: the eight kinds of enemy; the name is the template under "Prefab/Enemy". Kinds 1 to
// 5 appear in every world, 6 to 8 only in their own world kind (world kind + 5).

#include <string_view>

namespace pegstorm {

enum class EnemyType {
  Bat = 1,
  Bee = 2,
  Fungi = 3,
  Shell = 4,
  Spider = 5,
  Flower = 6,    // Forest
  Snake = 7,     // Desert
  SnowBomb = 8,  // Snowfield
};

inline constexpr int kEnemyTypeMin = 1;
inline constexpr int kEnemyTypeMax = 8;

constexpr std::string_view EnumName(EnemyType t) {
  switch (t) {
    case EnemyType::Bat:
      return "Bat";
    case EnemyType::Bee:
      return "Bee";
    case EnemyType::Fungi:
      return "Fungi";
    case EnemyType::Shell:
      return "Shell";
    case EnemyType::Spider:
      return "Spider";
    case EnemyType::Flower:
      return "Flower";
    case EnemyType::Snake:
      return "Snake";
    case EnemyType::SnowBomb:
      return "SnowBomb";
  }
  return {};
}

}  // namespace pegstorm
