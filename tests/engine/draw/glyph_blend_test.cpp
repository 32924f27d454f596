// A glyph's coverage blends its colour source-over, rounded as every other blend rounds: each
// pixel gets s + d (255 - s.a) / 255 with s = colour x coverage / 255, channel by channel, both
// divisions rounded to the nearest. Checked pixel by pixel on masks with every kind of value (clear
// runs, full runs, edges), translucent colours, a varied picture under them, and cuts that leave
// any number of pixels at the ends of a row.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/random.h"
#include "engine/draw/draw_list.h"

namespace engine::draw {
namespace {

int Div(int v) {  // v / 255 rounded to the nearest, for v in 0..255 * 255
  return (v + 127) / 255;
}

std::uint32_t Expected(std::uint32_t d, std::uint32_t colour, int cov) {
  int s[4], out[4];
  for (int k = 0; k < 4; ++k) s[k] = Div(static_cast<int>((colour >> (8 * k)) & 255) * cov);
  for (int k = 0; k < 4; ++k)
    out[k] = s[k] + Div(static_cast<int>((d >> (8 * k)) & 255) * (255 - s[3]));
  return PackRgba(static_cast<std::uint8_t>(out[0]), static_cast<std::uint8_t>(out[1]),
                  static_cast<std::uint8_t>(out[2]), static_cast<std::uint8_t>(out[3]));
}

TEST(GlyphBlend, EveryPixelIsTheRoundedSourceOver) {
  Random::Seed(5);
  GlyphBitmap g;
  g.width = 37;
  g.height = 23;
  for (int i = 0; i < g.width * g.height; ++i) {
    const int pick = static_cast<int>(Random::Range(0.0f, 4.0f));
    const int v = pick == 0 ? 0 : pick == 1 ? 255 : static_cast<int>(Random::Range(0.0f, 256.0f));
    g.alpha.push_back(static_cast<std::uint8_t>(std::min(v, 255)));
  }
  for (int i = 0; i < 40; ++i) g.alpha[static_cast<std::size_t>(i)] = 0;  // a clear run
  const Color colours[] = {
      {1, 1, 1, 1}, {1, 0.85f, 0.2f, 1}, {0.3f, 0.9f, 0.5f, 0.55f}, {0.1f, 0.1f, 0.1f, 0.2f}};
  const ClipRect clips[] = {{0, 0, 80, 60}, {13, 5, 44, 50}, {14, 9, 17, 30}, {11, 0, 12, 60}};
  for (const Color& c : colours)
    for (const ClipRect& clip : clips) {
      PixelBuffer picture;
      picture.Resize(80, 60);
      for (auto& p : picture.pixels) {  // premultiplied pixels of all kinds, some translucent
        const int a = static_cast<int>(Random::Range(0.0f, 256.0f)) | 64;
        const int a8 = std::min(a, 255);
        auto ch = [&] { return static_cast<std::uint8_t>(Random::Range(0.0f, a8 + 0.99f)); };
        p = PackRgba(ch(), ch(), ch(), static_cast<std::uint8_t>(a8));
      }
      const PixelBuffer before = picture;
      DrawList list;
      list.Glyph(g, 9, 40, c, clip);
      Scratch scratch;
      list.Execute(picture, 0, 60, scratch);
      const Premul pc = Premul::Of(c);
      auto q = [](float v) { return static_cast<std::uint8_t>(v * 255.0f + 0.5f); };
      const std::uint32_t colour = PackRgba(q(pc.r), q(pc.g), q(pc.b), q(pc.a));
      int wrong = 0;
      for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x) {
          const int gx = x - 9, gy = 40 - y;
          const bool on = gx >= 0 && gx < g.width && gy >= 0 && gy < g.height && x >= clip.x0 &&
                          x < clip.x1 && y >= clip.y0 && y < clip.y1;
          const int cov = on ? g.alpha[static_cast<std::size_t>(gy * g.width + gx)] : 0;
          const std::uint32_t want =
              cov == 0 ? before.At(x, y) : Expected(before.At(x, y), colour, cov);
          wrong += picture.At(x, y) != want;
        }
      EXPECT_EQ(wrong, 0) << "colour " << c.r << "," << c.g << "," << c.b << "," << c.a << " clip "
                          << clip.x0 << ".." << clip.x1;
    }
}

// An outline is the glyph's mask drawn at the eight offsets (-ax..ax, -ay..ay) round its place
// in one colour: a pixel keeps (1 - a c1)...(1 - a c8) of what it had, the colour (opaque) taking
// the rest. Checked pixel by pixel against that sum, for offsets of one and two pixels, opaque and
// translucent, cut by clips, the first time an outline is drawn and the times after (its coverage
// is worked out once).
TEST(GlyphBlend, AnOutlineIsTheEightCopiesOfItsGlyph) {
  Random::Seed(9);
  GlyphBitmap g;
  g.width = 9;
  g.height = 11;
  for (int i = 0; i < g.width * g.height; ++i)
    g.alpha.push_back(static_cast<std::uint8_t>(i % 5 == 0 ? 0 : Random::Range(0.0f, 255.99f)));
  static constexpr int kDirs[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                      {1, 0},   {-1, 1}, {0, 1},  {1, 1}};
  struct Case {
    int ax, ay;
    Color colour;
    ClipRect clip;
  };
  const Case cases[] = {{1, 1, {0.1f, 0.05f, 0, 1}, {0, 0, 40, 40}},
                        {2, 1, {0.1f, 0.05f, 0, 1}, {0, 0, 40, 40}},
                        {1, 2, {0.9f, 0.2f, 0.3f, 0.6f}, {12, 0, 18, 40}},
                        {2, 2, {0, 0, 0, 0.8f}, {0, 14, 40, 19}}};
  DrawList list;  // kept from case to case and frame to frame, as a renderer keeps its list
  for (const Case& k : cases)
    for (int frame = 0; frame < 2; ++frame) {
      PixelBuffer picture;
      picture.Resize(40, 40);
      for (auto& p : picture.pixels) p = PackRgba(200, 180, 40, 255);
      const PixelBuffer before = picture;
      const int left = 14, top = 25;
      list.Clear();
      list.GlyphOutline(g, left, top, k.ax, k.ay, k.colour, k.clip);
      Scratch scratch;
      list.Execute(picture, 0, 40, scratch);
      const Premul pc = Premul::Of(k.colour);
      auto q = [](float v) { return static_cast<std::uint8_t>(std::min(v, 1.0f) * 255.0f + 0.5f); };
      const std::uint32_t opaque = PackRgba(q(pc.r / pc.a), q(pc.g / pc.a), q(pc.b / pc.a), 255);
      const float perLevel = pc.a / 255.0f;
      int wrong = 0;
      for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
          float kept = 1;
          for (const auto& d : kDirs) {
            const int gx = x - (left + d[0] * k.ax), gy = (top + d[1] * k.ay) - y;
            if (gx >= 0 && gx < g.width && gy >= 0 && gy < g.height)
              kept *= 1.0f - perLevel * static_cast<float>(g.alpha[gy * g.width + gx]);
          }
          const bool in = x >= k.clip.x0 && x < k.clip.x1 && y >= k.clip.y0 && y < k.clip.y1;
          const int cov =
              in ? static_cast<int>(std::min(std::max(1.0f - kept, 0.0f) * 255.0f + 0.5f, 255.0f))
                 : 0;
          const std::uint32_t want =
              cov == 0 ? before.At(x, y) : Expected(before.At(x, y), opaque, cov);
          wrong += picture.At(x, y) != want;
        }
      EXPECT_EQ(wrong, 0) << "offsets " << k.ax << "," << k.ay << " alpha " << k.colour.a
                          << " frame " << frame;
    }
}

}  // namespace
}  // namespace engine::draw
