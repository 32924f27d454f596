#pragma once
// DrawAssets: what the software renderer asks of the platform — image files decoded to RGBA and
// glyphs rasterised from the system fonts. The renderer caches every answer (images by file,
// glyphs by code point and pixel size), so a backend is asked once per thing.
//
// The SDL backend (engine/render/sdl) answers with SDL2_image and SDL2_ttf; tests give a small
// fake. With no assets at all the renderer still draws shapes and plain colours.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/draw/pixel_buffer.h"

namespace engine {

// One glyph as a coverage mask. Placed with its top-left pixel at (pen + left, baseline + top)
// in screen pixels (y up, so rows of `alpha` run downwards from there).
struct GlyphBitmap {
  int width = 0, height = 0;
  int left = 0;                     // pixels right of the pen position
  int top = 0;                      // pixels above the baseline
  int advance = 0;                  // pen step to the next glyph
  std::vector<std::uint8_t> alpha;  // width * height coverage, top row first
};

struct FontMetrics {
  int ascent = 0;    // pixels above the baseline
  int descent = 0;   // pixels below the baseline (positive)
  int lineSkip = 0;  // baseline-to-baseline distance
};

class DrawAssets {
 public:
  virtual ~DrawAssets() = default;
  // Decodes the image file into `out`; false (and logged by the backend) when it cannot.
  virtual bool LoadImage(const std::string& file, RgbaImage& out) = 0;
  // Rasterises `codepoint` at `pixelSize`. False when no font has the glyph: the renderer then
  // leaves a blank of half the size, so a missing glyph never stops a text.
  virtual bool RasterizeGlyph(char32_t codepoint, int pixelSize, GlyphBitmap& out) = 0;
  // The same from the bold face; a backend without one answers with the regular glyph.
  virtual bool RasterizeBoldGlyph(char32_t codepoint, int pixelSize, GlyphBitmap& out) {
    return RasterizeGlyph(codepoint, pixelSize, out);
  }
  virtual FontMetrics Metrics(int pixelSize) = 0;
};

}  // namespace engine
