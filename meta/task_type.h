#pragma once
// Kinds of meta-game task; a TaskValueChange message names the kind whose value changed.

#include <string_view>

#include "engine/core/format.h"

namespace pegstorm {

enum class TaskType {
  Nothing = 0,
  SignInDay = 1,
  GradeNum = 2,
  BestScore = 3,
  GameTimes = 4,
  ReliveTimes = 5,
};

namespace detail {
inline constexpr std::string_view kTaskTypeNames[] = {"Nothing",   "SignInDay", "GradeNum",
                                                      "BestScore", "GameTimes", "ReliveTimes"};
}  // namespace detail

// Member name, or "" for a value that is no member.
constexpr std::string_view EnumName(TaskType t) {
  const auto v = static_cast<std::size_t>(t);
  return v < std::size(detail::kTaskTypeNames) ? detail::kTaskTypeNames[v] : std::string_view{};
}

// Member name ignoring case; false (and `out` untouched) for anything else.
inline bool EnumParse(std::string_view text, TaskType& out) {
  for (std::size_t v = 0; v < std::size(detail::kTaskTypeNames); ++v) {
    if (engine::EqualsIgnoreCase(text, detail::kTaskTypeNames[v])) {
      out = static_cast<TaskType>(v);
      return true;
    }
  }
  return false;
}

}  // namespace pegstorm
