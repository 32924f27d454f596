#pragma once
// Shared set-up of the drawing tests: a small screen, canvases at scale 1 (canvas units are
// pixels), and fake assets whose glyphs are solid blocks and whose one image has four coloured
// quadrants, so that pixel probes know exactly what to expect.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/draw/draw_assets.h"
#include "engine/draw/frame_renderer.h"
#include "engine/draw/pixel_buffer.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/sprite.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"

namespace engine::drawtest {

inline constexpr std::uint32_t kRed = PackRgba(255, 0, 0, 255);
inline constexpr std::uint32_t kGreen = PackRgba(0, 255, 0, 255);
inline constexpr std::uint32_t kBlue = PackRgba(0, 0, 255, 255);
inline constexpr std::uint32_t kWhite = PackRgba(255, 255, 255, 255);
inline constexpr std::uint32_t kBlack = PackRgba(0, 0, 0, 255);

// Glyph i is a block half the size wide and 0.7 of it high standing on the baseline; code points
// from U+4E00 up are missing (as if no font had them).
class FakeAssets final : public DrawAssets {
 public:
  int glyphCalls = 0;
  bool LoadImage(const std::string& file, RgbaImage& out) override {
    if (file != "quadrants.png") return false;
    // 4 x 4: top-left red, top-right green, bottom-left blue, bottom-right white
    out.width = out.height = 4;
    out.pixels.resize(16);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x)
        out.pixels[y * 4 + x] = y < 2 ? (x < 2 ? kRed : kGreen) : (x < 2 ? kBlue : kWhite);
    return true;
  }
  bool RasterizeGlyph(char32_t cp, int px, GlyphBitmap& out) override {
    ++glyphCalls;
    if (cp >= 0x4E00) return false;
    out.advance = px / 2 + 1;
    out.width = cp == ' ' ? 0 : px / 2;
    out.height = cp == ' ' ? 0 : px * 7 / 10;
    out.top = out.height;
    out.alpha.assign(static_cast<std::size_t>(out.width) * out.height, 255);
    return true;
  }
  FontMetrics Metrics(int px) override { return {px * 8 / 10, px * 2 / 10, px}; }
};

// The four-quadrant image as a sprite (whole image, 100 pixels a world unit).
inline std::shared_ptr<const Sprite> QuadrantSprite(Rect rect = {0, 0, 4, 4}) {
  auto tex = std::make_shared<Texture>();
  tex->path = "Test/quadrants";
  tex->file = "quadrants.png";
  tex->width = tex->height = 4;
  auto s = std::make_shared<Sprite>();
  s->name = "quadrants";
  s->texture = tex;
  s->rect = rect;
  return s;
}

class DrawTest : public ::testing::Test {
 protected:
  static constexpr int kW = 120, kH = 160;

  void SetUp() override {
    Screen::SetSize(kW, kH);
    RegisterUiComponents();
  }
  void TearDown() override {
    Scene::Clear();
    Screen::Reset();
  }

  // An overlay canvas without a scaler: one canvas unit is one pixel.
  GameObject* MakeCanvas(std::string_view name, int sortingOrder = 0) {
    GameObject* go = GameObject::Create(name);
    go->AddComponent<Canvas>()->SetSortingOrder(sortingOrder);
    return go;
  }
  // A rectangle of `size` whose centre is at screen pixel `centre` (under an overlay canvas).
  GameObject* MakeRect(std::string_view name, GameObject* parent, Vector2 centre, Vector2 size) {
    GameObject* go = GameObject::Create(name, &parent->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(centre - Vector2{kW / 2.0f, kH / 2.0f});
    return go;
  }
  Image* MakeImage(std::string_view name, GameObject* parent, Vector2 centre, Vector2 size,
                   Color color) {
    auto* img = MakeRect(name, parent, centre, size)->AddComponent<Image>();
    img->SetColor(color);
    return img;
  }
  Camera* MakeCamera(std::string_view name, Vector3 at, bool ortho, float depth = 0) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetPosition(at);
    auto* cam = go->AddComponent<Camera>();
    cam->SetOrthographic(ortho);
    cam->SetDepth(depth);
    cam->SetClearFlags(CameraClearFlags::SolidColor);
    cam->SetBackgroundColor({0, 0, 0, 1});
    return cam;
  }

  const PixelBuffer& Draw() {
    renderer_.Render(buffer_);
    return buffer_;
  }
  std::uint32_t At(Vector2 p) const {
    return buffer_.At(static_cast<int>(p.x), static_cast<int>(p.y));
  }
  // Pixels inside [x0, x1) x [y0, y1) that differ from `background`.
  int CountNot(std::uint32_t background, int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += buffer_.At(x, y) != background;
    return n;
  }

  FakeAssets assets_;
  FrameRenderer renderer_{&assets_};
  PixelBuffer buffer_;
};

}  // namespace engine::drawtest
