// The draw list's stamps: small upright boxes drawn once for their place within a pixel and then
// blended wherever they stand. What a stamp blends must be what drawing the box gives (the same
// box turned by a hair is drawn pixel by pixel and serves as the measure), wherever it stands,
// however it is cut (the caller's clip, the picture's edges, tiles), and after the store of
// stamps is trimmed or forgotten.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/draw/draw_list.h"

namespace engine::draw {
namespace {

constexpr int kW = 64, kH = 48;
constexpr std::uint32_t kGround = PackRgba(30, 40, 70, 255);

// A 16 x 16 sprite: a disc of `body` with a pale corner, clear round it.
RgbaImage Disc(std::uint32_t body) {
  RgbaImage img;
  img.width = img.height = 16;
  img.pixels.assign(256, 0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const float dx = x + 0.5f - 8, dy = y + 0.5f - 8;
      const float cov = std::clamp(7.0f - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
      const std::uint32_t c = x < 6 && y < 6 ? PackRgba(255, 240, 200, 0) : body;
      if (cov > 0)
        img.pixels[y * 16 + x] = (c & 0xFFFFFF) | static_cast<std::uint32_t>(cov * 255) << 24;
    }
  return img;
}

struct Case {
  const char* name;
  BoxShape shape;
  Paint paint;
};

std::vector<Case> Cases(const MipImage* sprite) {
  auto circle = [](float r) { return BoxShape::Rect({-r, -r, 2 * r, 2 * r}, r); };
  BoxShape soft = BoxShape::Rect({-6, -4, 12, 8}, 2);
  soft.soft = 3;
  BoxShape flipped = BoxShape::Rect({-5, -7, 10, 14});
  flipped.ay = {0, -1};  // drawn upside down
  Paint tinted = Paint::Texture(sprite, {0, 0, 16, 16}, {0.6f, 0.9f, 1, 0.8f});
  tinted.flipX = true;
  return {
      {"radial ball", circle(7.3f),
       Paint::Radial({1, 0.9f, 0.5f, 1}, {0.5f, 0.1f, 0.2f, 1}, {-2.5f, 2.5f}, {11, 11})},
      {"faded solid peg", circle(4.6f), Paint::Solid({0.3f, 0.7f, 1, 0.6f})},
      {"soft shadow", soft, Paint::Solid({0, 0, 0, 0.5f})},
      {"sprite scaled down", BoxShape::Rect({-4.5f, -4.5f, 9, 9}),
       Paint::Texture(sprite, {0, 0, 16, 16}, Color::white())},
      {"tinted sprite, mirrored and upside down", flipped, tinted},
  };
}

// The box at `at`, stamped (upright) or drawn pixel by pixel (its x axis turned by a hair).
void Record(DrawList& list, const Case& c, Vector2 at, bool stamped, const ClipRect& clip) {
  BoxShape s = c.shape;
  s.origin = at;
  if (!stamped) s.ax = {1, 1e-20f};
  list.Box(s, c.paint, clip);
}

PixelBuffer Ground() {
  PixelBuffer p;
  p.Resize(kW, kH);
  p.Fill(kGround);
  return p;
}

// The largest difference of a channel between two pictures, and how many pixels the first
// changed on the ground.
std::pair<int, int> Compare(const PixelBuffer& a, const PixelBuffer& b) {
  int worst = 0, touched = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    const std::uint32_t p = a.pixels[i], q = b.pixels[i];
    worst =
        std::max({worst, std::abs(ChannelR(p) - ChannelR(q)), std::abs(ChannelG(p) - ChannelG(q)),
                  std::abs(ChannelB(p) - ChannelB(q)), std::abs(ChannelA(p) - ChannelA(q))});
    touched += p != kGround;
  }
  return {worst, touched};
}

// Places on the grid of 1/8 pixel (where a stamp stands as asked): whole pixels apart, so that one
// stamp serves several; half off the picture on each side; and one cut by the caller's clip.
const Vector2 kPlaces[] = {{12.25f, 14.5f}, {30.25f, 14.5f},  {30.25f, 33.5f},  {1.125f, 24.875f},
                           {62.5f, 3.0f},   {45.0f, 46.625f}, {50.375f, 20.75f}};
const ClipRect kCut{44, 10, 56, 40};  // the last place's box shows only inside this

TEST(DrawListStamps, StampedBoxesDrawWhatTheBoxDraws) {
  MipImage sprite;
  sprite.Build(Disc(PackRgba(240, 120, 20, 255)));
  for (const Case& c : Cases(&sprite)) {
    PixelBuffer want = Ground(), whole = Ground(), banded = Ground();
    DrawList plain, stamped;
    Scratch scratch;
    const int n = static_cast<int>(std::size(kPlaces));
    for (int i = 0; i < n; ++i) {
      const ClipRect clip = i == n - 1 ? kCut : ClipRect{0, 0, kW, kH};
      Record(plain, c, kPlaces[i], false, clip);
      Record(stamped, c, kPlaces[i], true, clip);
    }
    plain.Execute(want, 0, kH, scratch);
    stamped.Execute(whole, 0, kH, scratch);
    const auto [worst, touched] = Compare(whole, want);
    // (a gradient's dither may fall one level the other way: a stamp dithers by its own pixels)
    EXPECT_LE(worst, 2) << c.name;
    EXPECT_GT(touched, 100) << c.name;
    for (int t = 0, tiles = stamped.Bin(kW, kH, 7, 13); t < tiles; ++t)
      stamped.ExecuteTile(banded, t, scratch);
    EXPECT_EQ(banded.pixels, whole.pixels) << c.name << ": drawn in tiles of 13 x 7";
    // the cut box alone: nothing outside its clip, something inside
    DrawList cut;
    PixelBuffer alone = Ground();
    Record(cut, c, kPlaces[n - 1], true, kCut);
    cut.Execute(alone, 0, kH, scratch);
    int inside = 0, outside = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const bool in = x >= kCut.x0 && x < kCut.x1 && y >= kCut.y0 && y < kCut.y1;
        (in ? inside : outside) += alone.At(x, y) != kGround;
      }
    EXPECT_GT(inside, 10) << c.name;
    EXPECT_EQ(outside, 0) << c.name;
  }
}

// A frame of more stamps than are kept, then frames of a few: the store drops the many and moves
// the few, which still draw what they drew.
TEST(DrawListStamps, TrimmedStampsStillDrawTheirBoxes) {
  MipImage sprite;
  sprite.Build(Disc(PackRgba(40, 200, 90, 255)));
  const std::vector<Case> cases = Cases(&sprite);
  DrawList list;
  Scratch scratch;
  auto few = [&](DrawList& l) {
    for (std::size_t i = 0; i < cases.size(); ++i)
      Record(l, cases[i], kPlaces[i], true, {0, 0, kW, kH});
  };
  PixelBuffer first = Ground();
  list.Clear();
  for (int i = 0; i < 9000; ++i) {  // each its own colour: a stamp each
    BoxShape dot = BoxShape::Rect({-1.5f, -1.5f, 3, 3}, 1.5f);
    dot.origin = {static_cast<float>(i % 60) + 2, static_cast<float>(i / 60 % 44) + 2};
    list.Box(dot, Paint::Solid({static_cast<float>(i) / 9000, 0.5f, 0.5f, 1}), {0, 0, kW, kH});
  }
  few(list);
  list.Execute(first, 0, kH, scratch);
  PixelBuffer fresh = Ground();
  DrawList other;
  few(other);
  other.Execute(fresh, 0, kH, scratch);
  for (int frame = 0; frame < 3; ++frame) {
    PixelBuffer again = Ground();
    list.Clear();
    few(list);
    list.Execute(again, 0, kH, scratch);
    EXPECT_EQ(again.pixels, fresh.pixels) << "frame " << frame;
  }
}

// A sprite larger than a stamp stands on whole pixels: moved by any amount it is the same patch
// (the very same pixels, shifted), moved by less than it takes to reach the next pixel it does not
// move at all, and what it blends is what drawing the sprite on that pixel gives.
TEST(DrawListStamps, LargeSpritesStandOnWholePixels) {
  constexpr int kBigW = 160, kBigH = 120;
  MipImage sprite;
  sprite.Build(Disc(PackRgba(60, 130, 250, 255)));
  const Paint paint = Paint::Texture(&sprite, {0, 0, 16, 16}, {1, 0.9f, 0.8f, 0.9f});
  // drawn `frames` frames running: the first draws it through a patch of its own, later ones
  // blend the patch kept
  auto draw = [&](Vector2 at, bool stamped, int frames = 1) {
    PixelBuffer p;
    DrawList list;
    Scratch scratch;
    for (int f = 0; f < frames; ++f) {
      p.Resize(kBigW, kBigH);
      p.Fill(kGround);
      list.Clear();
      BoxShape s = BoxShape::Rect({-45, -35, 90, 70});  // 16 texels over 90 x 70 pixels
      s.origin = at;
      if (!stamped) s.ax = {1, 1e-20f};
      list.Box(s, paint, {0, 0, kBigW, kBigH});
      list.Execute(p, 0, kBigH, scratch);
    }
    return p;
  };
  const PixelBuffer here = draw({60.3f, 50.6f}, true);
  const PixelBuffer moved = draw({77.3f, 41.6f}, true);     // 17 right, 9 down
  const PixelBuffer nearly = draw({77.45f, 41.75f}, true);  // the same whole pixel
  const PixelBuffer next = draw({77.6f, 41.6f}, true);      // the pixel past it
  const PixelBuffer plain = draw({60, 51}, false);          // drawn where it stands
  int same = 0, shifted = 0;
  for (int y = 0; y < kBigH; ++y)
    for (int x = 0; x < kBigW; ++x) {
      if (x + 17 >= kBigW || y - 9 < 0) continue;
      same += here.At(x, y) == moved.At(x + 17, y - 9);
      shifted += here.At(x, y) == next.At(x + 17, y - 9);
    }
  EXPECT_EQ(same, (kBigW - 17) * (kBigH - 9));
  EXPECT_LT(shifted, same) << "a pixel further on is a pixel further on";
  EXPECT_EQ(nearly.pixels, moved.pixels);
  EXPECT_EQ(draw({77.3f, 41.6f}, true, 3).pixels, moved.pixels) << "kept, it blends the same";
  const auto [worst, touched] = Compare(here, plain);
  EXPECT_LE(worst, 1);
  EXPECT_GT(touched, 3000);
}

// A kept patch is drawn only where it has been shown: a sprite sliding in and out across the
// picture's edges and the caller's clip, and two of it showing different parts in one frame,
// must show each frame what a list that never saw it draws.
TEST(DrawListStamps, APatchShownPartByPartDrawsWhatItsSpriteDraws) {
  constexpr int kBigW = 160, kBigH = 120;
  MipImage sprite;
  sprite.Build(Disc(PackRgba(200, 90, 250, 255)));
  const Paint paint = Paint::Texture(&sprite, {0, 0, 16, 16}, {1, 0.95f, 0.8f, 0.9f});
  struct Frame {
    std::vector<Vector2> at;
    ClipRect clip;
  };
  const ClipRect all{0, 0, kBigW, kBigH}, band{0, 30, kBigW, 70};
  // (all on the same place within a pixel: one patch throughout)
  const Frame frames[] = {
      {{{-20.3f, 30.6f}}, all},                    // half off the left
      {{{-20.3f, 30.6f}}, all},                    // kept: the same part
      {{{-5.3f, 20.6f}}, all},                     // more of its right
      {{{-5.3f, 60.6f}}, band},                    // cut above and below
      {{{-5.3f, 60.6f}}, all},                     // the rest of its height
      {{{150.7f, 100.6f}, {-30.3f, 10.6f}}, all},  // two parts at once, on both sides
      {{{70.7f, 50.6f}}, all},                     // wholly in
      {{{70.7f, 50.6f}, {170.7f, 150.6f}}, all},   // and one wholly off
  };
  DrawList kept;
  Scratch scratch;
  for (std::size_t f = 0; f < std::size(frames); ++f) {
    auto record = [&](DrawList& list) {
      list.Clear();
      for (Vector2 at : frames[f].at) {
        BoxShape s = BoxShape::Rect({-45, -35, 90, 70});
        s.origin = at;
        list.Box(s, paint, frames[f].clip);
      }
    };
    PixelBuffer got, want;
    got.Resize(kBigW, kBigH);
    got.Fill(kGround);
    want = got;
    record(kept);
    for (int t = 0, tiles = kept.Bin(kBigW, kBigH, 16, 0); t < tiles; ++t)
      kept.ExecuteTile(got, t, scratch);
    DrawList fresh;
    record(fresh);
    fresh.Execute(want, 0, kBigH, scratch);
    EXPECT_EQ(got.pixels, want.pixels) << "frame " << f;
    EXPECT_GT(Compare(got, got).second, 500) << "frame " << f;
  }
}

// A turned sprite (a limb of a posed figure) reads its own frame only: the texels next to it in
// the atlas never bleed in, and one drawn from a whole image reads nothing past the image's last
// texel (under the address sanitiser such a read fails the test).
TEST(DrawListTurned, ATurnedSpriteReadsItsFrameOnly) {
  constexpr std::uint32_t kBlue = PackRgba(20, 60, 230, 255), kRed = PackRgba(255, 0, 0, 255);
  RgbaImage atlas;  // the frame (the top left 8 x 8) blue, the rest of the atlas red
  atlas.width = atlas.height = 16;
  atlas.pixels.assign(256, kRed);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) atlas.pixels[y * 16 + x] = kBlue;
  RgbaImage whole;  // every texel blue, its size exactly its texels
  whole.width = whole.height = 8;
  whole.pixels.assign(64, kBlue);
  MipImage inAtlas, alone;
  inAtlas.Build(atlas);
  alone.Build(whole);
  for (const MipImage* image : {&inAtlas, &alone}) {
    for (float turn : {0.3f, 1.1f, 2.0f, 3.9f, 5.5f}) {
      PixelBuffer p = Ground();
      DrawList list;
      Scratch scratch;
      BoxShape s = BoxShape::Rect({-17, -17, 34, 34});  // 8 texels over 34 pixels
      s.origin = {32, 24};
      s.ax = {std::cos(turn), std::sin(turn)};
      s.ay = {-s.ax.y, s.ax.x};
      list.Box(s, Paint::Texture(image, {0, 0, 8, 8}, Color::white()), {0, 0, kW, kH});
      list.Execute(p, 0, kH, scratch);
      int blue = 0, worstRed = 0;
      for (std::uint32_t px : p.pixels) {
        blue += px == kBlue;
        worstRed = std::max(worstRed, ChannelR(px));
      }
      EXPECT_GT(blue, 600) << turn;
      EXPECT_LE(worstRed, ChannelR(kGround)) << "the atlas' red bled in at a turn of " << turn;
    }
  }
}

