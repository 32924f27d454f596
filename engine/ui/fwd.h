#pragma once
// Forward declarations and enumerations of the interface module.

#include <string_view>

namespace engine {

class Camera;
class RectTransform;
class Canvas;
class CanvasScaler;
class CanvasGroup;
class Graphic;
class Text;
class Image;
class RichText;
class Button;
class EventTrigger;
class BaseRaycaster;
class GraphicRaycaster;
class EventSystem;
class LayoutGroup;
struct PointerEventData;
struct RaycastResult;
struct EventSystemSteps;

// How a canvas is placed: over every camera in screen pixels, in front of one camera at a plane
// distance, or as an object of the world seen through an event camera.
enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

// The pointer events an EventTrigger entry can listen to.
enum class EventTriggerType {
  PointerEnter = 0,
  PointerExit = 1,
  PointerDown = 2,
  PointerUp = 3,
  PointerClick = 4,
  BeginDrag = 5,
  Drag = 6,
  EndDrag = 7,
  Drop = 8,
};

enum class TextAnchor {
  UpperLeft = 0,
  UpperCenter = 1,
  UpperRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  LowerLeft = 6,
  LowerCenter = 7,
  LowerRight = 8,
};
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

enum class ImageType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

// A label's face: bold draws the bold font (and <b> markup switches to it for a run).
enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

// Member names, and parsing that ignores case (templates name enum values).
std::string_view EnumName(RenderMode v);
bool EnumParse(std::string_view text, RenderMode& out);
std::string_view EnumName(EventTriggerType v);
bool EnumParse(std::string_view text, EventTriggerType& out);
std::string_view EnumName(TextAnchor v);
bool EnumParse(std::string_view text, TextAnchor& out);
std::string_view EnumName(HorizontalWrapMode v);
bool EnumParse(std::string_view text, HorizontalWrapMode& out);
std::string_view EnumName(VerticalWrapMode v);
bool EnumParse(std::string_view text, VerticalWrapMode& out);
std::string_view EnumName(ImageType v);
bool EnumParse(std::string_view text, ImageType& out);
std::string_view EnumName(FillMethod v);
bool EnumParse(std::string_view text, FillMethod& out);
std::string_view EnumName(FontStyle v);
bool EnumParse(std::string_view text, FontStyle& out);
std::string_view EnumName(ScaleMode v);
bool EnumParse(std::string_view text, ScaleMode& out);

}  // namespace engine
