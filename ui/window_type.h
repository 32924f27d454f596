#pragma once
// Enumerations of the window framework: the layer a window lives in, its open/close animation
// and the state of a dimming mask.

#include <string_view>

namespace pegstorm {

enum class WindowType { Normal = 0, Modal = 1, Tips = 2, System = 3 };
enum class OpenAnimType {
  None = 0,
  Position = 1,
  Scale = 2,
  Alpha = 3,
  ScaleAndAlpha = 4,
  Custom = 5
};
enum class UIMaskState { None = 0, Use = 1 };

std::string_view EnumName(WindowType v);
bool EnumParse(std::string_view text, WindowType& out);
std::string_view EnumName(OpenAnimType v);
bool EnumParse(std::string_view text, OpenAnimType& out);
std::string_view EnumName(UIMaskState v);
bool EnumParse(std::string_view text, UIMaskState& out);

}  // namespace pegstorm
