/*
 * Runs a desktop window through SDL, carrying input one way and finished pictures the other.
 * PumpEvents drains the SDL queue into HandleEvent, which deals with quit, focus, wheel and keys
 * itself and leaves the rest to PointerTranslator; Present uploads a pixel buffer to a texture and
 * draws it. Both directions take their geometry from FrameFit::Of, so a click lands on the pixel
 * seen there as long as the buffer and Screen have the same size. Present and ApplySettings do
 * nothing until Open has succeeded, and Close releases what Open and Present created.
 */
#include "engine/render/sdl/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/app/application.h"
#include "engine/core/debug.h"
#include "engine/render/screen.h"
#include "engine/ui/event_system.h"

namespace engine {

bool DisplayAvailable() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  const char* v = std::getenv("SDL_VIDEODRIVER");
  // A variable that is set but empty counts as unset, hence the look at its first character.
  return (x && *x) || (w && *w) || (v && *v);
}

// ---------------------------------------------------------------------------------------------
// PointerTranslator
// ---------------------------------------------------------------------------------------------

FrameFit FrameFit::Of(int windowW, int windowH, int frameW, int frameH) {
  FrameFit f;
  f.frameW = frameW < 1 ? 1 : frameW;
  f.frameH = frameH < 1 ? 1 : frameH;
  const float ww = static_cast<float>(windowW < 1 ? 1 : windowW);
  const float wh = static_cast<float>(windowH < 1 ? 1 : windowH);
  // The smaller ratio wins, so neither side overflows. A 540 x 960 frame in a 1080 x 960 window
  // gets min(2, 1) = 1, which makes x 270 and y 0: a bar of 270 on each side.
  const float scale =
      std::min(ww / static_cast<float>(f.frameW), wh / static_cast<float>(f.frameH));
  f.sx = f.sy = scale;
  f.x = (ww - scale * static_cast<float>(f.frameW)) * 0.5f;
  f.y = (wh - scale * static_cast<float>(f.frameH)) * 0.5f;
  return f;
}

Vector2 FrameFit::ToFrame(float wx, float wy) const {
  // window coordinates run from the top-left corner; a pixel's sample sits at its centre
  const float fx = (wx + 0.5f - x) / sx;
  // With that same 1080 x 960 window, a click at (270, 959) gives fx 0.5 and fyDown 959.5, hence
  // (0.5, 0.5), the middle of the bottom-left frame pixel.
  const float fyDown = (wy + 0.5f - y) / sy;
  return {fx, static_cast<float>(frameH) - fyDown};
}

bool PointerTranslator::Translate(const SDL_Event& e, int windowW, int windowH, int screenW,
                                  int screenH, PointerSample& out) {
  if (windowW <= 0 || windowH <= 0) return false;
  // a stretch of the whole window onto the whole screen
  FrameFit stretch;
  stretch.frameW = screenW;
  stretch.frameH = screenH;
  // The fit's x and y stay 0, so there are no bars and each axis gets its own scale.
  stretch.sx = static_cast<float>(windowW) / static_cast<float>(screenW < 1 ? 1 : screenW);
  stretch.sy = static_cast<float>(windowH) / static_cast<float>(screenH < 1 ? 1 : screenH);
  return Translate(e, stretch, windowW, windowH, out);
}

// held_ and last_ carry the pointer's state from one event to the next, shared by mouse and
// finger: a motion event moves last_ and reports the held_ that the latest press or release left.
// A rejected event leaves `out` untouched.
bool PointerTranslator::Translate(const SDL_Event& e, const FrameFit& fit, int windowW, int windowH,
                                  PointerSample& out) {
  if (windowW <= 0 || windowH <= 0) return false;
  auto fromWindow = [&](float x, float y) { return fit.ToFrame(x, y); };
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // SDL also reports a touch as a mouse click; the finger events carry it already
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      held_ = e.type == SDL_MOUSEBUTTONDOWN;
      last_ = fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
      last_ = fromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      break;
    case SDL_FINGERDOWN:
      if (fingerDown_) return false;  // the first finger is the pointer; others are ignored
      fingerDown_ = true;
      finger_ = static_cast<std::int64_t>(e.tfinger.fingerId);
      held_ = true;
      // Finger coordinates run from 0 to 1 across the window, so they become window units first:
      // 0.5 in a window 1080 wide is 540.
      last_ = fromWindow(e.tfinger.x * static_cast<float>(windowW),
                         e.tfinger.y * static_cast<float>(windowH));
      break;
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      // Only the finger that began the touch may move or end it; otherwise a second finger lifting
      // would release the pointer.
      if (!fingerDown_ || static_cast<std::int64_t>(e.tfinger.fingerId) != finger_) return false;
      last_ = fromWindow(e.tfinger.x * static_cast<float>(windowW),
                         e.tfinger.y * static_cast<float>(windowH));
      if (e.type == SDL_FINGERUP) {
        fingerDown_ = false;
        held_ = false;
      }
      break;
    default:
      return false;
  }
  out.position = last_;
  out.down = held_;
  return true;
}

