#pragma once
// SdlDrawAssets: the renderer's fonts and image files through SDL2_ttf and SDL2_image. Needs no
// display (neither library opens the video system), so the headless screenshot uses it too.
//
// Texts use DejaVu Sans; a glyph it lacks (the Chinese texts) comes from WenQuanYi Micro Hei.
// A glyph neither font has is reported missing and the renderer leaves a blank.
//
//   engine::SdlDrawAssets assets;              // finds the system fonts
//   engine::FrameRenderer renderer(&assets);

#include <memory>
#include <string>
#include <vector>

#include "engine/draw/draw_assets.h"

namespace engine {

class SdlDrawAssets final : public DrawAssets {
 public:
  // `fontFiles`: the fonts to try in order for each glyph; empty: DefaultFontFiles().
  explicit SdlDrawAssets(std::vector<std::string> fontFiles = {});
  ~SdlDrawAssets() override;
  SdlDrawAssets(const SdlDrawAssets&) = delete;
  SdlDrawAssets& operator=(const SdlDrawAssets&) = delete;

  bool LoadImage(const std::string& file, RgbaImage& out) override;
  bool RasterizeGlyph(char32_t codepoint, int pixelSize, GlyphBitmap& out) override;
  // DejaVu Sans Bold; glyphs it lacks from the other fonts made bold by SDL_ttf.
  bool RasterizeBoldGlyph(char32_t codepoint, int pixelSize, GlyphBitmap& out) override;
  FontMetrics Metrics(int pixelSize) override;

  // The font files found on this machine (at least one: text can be drawn).
  const std::vector<std::string>& fontFiles() const;
  // DejaVu Sans, then WenQuanYi Micro Hei, at their Debian paths.
  static std::vector<std::string> DefaultFontFiles();

 private:
  bool Rasterize(char32_t codepoint, int pixelSize, bool bold, GlyphBitmap& out);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
