// A glyph's coverage blends its colour source-over, rounded as every other blend rounds: each
// pixel gets s + d (255 - s.a) / 255 with s = colour x coverage / 255, channel by channel, both
// divisions rounded to the nearest. Checked pixel by pixel on masks with every kind of value (clear
// runs, full runs, edges), translucent colours, a varied picture under them, and cuts that leave
// any number of pixels at the ends of a row.

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace engine::draw