// ---------------------------------------------------------------------------------------------
// SdlWindow
// ---------------------------------------------------------------------------------------------

struct SdlWindow::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int texW = 0, texH = 0;
  PointerTranslator pointer;
  bool videoStarted = false;
  // -2 lies outside the values ApplySettings compares with, so the first comparison sees a change.
  int vsync = -2, sleep = -2;  // as last applied

  // the fit of the frame (Screen) in the window, in window coordinates
  FrameFit Fit() const {
    // Without a window the frame fits itself at scale 1, so events handed straight to HandleEvent
    // still map to frame pixels.
    int ww = Screen::width(), wh = Screen::height();
    if (window) SDL_GetWindowSize(window, &ww, &wh);
    return FrameFit::Of(ww, wh, Screen::width(), Screen::height());
  }
};

SdlWindow::SdlWindow() : impl_(std::make_unique<Impl>()) {}
SdlWindow::~SdlWindow() {
  Close();
}
bool SdlWindow::isOpen() const {
  return impl_->window != nullptr;
}

bool SdlWindow::Open(const WindowSettings& s) {
  Close();
  // SIGINT and SIGTERM stay with Application's handlers (they end the game through the quit
  // steps); SDL would otherwise install its own.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Debug::LogError(std::string("Window: no video: ") + SDL_GetError());
    return false;
  }
  impl_->videoStarted = true;
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  // Both coordinates must be given, otherwise the window is centred. A place of 100, 50 at 540 x
  // 960 is tested at its middle, (370, 530).
  if (s.x != WindowSettings::kCentred && s.y != WindowSettings::kCentred) {
    // a remembered place counts only while its window's middle is on a display
    const SDL_Point mid{s.x + s.width / 2, s.y + s.height / 2};
    for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
      SDL_Rect r;
      if (SDL_GetDisplayBounds(d, &r) == 0 && SDL_PointInRect(&mid, &r)) {
        x = s.x;
        y = s.y;
        break;
      }
    }
  }
  // the frame is scaled to the window: smoothly rather than by repeating pixels
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  impl_->window =
      SDL_CreateWindow(s.title, x, y, s.width, s.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
  if (!impl_->window) {
    Debug::LogError(std::string("Window: cannot open: ") + SDL_GetError());
    // The error text is read before Close, whose SDL calls could replace it. Close also stops the
    // video subsystem started above.
    Close();
    return false;
  }
  const Uint32 vsync = s.vsyncCount > 0 ? SDL_RENDERER_PRESENTVSYNC : 0;
  impl_->renderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_ACCELERATED | vsync);
  if (!impl_->renderer)
    impl_->renderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_SOFTWARE);
  if (!impl_->renderer) {
    Debug::LogError(std::string("Window: no renderer: ") + SDL_GetError());
    Close();
    return false;
  }
  impl_->vsync = s.vsyncCount > 0 ? 1 : 0;
  // The vertical sync asked for at creation is already recorded, so ApplySettings does not set it
  // again, while -2 makes the screen saver choice reach SDL.
  impl_->sleep = -2;
  ApplySettings(s.vsyncCount, s.sleepTimeout);
  return true;
}

bool SdlWindow::Placement(WindowSettings& out) const {
  // On success only size and position are written; the other settings in `out` keep the caller's
  // values.
  if (!impl_->window) return false;
  SDL_GetWindowSize(impl_->window, &out.width, &out.height);
  SDL_GetWindowPosition(impl_->window, &out.x, &out.y);
  return true;
}

void SdlWindow::ApplySettings(int vsyncCount, int sleepTimeout) {
  Impl& m = *impl_;
  if (!m.renderer) return;
  const int vsync = vsyncCount > 0 ? 1 : 0;
  if (vsync != m.vsync) {
    // The value is recorded before the call, so a renderer that refuses it causes one warning per
    // change, not one per call.
    m.vsync = vsync;
    if (SDL_RenderSetVSync(m.renderer, vsync) != 0)
      Debug::LogWarning(std::string("Window: vertical sync not changed: ") + SDL_GetError());
  }
  // Any timeout other than -1 counts as 0 and lets the desktop's screen saver run; its length is
  // not used.
  const int sleep = sleepTimeout == -1 ? -1 : 0;
  if (sleep != m.sleep) {
    m.sleep = sleep;
    if (sleep == -1) {
      SDL_DisableScreenSaver();  // the screen stays on while the game runs
    } else {
      SDL_EnableScreenSaver();
    }
  }
}