// Stamps of a sprite are forgotten with the kept sprites, when its image changes under the same
// address (the renderer's caches cleared).
TEST(DrawListStamps, ForgottenStampsShowTheImageAnew) {
  MipImage sprite;
  sprite.Build(Disc(PackRgba(255, 0, 0, 255)));
  DrawList list;
  Scratch scratch;
  const Paint paint = Paint::Texture(&sprite, {0, 0, 16, 16}, Color::white());
  BoxShape box = BoxShape::Rect({20, 20, 16, 16});
  PixelBuffer red = Ground();
  list.Box(box, paint, {0, 0, kW, kH});
  list.Execute(red, 0, kH, scratch);
  EXPECT_EQ(red.At(30, 24), PackRgba(255, 0, 0, 255));
  sprite.Build(Disc(PackRgba(0, 0, 255, 255)));
  list.Clear();
  list.ForgetSprites();
  PixelBuffer blue = Ground();
  list.Box(box, paint, {0, 0, kW, kH});
  list.Execute(blue, 0, kH, scratch);
  EXPECT_EQ(blue.At(30, 24), PackRgba(0, 0, 255, 255));
}

// A polygon (in one colour, or a ramp) cut by the caller's clip, even on both sides: covered to
// the clip's edge, nothing past it, the ramp running along it, the same picture whole or in tiles.
TEST(DrawListPolygons, CutByItsClipFillsToTheEdge) {
  struct Cut {
    const char* name;
    ClipRect clip;
  };
  const Cut cuts[] = {
      {"right", {0, 0, 40, kH}}, {"left", {20, 0, kW, kH}}, {"both and rows", {17, 9, 41, 30}}};
  // a slanted strip, wider than the picture, fading from opaque gold at the bottom to clear
  const Vector2 strip[] = {{-30, 4.3f}, {90, 8.6f}, {95, 40.2f}, {-25, 36.7f}};
  const Color c0{1, 0.8f, 0.2f, 1}, c1{1, 0.8f, 0.2f, 0};
  for (const bool ramp : {true, false})
    for (const Cut& cut : cuts) {
      SCOPED_TRACE(ramp ? "ramp" : "one colour");
      DrawList list;
      Scratch scratch;
      list.Polygon(strip, 4, c0, cut.clip, ramp ? &c1 : nullptr, {30, 6}, {30, 38});
      PixelBuffer whole = Ground(), tiled = Ground();
      list.Execute(whole, 0, kH, scratch);
      for (int t = 0, n = list.Bin(kW, kH, 8, 16); t < n; ++t) list.ExecuteTile(tiled, t, scratch);
      EXPECT_EQ(tiled.pixels, whole.pixels) << cut.name;
      const ClipRect& k = cut.clip;
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          const bool in = x >= k.x0 && x < k.x1 && y >= k.y0 && y < k.y1;
          if (!in) {
            ASSERT_EQ(whole.At(x, y), kGround) << cut.name << " at " << x << "," << y;
          }
        }
      // well inside the strip at the clip's first and last columns, and the ramp fading upwards
      const int y = 20;
      for (int x : {k.x0, k.x1 - 1}) {
        const std::uint32_t p = whole.At(x, y);
        EXPECT_GT(ChannelR(p), 120) << cut.name << " at column " << x;
      }
      if (ramp) {
        EXPECT_GT(ChannelR(whole.At(k.x0 + 3, 12)), ChannelR(whole.At(k.x0 + 3, 28)) + 40)
            << cut.name;
      }
    }
}

