/*
 * Reads fonts and PNG images through the stb libraries for the renderer. The constructor loads the
 * fonts in order, and that order decides which one supplies a glyph. Rasterizing and metrics share
 * one em-based scale, so glyph sizes and line heights agree. Image loading uses no font state.
 */
#include "engine/render/web/web_draw_assets.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/core/debug.h"
#include "engine/render/web/stb.h"

namespace engine {

struct WebDrawAssets::Impl {
  struct Font {
    std::vector<unsigned char> data;  // stb_truetype reads the file in place: kept for the life
    stbtt_fontinfo info{};
  };
  std::vector<std::unique_ptr<Font>> fonts;  // in fallback order

  // The font's em at `px` pixels, as SDL_ttf sizes a font at 72 dpi.
  static float Scale(const Font& f, int px) {
    // Scales by the em, not by ascent to descent: at 2048 units per em, 16 px gives 1/128 pixel
    // per unit.
    return stbtt_ScaleForMappingEmToPixels(&f.info, static_cast<float>(px));
  }
};

WebDrawAssets::WebDrawAssets(std::vector<std::string> fontFiles) : impl_(std::make_unique<Impl>()) {
  for (const auto& file : fontFiles) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      Debug::LogWarning("Fonts: " + file + " is missing; its glyphs are left blank");
      continue;
    }
    auto font = std::make_unique<Impl::Font>();
    font->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    int offset = stbtt_GetFontOffsetForIndex(font->data.data(), 0);
    // The info keeps pointers into data, so data must be filled before this call and not resized
    // afterwards.
    if (offset < 0 || !stbtt_InitFont(&font->info, font->data.data(), offset)) {
      Debug::LogError("Fonts: cannot open " + file + ": not a TrueType font");
      continue;
    }
    impl_->fonts.push_back(std::move(font));
  }
}

// Defined here because unique_ptr needs the complete Impl to delete it.
WebDrawAssets::~WebDrawAssets() = default;

int WebDrawAssets::fontCount() const {
  return static_cast<int>(impl_->fonts.size());
}

bool WebDrawAssets::LoadImage(const std::string& file, RgbaImage& out) {
  int w = 0, h = 0, channels = 0;
  // Asks for four channels whatever the file holds; `channels` only receives the file's own count.
  unsigned char* data = stbi_load(file.c_str(), &w, &h, &channels, 4);
  if (!data) {
    Debug::LogError("Images: cannot read " + file + ": " + stbi_failure_reason());
    return false;
  }
  out.width = w;
  out.height = h;
  out.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  // the bytes R, G, B, A of each pixel, as PixelBuffer keeps them
  std::memcpy(out.pixels.data(), data, out.pixels.size() * 4);
  stbi_image_free(data);
  return true;
}

bool WebDrawAssets::RasterizeGlyph(char32_t cp, int px, GlyphBitmap& out) {
  if (px <= 0) return false;
  const Impl::Font* font = nullptr;
  int glyph = 0;
  for (const auto& f : impl_->fonts) {
    glyph = stbtt_FindGlyphIndex(&f->info, static_cast<int>(cp));
    // Index 0 means the font lacks the character, so the next font is tried.
    if (glyph != 0) {
      font = f.get();
      break;
    }
  }
  if (!font) return false;
  const float scale = Impl::Scale(*font, px);
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&font->info, glyph, &advance, &bearing);
  // Cleared only once a font is found: a false return leaves `out` untouched, and a reused bitmap
  // keeps no old pixels.
  out = {};
  out.advance = static_cast<int>(std::lround(advance * scale));
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(&font->info, glyph, scale, scale, &x0, &y0, &x1, &y1);
  if (x1 <= x0 || y1 <= y0) return true;  // a blank glyph (space): the advance is all there is
  // stb's box runs downwards from the baseline; the renderer's `top` counts upwards
  out.width = x1 - x0;
  out.height = y1 - y0;
  out.left = x0;
  // A box starting at y0 = -12 gives a top of 12.
  out.top = -y0;
  out.alpha.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  stbtt_MakeGlyphBitmap(&font->info, out.alpha.data(), out.width, out.height, out.width, scale,
                        scale, glyph);
  return true;
}

FontMetrics WebDrawAssets::Metrics(int px) {
  FontMetrics m;
  if (impl_->fonts.empty() || px <= 0) return m;
  // Only the first font sets the line height, so fallback glyphs do not change it.
  const Impl::Font& f = *impl_->fonts.front();
  const float scale = Impl::Scale(f, px);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&f.info, &ascent, &descent, &gap);
  m.ascent = static_cast<int>(std::lround(ascent * scale));
  m.descent = static_cast<int>(std::lround(-descent * scale));
  // Rounded from the whole sum, so it can differ from ascent plus descent: at 1/128, 1856 and -448
  // with no gap round to 15 and 4, but the skip is 18.
  m.lineSkip = static_cast<int>(std::lround((ascent - descent + gap) * scale));
  return m;
}

}  // namespace engine