void SdlWindow::Close() {
  // The order matters: destroying a renderer frees its textures, and a renderer draws into its
  // window, so the dependent object goes first.
  if (impl_->texture) SDL_DestroyTexture(impl_->texture);
  if (impl_->renderer) SDL_DestroyRenderer(impl_->renderer);
  if (impl_->window) SDL_DestroyWindow(impl_->window);
  impl_->texture = nullptr;
  impl_->renderer = nullptr;
  impl_->window = nullptr;
  impl_->texW = impl_->texH = 0;
  // SDL counts subsystem starts; the flag pairs each start with one stop, so a repeated Close does
  // not undo a start made elsewhere.
  if (impl_->videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  impl_->videoStarted = false;
}

void SdlWindow::HandleEvent(const SDL_Event& e) {
  if (e.type == SDL_QUIT) {
    Application::Quit();
    return;
  }
  if (e.type == SDL_WINDOWEVENT) {
    if (e.window.event == SDL_WINDOWEVENT_CLOSE) Application::Quit();
    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) EventSystem::InjectFocus(false);
    if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) EventSystem::InjectFocus(true);
    return;
  }
  if (e.type == SDL_MOUSEWHEEL) {
    const float y = static_cast<float>(e.wheel.y);
    // With a flipped wheel SDL reports the opposite sign, so -1 is turned back into 1 here.
    EventSystem::InjectScroll(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -y : y);
    return;
  }
  if (e.type == SDL_KEYDOWN) {
    switch (e.key.keysym.sym) {
      // The scroll keys accept key repeat, so holding one keeps scrolling.
      case SDLK_UP:
        EventSystem::InjectScroll(1);
        break;
      case SDLK_DOWN:
        EventSystem::InjectScroll(-1);
        break;
      case SDLK_PAGEUP:
        EventSystem::InjectScroll(5);
        break;
      case SDLK_PAGEDOWN:
        EventSystem::InjectScroll(-5);
        break;
      case SDLK_ESCAPE:
        if (!e.key.repeat) EventSystem::InjectKey(KeyCode::Escape);
        break;
      case SDLK_p:
        if (!e.key.repeat) EventSystem::InjectKey(KeyCode::P);
        break;
      default:
        break;
    }
    return;
  }
  int ww = Screen::width(), wh = Screen::height();
  if (impl_->window) SDL_GetWindowSize(impl_->window, &ww, &wh);
  PointerSample sample;
  if (impl_->pointer.Translate(e, impl_->Fit(), ww, wh, sample))
    EventSystem::InjectPointer(sample.position, sample.down);
}

void SdlWindow::PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
}

void SdlWindow::Present(const PixelBuffer& buffer) {
  Impl& m = *impl_;
  if (!m.renderer || buffer.pixels.empty()) return;
  // The texture is reused between frames and remade when the picture's size changes or an earlier
  // creation failed.
  if (!m.texture || m.texW != buffer.width || m.texH != buffer.height) {
    if (m.texture) SDL_DestroyTexture(m.texture);
    // A texture takes its filtering from the scale quality hint when it is created, so Open sets
    // that hint beforehand.
    m.texture = SDL_CreateTexture(m.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                  buffer.width, buffer.height);
    m.texW = buffer.width;
    m.texH = buffer.height;
    if (!m.texture) {
      Debug::LogError(std::string("Window: cannot make the frame texture: ") + SDL_GetError());
      return;
    }
  }
  // The row pitch is four bytes per pixel without padding, so the buffer must hold tightly packed
  // RGBA rows.
  SDL_UpdateTexture(m.texture, nullptr, buffer.pixels.data(), buffer.width * 4);
  // the bars: the ground colour of the game's screens, a shade darker
  SDL_SetRenderDrawColor(m.renderer, 10, 9, 20, 255);
  SDL_RenderClear(m.renderer);
  int ow = 0, oh = 0;
  if (SDL_GetRendererOutputSize(m.renderer, &ow, &oh) != 0 || ow <= 0 || oh <= 0) return;
  const FrameFit fit = FrameFit::Of(ow, oh, buffer.width, buffer.height);
  // Edges are rounded to whole pixels: 540 x 960 in 800 x 600 has scale 0.625, so x 231.25 becomes
  // 231 and width 337.5 becomes 338.
  const SDL_Rect dst{static_cast<int>(std::lround(fit.x)), static_cast<int>(std::lround(fit.y)),
                     static_cast<int>(std::lround(fit.sx * static_cast<float>(buffer.width))),
                     static_cast<int>(std::lround(fit.sy * static_cast<float>(buffer.height)))};
  SDL_RenderCopy(m.renderer, m.texture, nullptr, &dst);
  SDL_RenderPresent(m.renderer);
}

bool LoadWindowPlacement(const std::string& path, WindowSettings& out) {
  std::ifstream in(path);
  int x = 0, y = 0, w = 0, h = 0;
  // Reading into locals keeps `out` intact when a number is missing. The position is not
  // range-checked here; Open tests it against the displays.
  if (!(in >> x >> y >> w >> h)) return false;
  if (w < 100 || h < 100 || w > 16384 || h > 16384) return false;
  out.x = x;
  out.y = y;
  out.width = w;
  out.height = h;
  return true;
}

void SaveWindowPlacement(const std::string& path, const WindowSettings& p) {
  std::ofstream f(path, std::ios::trunc);
  f << p.x << ' ' << p.y << ' ' << p.width << ' ' << p.height << '\n';
  // A file that did not open also leaves the stream failed, so this one test covers it.
  if (!f) Debug::LogWarning("Window: the window's place was not written to " + path);
}

}  // namespace engine
