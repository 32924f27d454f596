// What tiles keep from the frame before: a list drawn frame after frame (keeping its tiles and
// sprites) must give, every frame, the very picture a fresh list draws from the same commands,
// whatever changes between frames and wherever in the order it changes.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/random.h"
#include "engine/draw/draw_list.h"

namespace engine::draw {
namespace {

// One frame's commands: a backdrop, still shapes, and what the frame number moves.
struct Scene {
  MipImage sprite;
  GlyphBitmap glyph;
  Scene() {
    RgbaImage img;
    img.width = img.height = 8;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        img.pixels.push_back(PackRgba(static_cast<std::uint8_t>(30 * x), 90,
                                      static_cast<std::uint8_t>(30 * y),
                                      static_cast<std::uint8_t>((x + y) % 3 ? 255 : 120)));
    sprite.Build(img);
    glyph.width = 7;
    glyph.height = 9;
    for (int i = 0; i < 63; ++i) glyph.alpha.push_back(static_cast<std::uint8_t>((i * 37) % 256));
  }

  // `frame` picks the moving parts; `variant` what else changes that frame.
  void Record(DrawList& list, int w, int h, int frame, int variant, bool opaque = true) {
    list.Clear();
    const ClipRect all{0, 0, w, h};
    if (opaque) list.Fill(all, PackRgba(20, 24, 40, 255));
    // the backdrop: a gradient, a large sprite (kept as a picture while it stays), a panel
    list.Box(BoxShape::Rect({0, 0, static_cast<float>(w), h * 0.6f}),
             Paint::Linear({0.2f, 0.4f, 0.9f, 1}, {0.9f, 0.6f, 0.3f, 1}, {0, 0}, {0, 1}), all);
    list.Box(BoxShape::Rect({10, 20, 120, 90}),
             Paint::Texture(&sprite, {0, 0, 8, 8}, {1, 1, 1, variant == 3 ? 0.5f : 1}), all);
    // a layer of a scrolling backdrop: larger than a stamp, moved by a fraction of a pixel
    list.Box(BoxShape::Rect({150.0f - 2.35f * static_cast<float>(frame), 120, 100, 70}),
             Paint::Texture(&sprite, {0, 0, 8, 8}, {1, 1, 1, 0.9f}), all);
    if (variant == 1) {  // something new early in the order, under everything else
      list.Box(BoxShape::Rect({40.5f, 60, 30, 30}, 8), Paint::Solid({0.9f, 0.1f, 0.1f, 0.8f}), all);
    }
    BoxShape shadow = BoxShape::Rect({60, 150, 70, 40}, 6);
    shadow.soft = 7;  // a soft shadow, and its panel over it
    list.Box(shadow, Paint::Solid({0, 0, 0, 0.5f}), all);
    list.Box(BoxShape::Rect({56, 154, 70, 40}, 6), Paint::Solid({0.9f, 0.9f, 0.8f, 0.95f}), all);
    list.Box(BoxShape::Rect({150, 30, 60, 140}, 10),
             Paint::Radial({1, 1, 1, 0.9f}, {0.3f, 0.3f, 0.4f, 0.9f}, {0, 0}, {40, 60}), all);
    // moving balls and a trail
    Random::Seed(static_cast<std::uint32_t>(11 + frame));
    const int balls = 12 + frame % 5;
    for (int i = 0; i < balls; ++i) {
      const float x = Random::Range(0.0f, static_cast<float>(w));
      const float y = Random::Range(0.0f, static_cast<float>(h));
      list.Box(BoxShape::Rect({x - 5, y - 5, 10, 10}, 5),
               Paint::Radial({1, 0.9f, 0.5f, 1}, {0.8f, 0.2f, 0.1f, 1}, {-1, 1}, {6, 6}), all);
    }
    const Vector2 trail[4] = {
        {20.0f + frame, 150}, {60.0f + frame, 158}, {64.0f + frame, 150}, {24.0f + frame, 140}};
    list.Polygon(trail, 4, {1, 0.3f, 0.2f, 0.6f}, all);
    const Vector2 ribbon[5] = {{5, 100}, {250, 96}, {252, 110}, {130, 122}, {3, 112}};
    const Color end{0.2f, 1, 0.6f, 0.3f};
    list.Polygon(ribbon, 5, {1, 1, 0.2f, 0.9f}, all, &end, {0, 100}, {250, 110});
    // texts: one still, one rising, one only on some frames
    list.Glyph(glyph, 200, 200, {1, 1, 1, 1}, all);
    list.GlyphOutline(glyph, 100, 40 + frame, 1, 1, {0, 0, 0, 1}, all);
    list.Glyph(glyph, 100, 40 + frame, {1, 0.9f, 0.2f, frame % 4 == 0 ? 0.4f : 1}, all);
    if (variant == 2) list.Glyph(glyph, 5, 12, {0.4f, 1, 0.4f, 1}, all);
  }
};

void Draw(DrawList& list, PixelBuffer& out, int w, int h, bool backwards = false, int rows = 32,
          int cols = 64) {
  Scratch scratch;
  const int n = list.Bin(w, h, rows, cols);
  for (int k = 0; k < n; ++k) list.ExecuteTile(out, backwards ? n - 1 - k : k, scratch);
}

int Differ(const PixelBuffer& a, const PixelBuffer& b) {
  if (a.pixels.size() != b.pixels.size()) return -1;
  int d = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) d += a.pixels[i] != b.pixels[i];
  return d;
}

TEST(KeptTiles, EveryFrameIsThePictureAFreshListDraws) {
  // frame by frame: the frame number (what moves) and what else changes
  struct Step {
    int frame, variant, w, h;
    bool forget;
  };
  const std::vector<Step> steps = {
      {0, 0, 260, 230, false}, {0, 0, 260, 230, false},  // still: restored whole
      {0, 0, 260, 230, false}, {1, 0, 260, 230, false},  // balls move
      {2, 1, 260, 230, false},                           // and a box comes in under them
      {3, 1, 260, 230, false}, {4, 0, 260, 230, false},  // it goes again
      {4, 2, 260, 230, false},                           // a glyph comes in on top
      {4, 3, 260, 230, false},                           // the kept sprite fades
      {4, 0, 260, 230, false}, {4, 0, 260, 230, false},  // and comes back
      {5, 0, 300, 200, false},                           // the picture changes size
      {5, 0, 300, 200, false}, {6, 0, 300, 200, true},   // images forgotten
      {6, 0, 300, 200, false}, {7, 0, 300, 200, false},
  };
  Scene scene;
  DrawList kept;
  PixelBuffer picture;
  int i = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE("step " + std::to_string(i++));
    if (s.forget) kept.ForgetSprites();
    scene.Record(kept, s.w, s.h, s.frame, s.variant);
    picture.Resize(s.w, s.h);
    picture.Fill(PackRgba(255, 0, 255, 255));  // what a kept tile must never let through
    Draw(kept, picture, s.w, s.h, i % 2 == 0);
    DrawList fresh;
    scene.Record(fresh, s.w, s.h, s.frame, s.variant);
    PixelBuffer want;
    want.Resize(s.w, s.h);
    Draw(fresh, want, s.w, s.h);
    EXPECT_EQ(Differ(picture, want), 0);
  }
}

