// Names of the interface enumerations (templates name their values).

#include <array>
#include <string_view>

#include "engine/core/format.h"
#include "engine/ui/fwd.h"

namespace engine {

namespace {
// Uses the enumerator's number as the table index. The returned view points at a string literal,
// so it stays valid after the call.
template <typename E, std::size_t N>
std::string_view NameIn(const std::array<std::string_view, N>& names, E v) {
  // The cast turns a negative value into a huge index, so it fails the range test like one past
  // the end and gives an empty name.
  auto i = static_cast<std::size_t>(v);
  return i < N ? names[i] : std::string_view{};
}
// Searches the table in order, ignoring case, and turns the matching index into the enumerator.
// With no match it returns false and leaves `out` as it was, so a caller's default stands.
template <typename E, std::size_t N>
bool ParseIn(const std::array<std::string_view, N>& names, std::string_view text, E& out) {
  for (std::size_t i = 0; i < N; ++i)
    if (EqualsIgnoreCase(names[i], text)) {
      out = static_cast<E>(i);
      return true;
    }
  return false;
}

// Values are 0..N-1 in declaration order for every enumeration below.
constexpr std::array<std::string_view, 3> kRenderMode{"ScreenSpaceOverlay", "ScreenSpaceCamera",
                                                      "WorldSpace"};
constexpr std::array<std::string_view, 9> kTrigger{"PointerEnter", "PointerExit",  "PointerDown",
                                                   "PointerUp",    "PointerClick", "BeginDrag",
                                                   "Drag",         "EndDrag",      "Drop"};
// Row by row, three to a row: "MiddleCenter" is row 1, column 1, so 1 * 3 + 1 = 4. A name inserted
// in the middle shifts the value of those after it.
constexpr std::array<std::string_view, 9> kAnchor{"UpperLeft",  "UpperCenter",  "UpperRight",
                                                  "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                  "LowerLeft",  "LowerCenter",  "LowerRight"};
constexpr std::array<std::string_view, 2> kHWrap{"Wrap", "Overflow"};
// "Overflow" is also in kHWrap; the enumeration type passed to EnumParse decides which table is
// searched.
constexpr std::array<std::string_view, 2> kVWrap{"Truncate", "Overflow"};
constexpr std::array<std::string_view, 4> kImageType{"Simple", "Sliced", "Tiled", "Filled"};
constexpr std::array<std::string_view, 5> kFill{"Horizontal", "Vertical", "Radial90", "Radial180",
                                                "Radial360"};
constexpr std::array<std::string_view, 4> kFontStyle{"Normal", "Bold", "Italic", "BoldAndItalic"};
constexpr std::array<std::string_view, 2> kScale{"ConstantPixelSize", "ScaleWithScreenSize"};
}  // namespace

// Defines one EnumName and EnumParse overload pair per enumeration, so callers use the same two
// names and the argument's type picks the table. For example, parsing "bold" into a FontStyle
// matches index 1 of kFontStyle.
#define PEGSTORM_UI_ENUM(E, table)                \
  std::string_view EnumName(E v) {                \
    return NameIn(table, v);                      \
  }                                               \
  bool EnumParse(std::string_view text, E& out) { \
    return ParseIn(table, text, out);             \
  }

PEGSTORM_UI_ENUM(RenderMode, kRenderMode)
PEGSTORM_UI_ENUM(EventTriggerType, kTrigger)
PEGSTORM_UI_ENUM(TextAnchor, kAnchor)
PEGSTORM_UI_ENUM(HorizontalWrapMode, kHWrap)
PEGSTORM_UI_ENUM(VerticalWrapMode, kVWrap)
PEGSTORM_UI_ENUM(ImageType, kImageType)
PEGSTORM_UI_ENUM(FillMethod, kFill)
PEGSTORM_UI_ENUM(FontStyle, kFontStyle)
PEGSTORM_UI_ENUM(ScaleMode, kScale)

#undef PEGSTORM_UI_ENUM

}  // namespace engine
