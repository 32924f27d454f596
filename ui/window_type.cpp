/*
 * Turns the enumerations into names and back, with one table per type and the enumerator's number
 * as the index. The public overloads pick the table for NameOf and ParseOf.
 */
#include "ui/window_type.h"

#include <array>

#include "engine/core/format.h"

namespace pegstorm {
namespace {

template <typename E, std::size_t N>
std::string_view NameOf(E v, const std::array<std::string_view, N>& names) {
  // A negative value turns into a huge index, so it gets the empty name like a value past the end.
  auto i = static_cast<std::size_t>(v);
  return i < N ? names[i] : std::string_view{};
}

template <typename E, std::size_t N>
bool ParseOf(std::string_view text, E& out, const std::array<std::string_view, N>& names) {
  // The matching index is the value: "scale" fits entry 2 of kAnimTypes and gives
  // OpenAnimType::Scale. Without a match `out` is not written.
  for (std::size_t i = 0; i < N; ++i) {
    if (engine::EqualsIgnoreCase(text, names[i])) {
      out = static_cast<E>(i);
      return true;
    }
  }
  return false;
}

// The order in these tables has to be that of the enumerators, without gaps.
constexpr std::array<std::string_view, 4> kWindowTypes = {"Normal", "Modal", "Tips", "System"};
constexpr std::array<std::string_view, 6> kAnimTypes = {"None",  "Position",      "Scale",
                                                        "Alpha", "ScaleAndAlpha", "Custom"};
constexpr std::array<std::string_view, 2> kMaskStates = {"None", "Use"};

}  // namespace

std::string_view EnumName(WindowType v) {
  return NameOf(v, kWindowTypes);
}
bool EnumParse(std::string_view text, WindowType& out) {
  return ParseOf(text, out, kWindowTypes);
}
std::string_view EnumName(OpenAnimType v) {
  return NameOf(v, kAnimTypes);
}
bool EnumParse(std::string_view text, OpenAnimType& out) {
  return ParseOf(text, out, kAnimTypes);
}
std::string_view EnumName(UIMaskState v) {
  return NameOf(v, kMaskStates);
}
bool EnumParse(std::string_view text, UIMaskState& out) {
  return ParseOf(text, out, kMaskStates);
}

}  // namespace pegstorm