// A pixel's value depends on the commands and the pixel only, never on where the tile it falls in
// begins: any tiling gives the same picture (a kept sprite blends pixels drawn in one piece, a
// tile restores pixels drawn under another tiling's cuts).
TEST(KeptTiles, AnyTilingDrawsTheSamePicture) {
  Scene scene;
  PixelBuffer want;
  for (const auto& [rows, cols] : {std::pair{240, 0}, {32, 0}, {32, 64}, {8, 16}, {5, 7}, {1, 3}}) {
    DrawList list;
    PixelBuffer got;
    got.Resize(261, 233);
    for (int frame = 0; frame < 2; ++frame) {  // the second frame blends the kept sprite
      scene.Record(list, 261, 233, 3, 0);
      Draw(list, got, 261, 233, false, rows, cols);
    }
    if (want.pixels.empty()) want = got;
    EXPECT_EQ(Differ(got, want), 0) << "tiles of " << rows << " x " << cols;
  }
}

// More boxes that stay than the kept pictures have room for, among boxes that move: those kept
// and those drawn afresh make the same picture as a fresh list, frame after frame.
TEST(KeptTiles, MoreStillBoxesThanRoomToKeepThem) {
  auto record = [](DrawList& list, int frame) {
    list.Clear();
    const ClipRect all{0, 0, 120, 100};
    list.Fill(all, PackRgba(0, 0, 0, 255));
    for (int i = 0; i < 300; ++i) {  // 300 still boxes of 18 x 18 pixels, 2.7 times the picture
      const float x = static_cast<float>(i % 17) * 6.5f, y = static_cast<float>(i / 17) * 5.5f;
      list.Box(BoxShape::Rect({x, y, 18, 18}, 4),
               Paint::Radial({1, 0.5f, 0.2f, 0.3f}, {0.2f, 0.5f, 1, 0.3f}, {0, 0}, {9, 9}), all);
      if (i % 30 == 0) {  // and some that move
        const float dx = static_cast<float>((frame * 7 + i) % 40);
        list.Box(BoxShape::Rect({dx, y, 24, 24}, 12),
                 Paint::Radial({1, 1, 1, 0.6f}, {0, 0, 0, 0.6f}, {0, 0}, {12, 12}), all);
      }
    }
  };
  DrawList kept;
  PixelBuffer picture;
  picture.Resize(120, 100);
  for (int frame = 0; frame < 6; ++frame) {
    record(kept, frame);
    Draw(kept, picture, 120, 100);
    DrawList fresh;
    record(fresh, frame);
    PixelBuffer want;
    want.Resize(120, 100);
    Draw(fresh, want, 120, 100);
    EXPECT_EQ(Differ(picture, want), 0) << "frame " << frame;
  }
}

// With no opaque command under it, a tile shows what the picture held: nothing may be kept.
TEST(KeptTiles, ATileDrawnOverThePicturesOwnPixelsKeepsNothing) {
  Scene scene;
  DrawList kept;
  for (int frame = 0; frame < 4; ++frame) {
    const std::uint32_t under = PackRgba(static_cast<std::uint8_t>(60 * frame), 200, 10, 255);
    scene.Record(kept, 200, 180, 0, 0, /*opaque=*/false);
    PixelBuffer picture;
    picture.Resize(200, 180);
    picture.Fill(under);
    Draw(kept, picture, 200, 180);
    DrawList fresh;
    scene.Record(fresh, 200, 180, 0, 0, false);
    PixelBuffer want;
    want.Resize(200, 180);
    want.Fill(under);
    Draw(fresh, want, 200, 180);
    EXPECT_EQ(Differ(picture, want), 0) << "frame " << frame;
  }
}

}  // namespace
}  // namespace engine::draw
