#include "engine/render/sdl/sdl_window.h"

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "engine/app/application.h"
#include "engine/core/debug.h"
#include "engine/render/screen.h"
#include "engine/ui/event_system.h"

namespace engine {

bool DisplayAvailable() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

// ---------------------------------------------------------------------------------------------
// PointerTranslator
// ---------------------------------------------------------------------------------------------

bool PointerTranslator::Translate(const SDL_Event& e, int windowW, int windowH, int screenW,
                                  int screenH, PointerSample& out) {
  if (windowW <= 0 || windowH <= 0) return false;
  const float sx = static_cast<float>(screenW) / static_cast<float>(windowW);
  const float sy = static_cast<float>(screenH) / static_cast<float>(windowH);
  // window coordinates run from the top-left corner; a pixel's sample sits at its centre
  auto fromWindow = [&](float x, float y) {
    return Vector2{(x + 0.5f) * sx, (static_cast<float>(windowH) - y - 0.5f) * sy};
  };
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
      last_ = fromWindow(e.tfinger.x * static_cast<float>(windowW),
                         e.tfinger.y * static_cast<float>(windowH));
      break;
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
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
  int vsync = -2, sleep = -2;  // as last applied

  void SyncScreen() {
    int w = 0, h = 0;
    if (renderer && SDL_GetRendererOutputSize(renderer, &w, &h) == 0 && w > 0 && h > 0)
      Screen::SetSize(w, h);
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
  impl_->window = SDL_CreateWindow(s.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width,
                                   s.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
  if (!impl_->window) {
    Debug::LogError(std::string("Window: cannot open: ") + SDL_GetError());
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
  impl_->sleep = -2;
  ApplySettings(s.vsyncCount, s.sleepTimeout);
  impl_->SyncScreen();
  return true;
}

void SdlWindow::ApplySettings(int vsyncCount, int sleepTimeout) {
  Impl& m = *impl_;
  if (!m.renderer) return;
  const int vsync = vsyncCount > 0 ? 1 : 0;
  if (vsync != m.vsync) {
    m.vsync = vsync;
    if (SDL_RenderSetVSync(m.renderer, vsync) != 0)
      Debug::LogWarning(std::string("Window: vertical sync not changed: ") + SDL_GetError());
  }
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
  if (impl_->texture) SDL_DestroyTexture(impl_->texture);
  if (impl_->renderer) SDL_DestroyRenderer(impl_->renderer);
  if (impl_->window) SDL_DestroyWindow(impl_->window);
  impl_->texture = nullptr;
  impl_->renderer = nullptr;
  impl_->window = nullptr;
  impl_->texW = impl_->texH = 0;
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
    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) impl_->SyncScreen();
    return;
  }
  int ww = Screen::width(), wh = Screen::height();
  if (impl_->window) SDL_GetWindowSize(impl_->window, &ww, &wh);
  PointerSample sample;
  if (impl_->pointer.Translate(e, ww, wh, Screen::width(), Screen::height(), sample))
    EventSystem::InjectPointer(sample.position, sample.down);
}

void SdlWindow::PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
}

void SdlWindow::Present(const PixelBuffer& buffer) {
  Impl& m = *impl_;
  if (!m.renderer || buffer.pixels.empty()) return;
  if (!m.texture || m.texW != buffer.width || m.texH != buffer.height) {
    if (m.texture) SDL_DestroyTexture(m.texture);
    m.texture = SDL_CreateTexture(m.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                  buffer.width, buffer.height);
    m.texW = buffer.width;
    m.texH = buffer.height;
    if (!m.texture) {
      Debug::LogError(std::string("Window: cannot make the frame texture: ") + SDL_GetError());
      return;
    }
  }
  SDL_UpdateTexture(m.texture, nullptr, buffer.pixels.data(), buffer.width * 4);
  SDL_RenderClear(m.renderer);
  SDL_RenderCopy(m.renderer, m.texture, nullptr, nullptr);
  SDL_RenderPresent(m.renderer);
}

}  // namespace engine