// Trails (a strip of twelve points in a ramp that fades out) come out the same whatever tiles
// draw them: tiles that start inside a trail at every place within the runs of pixels a row is
// drawn in, a picture whose width is not a multiple of four, trails cut by its edges, a trail
// leaning so far that its edges cross several pixels a row.
TEST(DrawListPolygons, RampTrailsTheSameInAnyTiles) {
  constexpr int w = 61, h = 45;
  auto record = [](DrawList& list) {
    const ClipRect all{0, 0, w, h};
    // then eight over the right edge of the bottom row (the last in memory), each a little
    // further right: a run of pixels drawn past the picture's end shows under the sanitizers
    std::vector<Vector2> heads = {{20.3f, 5.2f}, {-2.6f, 12.7f}, {57.9f, 3.1f}, {33.4f, 30.6f}};
    std::vector<float> leans = {0.3f, -0.2f, 0.45f, -1.6f};
    for (int k = 0; k < 8; ++k) {
      heads.push_back({52.6f + 0.93f * static_cast<float>(k), -4 - 0.3f * static_cast<float>(k)});
      leans.push_back(0.1f);
    }
    for (std::size_t i = 0; i < heads.size(); ++i) {
      Vector2 pts[12];
      for (int j = 0; j < 6; ++j) {
        const float t = static_cast<float>(j) / 5;  // 0 newest .. 1 oldest
        const Vector2 c{heads[i].x + leans[i] * 30 * t * t, heads[i].y + 30 * t};
        const float half = 5.5f - 4.5f * t;
        pts[j] = {c.x + half, c.y};
        pts[11 - j] = {c.x - half, c.y};
      }
      const Color c0{0.2f, 0.5f, 1, 0.7f}, c1{0.9f, 0.3f, 0.6f, 0};
      list.Polygon(pts, 12, c0, all, &c1, heads[i], {heads[i].x, heads[i].y + 30});
    }
  };
  auto ground = [] {
    PixelBuffer p;
    p.Resize(w, h);
    p.Fill(kGround);
    return p;
  };
  DrawList list;
  Scratch scratch;
  record(list);
  PixelBuffer whole = ground();
  list.Execute(whole, 0, h, scratch);
  // drawn, and fading along the first trail: opaque-ish at its head, nearly clear at its tail
  auto blue = [&](int x, int y) { return ChannelB(whole.At(x, y)); };
  EXPECT_GT(blue(20, 8), ChannelB(kGround) + 60);
  EXPECT_GT(blue(20, 8), blue(23, 32) + 40);
  const struct {
    int cols, rows;
  } tilings[] = {{1, 7}, {2, 3}, {3, 45}, {5, 1}, {6, 11}, {7, 4}, {9, 2}, {10, 5}, {0, 1}};
  for (const auto& tiling : tilings) {
    DrawList tiledList;
    record(tiledList);
    PixelBuffer tiled = ground();
    for (int t = 0, n = tiledList.Bin(w, h, tiling.rows, tiling.cols); t < n; ++t)
      tiledList.ExecuteTile(tiled, t, scratch);
    EXPECT_EQ(tiled.pixels, whole.pixels) << tiling.cols << " x " << tiling.rows << " tiles";
  }
}

}  // namespace
}  // namespace engine::draw
