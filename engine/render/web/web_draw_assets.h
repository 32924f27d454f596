#pragma once
// WebDrawAssets: the renderer's fonts and image files in the web build, where neither SDL_ttf nor
// SDL_image exists. Glyphs come from TrueType files through stb_truetype, images from PNG files
// through stb_image; both read the files the page packs into its file system.
//
// A glyph is sized as the SDL backend sizes it (the pixel size is the font's em), so texts lay out
// the same in the window and in the page. A glyph no font has is reported missing and the
// renderer leaves a blank.
//
//   engine::WebDrawAssets assets({"/fonts/DejaVuSans.ttf"});
//   engine::FrameRenderer renderer(&assets);

#include <memory>
#include <string>
#include <vector>

#include "engine/draw/draw_assets.h"

namespace engine {

class WebDrawAssets final : public DrawAssets {
 public:
  // `fontFiles`: the fonts to try in order for each glyph. A file that cannot be read or is not
  // a font is logged and skipped.
  explicit WebDrawAssets(std::vector<std::string> fontFiles);
  ~WebDrawAssets() override;
  WebDrawAssets(const WebDrawAssets&) = delete;
  WebDrawAssets& operator=(const WebDrawAssets&) = delete;

  bool LoadImage(const std::string& file, RgbaImage& out) override;
  bool RasterizeGlyph(char32_t codepoint, int pixelSize, GlyphBitmap& out) override;
  FontMetrics Metrics(int pixelSize) override;

  // How many of the fonts were loaded.
  int fontCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
