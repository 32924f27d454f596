#pragma once
// SdlWindow: the game's desktop window. It shows the software renderer's picture scaled to fit
// the window (the frame keeps its own size and aspect; bars fill the rest, on the sides of a wide
// window or above and below a tall one), turns the mouse and the first finger into pointer samples
// of the interface event system through the same fit, the mouse wheel and the arrow and page keys
// into scroll steps, Esc and P into key presses, the keyboard focus's loss and return into focus
// changes (EventSystem::InjectKey, InjectFocus), and a window close into Application::Quit.
//
//   engine::SdlWindow window;
//   if (window.Open({.width = 540, .height = 960})) {
//     window.PumpEvents();      // input step
//     window.Present(buffer);   // after drawing
//   }
//
// PointerTranslator is the pure part: SDL events in, pointer samples out (tests feed it events
// made by hand or pushed through SDL's queue with the dummy video driver).

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/draw/pixel_buffer.h"

union SDL_Event;

namespace engine {

struct WindowSettings {
  static constexpr int kCentred = -1000000;  // x, y: centred on the first display
  int width = 540, height = 960;             // window size in pixels (portrait by default)
  int vsyncCount = 1;     // 0: present at once; 1 or more: wait for the vertical sync
  int sleepTimeout = -1;  // -1: the screen never sleeps while the game runs
  const char* title = "Pegstorm";
  int x = kCentred, y = kCentred;  // window position on the desktop
};

// A pointer sample in screen pixels, origin bottom-left.
struct PointerSample {
  Vector2 position;
  bool down = false;
};

// How the frame sits in the window: scaled by one factor to fit, centred.
struct FrameFit {
  float x = 0, y = 0;    // the frame's top-left corner in window coordinates
  float sx = 1, sy = 1;  // window units per frame pixel (equal for a fit)
  int frameW = 1, frameH = 1;
  // The largest uniform scale that shows the whole frame in the window, centred.
  static FrameFit Of(int windowW, int windowH, int frameW, int frameH);
  // A point in window coordinates (top-left origin) as a frame pixel (bottom-left origin; a
  // window pixel's sample sits at its centre). Points on the bars map outside the frame.
  Vector2 ToFrame(float wx, float wy) const;
};

class PointerTranslator {
 public:
  // Reads one SDL event. True when it is a pointer event (left mouse button, mouse motion, the
  // first finger); `out` then holds the sample. `windowW`, `windowH`: the window's size in the
  // event's coordinates; `screenW`, `screenH`: the drawing surface's pixels.
  bool Translate(const SDL_Event& e, int windowW, int windowH, int screenW, int screenH,
                 PointerSample& out);
  // The same through a fit: `windowW`, `windowH` are the window's size (finger events come as
  // fractions of it).
  bool Translate(const SDL_Event& e, const FrameFit& fit, int windowW, int windowH,
                 PointerSample& out);
  bool held() const { return held_; }

 private:
  bool held_ = false;
  bool fingerDown_ = false;
  std::int64_t finger_ = 0;
  Vector2 last_{};
};

class SdlWindow {
 public:
  SdlWindow();
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Opens the window (resizable) at the settings' size and place, applies vertical sync and
  // screen sleep. Screen (the frame the game draws) is left as it is: the window scales it. A
  // place off every display is replaced by the centre. False, logged, when there is no display or
  // no renderer.
  bool Open(const WindowSettings& settings);
  // The window's size and place on the desktop now (false when it is not open).
  bool Placement(WindowSettings& out) const;
  void Close();
  bool isOpen() const;
  // Follows the process settings when the game changes them (vertical sync on or off, screen
  // sleep allowed or not); cheap when nothing changed.
  void ApplySettings(int vsyncCount, int sleepTimeout);
  // Handles every pending event: pointer samples to EventSystem::InjectPointer, the wheel and the
  // Up/Down (one step) and PageUp/PageDown (five) keys to EventSystem::InjectScroll, Esc and P
  // (not their repeats) to EventSystem::InjectKey, focus lost / gained to EventSystem::InjectFocus,
  // a close (or SDL's quit) to Application::Quit.
  void PumpEvents();
  // Handles one event as PumpEvents does (tests push their own).
  void HandleEvent(const SDL_Event& e);
  // Shows the picture scaled to fit the window, with bars around it.
  void Present(const PixelBuffer& buffer);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// True when there is somewhere to open a window: a display ($DISPLAY or $WAYLAND_DISPLAY set), or
// a video driver the caller chose ($SDL_VIDEODRIVER, e.g. SDL's offscreen or dummy driver, which
// draw without a display; a driver that cannot open fails the window's Open instead).
bool DisplayAvailable();

// The window's size and place between runs: a one-line text file "x y width height". Load
// leaves `out` as it is when the file is missing or not of that form (sizes below 100 or above
// 16384 are refused); Save logs a failure and carries on.
bool LoadWindowPlacement(const std::string& path, WindowSettings& out);
void SaveWindowPlacement(const std::string& path, const WindowSettings& placement);

}  // namespace engine
