#pragma once
// SdlWindow: the game's desktop window. It shows the software renderer's picture, turns the
// mouse and the first finger into pointer samples of the interface event system, follows resizes
// into Screen, and turns a window close into Application::Quit.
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

#include "engine/core/math.h"
#include "engine/draw/pixel_buffer.h"

union SDL_Event;

namespace engine {

struct WindowSettings {
  int width = 540, height = 960;  // window size in pixels (portrait by default)
  int vsyncCount = 1;             // 0: present at once; 1 or more: wait for the vertical sync
  int sleepTimeout = -1;          // -1: the screen never sleeps while the game runs
  const char* title = "Pegstorm";
};

// A pointer sample in screen pixels, origin bottom-left.
struct PointerSample {
  Vector2 position;
  bool down = false;
};

class PointerTranslator {
 public:
  // Reads one SDL event. True when it is a pointer event (left mouse button, mouse motion, the
  // first finger); `out` then holds the sample. `windowW`, `windowH`: the window's size in the
  // event's coordinates; `screenW`, `screenH`: the drawing surface's pixels.
  bool Translate(const SDL_Event& e, int windowW, int windowH, int screenW, int screenH,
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

  // Opens the window (resizable), applies vertical sync and screen sleep, and sets Screen to its
  // drawable size. False, logged, when there is no display or no renderer.
  bool Open(const WindowSettings& settings);
  void Close();
  bool isOpen() const;
  // Follows the process settings when the game changes them (vertical sync on or off, screen
  // sleep allowed or not); cheap when nothing changed.
  void ApplySettings(int vsyncCount, int sleepTimeout);
  // Handles every pending event: pointer samples to EventSystem::InjectPointer, size changes to
  // Screen::SetSize, a close (or SDL's quit) to Application::Quit.
  void PumpEvents();
  // Handles one event as PumpEvents does (tests push their own).
  void HandleEvent(const SDL_Event& e);
  // Shows the picture (scaled to the window if the sizes differ for a frame).
  void Present(const PixelBuffer& buffer);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// True when a display is there to open a window on ($DISPLAY or $WAYLAND_DISPLAY set).
bool DisplayAvailable();

}  // namespace engine
