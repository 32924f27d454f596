#include "engine/render/sdl/sdl_draw_assets.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstring>
#include <filesystem>
#include <unordered_map>

#include "engine/core/debug.h"

namespace engine {

struct SdlDrawAssets::Impl {
  std::vector<std::string> files;  // fonts that exist, in fallback order
  std::string boldFile;            // the bold face, "" when missing
  // One opened font per file, set to the pixel size asked for as it is used (a font opened per
  // size read its file again, half a millisecond, each time a label grew to a size not drawn
  // before, and kept a file open for each). The bold list starts with the bold face, then the
  // regular files set to SDL_ttf's own bold. nullptr where opening failed (not retried).
  struct Face {
    TTF_Font* font = nullptr;
    int px = 0;  // the size it is set to
  };
  std::vector<Face> regular, bold;
  bool opened = false;
  bool ttf = false, img = false;

  TTF_Font* Open(const std::string& f, bool synthBold) {
    TTF_Font* font = ttf ? TTF_OpenFont(f.c_str(), kFirstSize) : nullptr;
    if (!font && ttf) Debug::LogError("Fonts: cannot open " + f + ": " + TTF_GetError());
    if (font && synthBold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    return font;
  }
  static constexpr int kFirstSize = 16;

  std::vector<Face>& Faces(bool wantBold) {
    if (!opened) {
      opened = true;
      for (const auto& f : files) regular.push_back({Open(f, false), kFirstSize});
      if (!boldFile.empty()) bold.push_back({Open(boldFile, false), kFirstSize});
      for (const auto& f : files) bold.push_back({Open(f, true), kFirstSize});
    }
    return wantBold ? bold : regular;
  }

  // The face's font at `px`, or nullptr when it cannot be set to that size.
  static TTF_Font* At(Face& face, int px) {
    if (!face.font) return nullptr;
    if (face.px != px) {
      if (TTF_SetFontSize(face.font, px) != 0) return nullptr;
      face.px = px;
    }
    return face.font;
  }
};

std::vector<std::string> SdlDrawAssets::DefaultFontFiles() {
  return {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
          "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"};
}

SdlDrawAssets::SdlDrawAssets(std::vector<std::string> fontFiles) : impl_(std::make_unique<Impl>()) {
  if (fontFiles.empty()) fontFiles = DefaultFontFiles();
  std::error_code ec;
  for (auto& f : fontFiles) {
    if (std::filesystem::is_regular_file(f, ec)) {
      impl_->files.push_back(std::move(f));
    } else {
      Debug::LogWarning("Fonts: " + f + " is missing; its glyphs are left blank");
    }
  }
  if (const char* bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
      std::filesystem::is_regular_file(bold, ec))
    impl_->boldFile = bold;
  impl_->ttf = TTF_WasInit() > 0 || TTF_Init() == 0;
  if (!impl_->ttf) Debug::LogError(std::string("Fonts: SDL_ttf did not start: ") + TTF_GetError());
  impl_->img = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
  if (!impl_->img)
    Debug::LogError(std::string("Images: SDL_image did not start: ") + IMG_GetError());
}

SdlDrawAssets::~SdlDrawAssets() {
  for (auto* list : {&impl_->regular, &impl_->bold})
    for (Impl::Face& f : *list)
      if (f.font) TTF_CloseFont(f.font);
  // TTF_Init and IMG_Init are counted per process; leave them up for another assets object.
}

const std::vector<std::string>& SdlDrawAssets::fontFiles() const {
  return impl_->files;
}

bool SdlDrawAssets::LoadImage(const std::string& file, RgbaImage& out) {
  SDL_Surface* s = IMG_Load(file.c_str());
  if (!s) {
    Debug::LogError("Images: cannot read " + file + ": " + IMG_GetError());
    return false;
  }
  // ABGR8888 keeps the bytes R, G, B, A in memory on a little-endian machine, as PixelBuffer does
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!rgba) {
    Debug::LogError("Images: cannot convert " + file + ": " + SDL_GetError());
    return false;
  }
  out.width = rgba->w;
  out.height = rgba->h;
  out.pixels.resize(static_cast<std::size_t>(rgba->w) * rgba->h);
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(
        out.pixels.data() + static_cast<std::size_t>(y) * rgba->w,
        static_cast<const unsigned char*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
        static_cast<std::size_t>(rgba->w) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return true;
}

bool SdlDrawAssets::RasterizeGlyph(char32_t cp, int px, GlyphBitmap& out) {
  return Rasterize(cp, px, false, out);
}

bool SdlDrawAssets::RasterizeBoldGlyph(char32_t cp, int px, GlyphBitmap& out) {
  return Rasterize(cp, px, true, out);
}

bool SdlDrawAssets::Rasterize(char32_t cp, int px, bool bold, GlyphBitmap& out) {
  if (px <= 0) return false;
  TTF_Font* font = nullptr;
  for (Impl::Face& f : impl_->Faces(bold))
    if (f.font && TTF_GlyphIsProvided32(f.font, static_cast<Uint32>(cp))) {
      font = Impl::At(f, px);
      break;
    }
  if (!font) return false;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (TTF_GlyphMetrics32(font, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &advance) != 0)
    return false;
  out = {};
  out.advance = advance;
  SDL_Surface* s =
      TTF_RenderGlyph32_Blended(font, static_cast<Uint32>(cp), SDL_Color{255, 255, 255, 255});
  if (!s) return true;  // a blank glyph (space): the advance is all there is
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  if (!argb) return true;
  // The rendered cell is one line high with the baseline `ascent` rows below its top and the
  // pen at its left edge.
  out.width = argb->w;
  out.height = argb->h;
  out.left = 0;
  out.top = TTF_FontAscent(font);
  out.alpha.resize(static_cast<std::size_t>(argb->w) * argb->h);
  SDL_LockSurface(argb);
  for (int y = 0; y < argb->h; ++y) {
    const auto* row =
        reinterpret_cast<const Uint32*>(static_cast<const unsigned char*>(argb->pixels) +
                                        static_cast<std::size_t>(y) * argb->pitch);
    for (int x = 0; x < argb->w; ++x)
      out.alpha[static_cast<std::size_t>(y) * argb->w + x] =
          static_cast<std::uint8_t>(row[x] >> 24);
  }
  SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
  return true;
}

FontMetrics SdlDrawAssets::Metrics(int px) {
  FontMetrics m;
  if (px <= 0) return m;
  for (Impl::Face& f : impl_->Faces(false))
    if (TTF_Font* font = Impl::At(f, px)) {
      m.ascent = TTF_FontAscent(font);
      m.descent = -TTF_FontDescent(font);
      m.lineSkip = TTF_FontLineSkip(font);
      break;
    }
  return m;
}

}  // namespace engine
