// The software frame renderer.
//
// Sections:
//   Projection   world -> screen for one camera (the Camera's own formulas, hoisted per frame)
//   Caches       images by file, glyphs by code point and size, font metrics by size
//   Primitives   solid polygons, textured and filled quads, glyph runs
//   World        gathering renderers, shapes, sprites, trails, particles, world texts
//   Canvases     the interface trees: images and texts
//   Frame        the order of one frame
#include "engine/draw/frame_renderer.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/anim/particle_system.h"
#include "engine/anim/trail_renderer.h"
#include "engine/draw/raster.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/screen.h"
#include "engine/render/sprite.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

using draw::ClipRect;

// ============================================================================================
// Projection
// ============================================================================================

// World to screen for one camera, with the camera's transform read once. Matches
// Camera::WorldToScreenPoint; an overlay canvas uses the identity (its world units are pixels).
struct Projector {
  bool identity = true;
  bool ortho = false;
  Vector3 position{};
  Quaternion inverse{};
  Vector2 half{1, 1};
  Rect pixels{};
  float nearClip = 0, farClip = 0;

  static Projector For(const Camera& cam) {
    Projector p;
    p.identity = false;
    p.ortho = cam.orthographic();
    const Transform& t = cam.transform();
    p.position = t.position();
    p.inverse = t.rotation().Inverse();
    p.pixels = cam.pixelRect();
    const float aspect = p.pixels.height > 0 ? p.pixels.width / p.pixels.height : 1.0f;
    const float hy =
        p.ortho ? cam.orthographicSize() : std::tan(cam.fieldOfView() * 0.5f * math::kDeg2Rad);
    p.half = {hy * aspect, hy};
    p.nearClip = cam.nearClipPlane();
    p.farClip = cam.farClipPlane();
    return p;
  }

  Vector3 operator()(Vector3 world) const {
    if (identity) return world;
    return FromLocal(inverse * (world - position));
  }
  // A point already in the camera's frame (x right, y up, z forward).
  Vector3 FromLocal(Vector3 local) const {
    if (identity) return local;
    float sx = half.x, sy = half.y;
    if (!ortho) {
      // the camera's own guard against a point on its plane
      const float z = std::fabs(local.z) < 1e-6f ? (local.z < 0 ? -1e-6f : 1e-6f) : local.z;
      sx *= z;
      sy *= z;
    }
    return {pixels.x + (0.5f + 0.5f * local.x / sx) * pixels.width,
            pixels.y + (0.5f + 0.5f * local.y / sy) * pixels.height, local.z};
  }
  // Into the camera's frame: a point, and a direction (no translation).
  Vector3 ToLocal(Vector3 world) const { return identity ? world : inverse * (world - position); }
  Vector3 ToLocalDirection(Vector3 d) const { return identity ? d : inverse * d; }
  // True when a point at camera depth z is drawn.
  bool Visible(float z) const { return identity || (z >= nearClip && z <= farClip); }
};

ClipRect ClipOf(const Rect& r, int w, int h) {
  ClipRect c;
  c.x0 = std::max(0, static_cast<int>(std::floor(r.x + 0.5f)));
  c.y0 = std::max(0, static_cast<int>(std::floor(r.y + 0.5f)));
  c.x1 = std::min(w, static_cast<int>(std::floor(r.x + r.width + 0.5f)));
  c.y1 = std::min(h, static_cast<int>(std::floor(r.y + r.height + 0.5f)));
  return c;
}

Color Multiply(Color a, Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

int To255(float v) {
  return static_cast<int>(math::Clamp01(v) * 255.0f + 0.5f);
}

// Decodes one UTF-8 sequence at s[i], advancing i; malformed bytes read as U+FFFD.
char32_t NextCodepoint(const std::string& s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i++]);
  if (b0 < 0x80) return b0;
  int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  char32_t cp = b0 & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = cp << 6 | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#RRGGBB", "#RRGGBBAA" or a few colour names, as the markup writes them.
bool ParseMarkupColor(std::string_view v, Color& out) {
  if (!v.empty() && (v.front() == '"' || v.front() == '\'')) v = v.substr(1);
  if (!v.empty() && (v.back() == '"' || v.back() == '\'')) v.remove_suffix(1);
  if (!v.empty() && v[0] == '#' && (v.size() == 7 || v.size() == 9)) {
    int ch[4] = {0, 0, 0, 255};
    for (std::size_t k = 0; k + 1 < v.size(); k += 2) {
      int hi = HexDigit(v[k + 1]), lo = HexDigit(v[k + 2]);
      if (hi < 0 || lo < 0) return false;
      ch[k / 2] = hi * 16 + lo;
    }
    out = {ch[0] / 255.0f, ch[1] / 255.0f, ch[2] / 255.0f, ch[3] / 255.0f};
    return true;
  }
  struct Named {
    std::string_view name;
    Color color;
  };
  static constexpr Named kNames[] = {
      {"white", {1, 1, 1, 1}},      {"black", {0, 0, 0, 1}},
      {"red", {1, 0, 0, 1}},        {"green", {0, 0.5f, 0, 1}},
      {"blue", {0, 0, 1, 1}},       {"yellow", {1, 0.92f, 0.016f, 1}},
      {"orange", {1, 0.65f, 0, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}},
      {"lime", {0, 1, 0, 1}},
  };
  for (const auto& n : kNames)
    if (n.name == v) {
      out = n.color;
      return true;
    }
  return false;
}

// ============================================================================================
// Caches
// ============================================================================================

struct CachedGlyph {
  GlyphBitmap bitmap;
  bool present = false;
};

}  // namespace

struct FrameRenderer::Impl {
  DrawAssets* assets;
  DrawStats stats;
  std::size_t totalGlyphs = 0;

  std::unordered_map<std::string, RgbaImage> images;  // empty image: the file failed once
  std::unordered_map<std::uint64_t, CachedGlyph> glyphs;
  std::unordered_map<int, FontMetrics> metrics;

  PixelBuffer* out = nullptr;
  std::vector<float> xs;      // polygon scanline scratch
  std::vector<Vector2> poly;  // a shape's screen outline
  struct Item {
    Component* component;
    int kind;
    int layer;
    int order;
    std::uint32_t seq;
    float depth;
  };
  enum Kind { kMesh, kSprite, kTrail, kParticles, kWorldText };
  std::vector<Item> world;   // renderers of this frame, scene order
  std::vector<Item> sorted;  // one camera's share
  struct CanvasEntry {
    Canvas* canvas;
    std::uint32_t seq;
  };
  std::vector<CanvasEntry> canvases;
  struct Ch {
    char32_t cp;
    Color color;
    const CachedGlyph* glyph;
    int advance;
  };
  std::vector<Ch> chars;
  struct Line {
    int begin, end, width;
  };
  std::vector<Line> lines;

  explicit Impl(DrawAssets* a) : assets(a) {
    xs.reserve(64);
    poly.reserve(128);
    world.reserve(512);
    sorted.reserve(512);
    canvases.reserve(32);
    chars.reserve(256);
    lines.reserve(32);
  }

  const RgbaImage* ImageOf(const Sprite& s) {
    if (!s.texture || s.texture->file.empty() || !assets) return nullptr;
    auto it = images.find(s.texture->file);
    if (it == images.end()) {
      RgbaImage img;
      if (!assets->LoadImage(s.texture->file, img)) img = {};
      it = images.emplace(s.texture->file, std::move(img)).first;
    }
    return it->second.pixels.empty() ? nullptr : &it->second;
  }

  const FontMetrics& Metrics(int px) {
    auto it = metrics.find(px);
    if (it != metrics.end()) return it->second;
    FontMetrics m;
    if (assets) m = assets->Metrics(px);
    if (m.lineSkip <= 0) {  // no fonts: proportions of DejaVu Sans
      m.ascent = static_cast<int>(std::lround(px * 0.93f));
      m.descent = static_cast<int>(std::lround(px * 0.24f));
      m.lineSkip = m.ascent + m.descent;
    }
    return metrics.emplace(px, m).first->second;
  }

  // Backends hand over whole line-high cells; keeping only the rows and columns with ink halves
  // the pixels a text touches.
  static void Trim(GlyphBitmap& g) {
    int x0 = g.width, x1 = -1, y0 = g.height, y1 = -1;
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x)
        if (g.alpha[static_cast<std::size_t>(y) * g.width + x]) {
          x0 = std::min(x0, x);
          x1 = std::max(x1, x);
          y0 = std::min(y0, y);
          y1 = std::max(y1, y);
        }
    if (x1 < 0) {  // no ink (a space)
      g.width = g.height = 0;
      g.alpha.clear();
      return;
    }
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    if (w == g.width && h == g.height) return;
    std::vector<std::uint8_t> a(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        a[static_cast<std::size_t>(y) * w + x] =
            g.alpha[static_cast<std::size_t>(y + y0) * g.width + x + x0];
    g.left += x0;
    g.top -= y0;
    g.width = w;
    g.height = h;
    g.alpha = std::move(a);
  }

  const CachedGlyph& Glyph(char32_t cp, int px) {
    const std::uint64_t key = static_cast<std::uint64_t>(px) << 32 | cp;
    auto it = glyphs.find(key);
    if (it != glyphs.end()) return it->second;
    CachedGlyph g;
    if (assets) {
      ++stats.glyphsRasterized;
      ++totalGlyphs;
      g.present = assets->RasterizeGlyph(cp, px, g.bitmap);
      if (g.present &&
          g.bitmap.alpha.size() != static_cast<std::size_t>(g.bitmap.width) * g.bitmap.height) {
        g.present = false;  // a backend bug must not read past the mask
      }
    }
    if (g.present) Trim(g.bitmap);
    if (!g.present) {
      g.bitmap = {};
      g.bitmap.advance = cp == '\n' ? 0 : std::max(1, px / 2);
    }
    return glyphs.emplace(key, std::move(g)).first->second;
  }

  // ==========================================================================================
  // Primitives
  // ==========================================================================================

  void FillSolid(const Vector2* pts, int n, const ClipRect& clip, Color c) {
    const int a = To255(c.a);
    if (a == 0) return;
    const int r = To255(c.r), g = To255(c.g), b = To255(c.b);
    const std::uint32_t opaque = PackRgba(r, g, b, 255);
    draw::FillPolygon(pts, n, clip, xs, [&](int y, int x0, int x1) {
      std::uint32_t* row = out->Row(y);
      if (a == 255) {
        std::fill(row + x0, row + x1, opaque);
      } else {
        draw::BlendSpan(row + x0, x1 - x0, r, g, b, a);
      }
    });
  }

  // Which part of a filled image shows, by the point (u, v) of its rectangle (0..1 each).
  struct FillSpec {
    bool active = false;
    FillMethod method = FillMethod::Horizontal;
    int origin = 0;
    bool clockwise = true;
    float amount = 1;

    bool Shows(float u, float v) const {
      if (!active) return true;
      if (amount >= 1) return true;
      if (amount <= 0) return false;
      switch (method) {
        case FillMethod::Horizontal:
          return origin == 1 ? u >= 1 - amount : u <= amount;
        case FillMethod::Vertical:
          return origin == 1 ? v >= 1 - amount : v <= amount;
        default:
          break;
      }
      // Radial fills: a centre, the direction the sweep starts from (clockwise), and its span.
      float cx = 0.5f, cy = 0.5f, start = -90, span = 360;
      const int o = origin & 3;
      if (method == FillMethod::Radial360) {
        static constexpr float kStart[4] = {-90, 0, 90, 180};  // bottom, right, top, left
        start = kStart[o];
      } else if (method == FillMethod::Radial180) {
        static constexpr float kCx[4] = {0.5f, 1, 0.5f, 0}, kCy[4] = {0, 0.5f, 1, 0.5f};
        static constexpr float kStart[4] = {180, 90, 0, -90};
        cx = kCx[o];
        cy = kCy[o];
        start = kStart[o];
        span = 180;
      } else {  // Radial90 from a corner: bottom-left, top-left, top-right, bottom-right
        static constexpr float kCx[4] = {0, 0, 1, 1}, kCy[4] = {0, 1, 1, 0};
        static constexpr float kStart[4] = {90, 0, -90, 180};
        cx = kCx[o];
        cy = kCy[o];
        start = kStart[o];
        span = 90;
      }
      // Counter-clockwise sweeps start from the other end of the span.
      const float theta = std::atan2(v - cy, u - cx) * math::kRad2Deg;
      float delta = clockwise ? start - theta : theta - (start - span);
      delta = std::fmod(delta, 360.0f);
      if (delta < 0) delta += 360;
      return delta <= amount * span;
    }
  };

  // A quad given by its screen corners bottom-left, top-left, top-right, bottom-right, showing
  // `src` (pixels of `img`, origin top-left) tinted, or the tint alone without an image.
  void DrawQuad(const Vector3 c[4], const ClipRect& clip, Color tint, const RgbaImage* img,
                Rect src, bool flipX, bool flipY, const FillSpec& fill) {
    const int ta = To255(tint.a);
    if (ta == 0) return;
    Vector2 pts[4] = {Vector2(c[0]), Vector2(c[1]), Vector2(c[2]), Vector2(c[3])};
    if (!img && !fill.active) {
      FillSolid(pts, 4, clip, tint);
      return;
    }
    // Inverse of the affine map from (u, v) to the screen through corners 0, 3 (u) and 1 (v).
    const Vector2 o = pts[0], e1 = pts[3] - pts[0], e2 = pts[1] - pts[0];
    const float det = e1.x * e2.y - e1.y * e2.x;
    if (std::fabs(det) < 1e-6f) return;
    const float inv = 1.0f / det;
    const float dudx = e2.y * inv, dvdx = -e1.y * inv;
    const int tr = To255(tint.r), tg = To255(tint.g), tb = To255(tint.b);
    draw::FillPolygon(pts, 4, clip, xs, [&](int y, int x0, int x1) {
      std::uint32_t* row = out->Row(y);
      const float dx = static_cast<float>(x0) + 0.5f - o.x, dy = static_cast<float>(y) + 0.5f - o.y;
      float u = (dx * e2.y - dy * e2.x) * inv;
      float v = (e1.x * dy - e1.y * dx) * inv;
      for (int x = x0; x < x1; ++x, u += dudx, v += dvdx) {
        const float cu = math::Clamp01(u), cv = math::Clamp01(v);
        if (!fill.Shows(cu, cv)) continue;
        if (!img) {
          row[x] = draw::Blend(row[x], tr, tg, tb, ta);
          continue;
        }
        const float su = flipX ? 1 - cu : cu, sv = flipY ? 1 - cv : cv;
        const int tx = static_cast<int>(src.x + su * src.width - (su >= 1 ? 0.5f : 0.0f));
        const int ty = static_cast<int>(src.y + (1 - sv) * src.height - (sv <= 0 ? 0.5f : 0.0f));
        const std::uint32_t t = img->Texel(tx, ty);
        const int a = (ChannelA(t) * ta + 127) / 255;
        if (a == 0) continue;
        row[x] = draw::Blend(row[x], (ChannelR(t) * tr + 127) / 255, (ChannelG(t) * tg + 127) / 255,
                             (ChannelB(t) * tb + 127) / 255, a);
      }
    });
  }

  void DrawGlyph(const GlyphBitmap& g, int penX, int baseline, const ClipRect& clip, int r, int gr,
                 int b, int a) {
    const int left = penX + g.left, top = baseline + g.top;  // top row's screen y
    for (int j = 0; j < g.height; ++j) {
      const int y = top - j;
      if (y < clip.y0 || y >= clip.y1) continue;
      std::uint32_t* row = out->Row(y);
      const std::uint8_t* mask = g.alpha.data() + static_cast<std::size_t>(j) * g.width;
      const int i0 = std::max(0, clip.x0 - left), i1 = std::min(g.width, clip.x1 - left);
      for (int i = i0; i < i1; ++i) {
        const int cov = mask[i];
        if (cov == 0) continue;
        row[left + i] = draw::Blend(row[left + i], r, gr, b, (cov * a + 127) / 255);
      }
    }
  }

  // Lays out and draws a text in the screen rectangle `box` at `px` pixels a em.
  void DrawText(const std::string& text, bool markup, Rect box, int px, Color color,
                TextAnchor anchor, bool wrap, bool truncate, float lineSpacing,
                const ClipRect& clip) {
    if (text.empty() || px <= 0 || clip.Empty()) return;
    ++stats.texts;
    const FontMetrics& m = Metrics(px);
    // --- characters with their colours (markup tags removed) ---
    chars.clear();
    Color stack[8];
    int depth = 0;
    Color cur = color;
    for (std::size_t i = 0; i < text.size();) {
      if (markup && text[i] == '<') {
        const std::size_t close = text.find('>', i);
        if (close != std::string::npos && close - i < 40) {
          std::string_view tag(text.data() + i + 1, close - i - 1);
          bool known = true;
          Color c;
          if (tag.rfind("color=", 0) == 0 && ParseMarkupColor(tag.substr(6), c)) {
            if (depth < 8) stack[depth++] = cur;
            cur = {c.r, c.g, c.b, c.a * color.a};
          } else if (tag == "/color") {
            if (depth > 0) cur = stack[--depth];
          } else if (!(tag == "b" || tag == "/b" || tag == "i" || tag == "/i" ||
                       tag.rfind("size=", 0) == 0 || tag == "/size")) {
            known = false;
          }
          if (known) {
            i = close + 1;
            continue;
          }
        }
      }
      const char32_t cp = NextCodepoint(text, i);
      if (cp == '\r') continue;
      const CachedGlyph* g = cp == '\n' ? nullptr : &Glyph(cp, px);
      chars.push_back({cp, cur, g, g ? g->bitmap.advance : 0});
    }
    // --- lines: explicit breaks, then words wrapped at the box width ---
    lines.clear();
    const float limit = wrap ? box.width : 1e30f;
    int lineStart = 0, lastSpace = -1, x = 0, xAtSpace = 0;
    const int n = static_cast<int>(chars.size());
    for (int i = 0; i < n; ++i) {
      const Ch& ch = chars[i];
      if (ch.cp == '\n') {
        lines.push_back({lineStart, i, x});
        lineStart = i + 1;
        x = 0;
        lastSpace = -1;
        continue;
      }
      if (static_cast<float>(x + ch.advance) > limit && i > lineStart && ch.cp != ' ') {
        if (lastSpace > lineStart) {
          lines.push_back({lineStart, lastSpace, xAtSpace});
          x -= xAtSpace + chars[lastSpace].advance;
          lineStart = lastSpace + 1;
        } else {
          lines.push_back({lineStart, i, x});
          lineStart = i;
          x = 0;
        }
        lastSpace = -1;
      }
      if (ch.cp == ' ') {
        lastSpace = i;
        xAtSpace = x;
      }
      x += ch.advance;
    }
    lines.push_back({lineStart, n, x});
    // --- vertical placement ---
    const int lineH = std::max(1, static_cast<int>(std::lround(m.lineSkip * lineSpacing)));
    int count = static_cast<int>(lines.size());
    if (truncate) count = std::min(count, std::max(1, static_cast<int>(box.height / lineH)));
    const int total = (count - 1) * lineH + m.ascent + m.descent;
    const int a = static_cast<int>(anchor);
    const int row = a / 3, col = a % 3;  // 0 upper/left, 1 middle/centre, 2 lower/right
    float top = row == 0 ? box.yMax() : row == 1 ? box.center().y + total * 0.5f : box.y + total;
    for (int k = 0; k < count; ++k) {
      const Line& ln = lines[k];
      const int baseline = static_cast<int>(std::lround(top)) - m.ascent - k * lineH;
      float left = col == 0   ? box.x
                   : col == 1 ? box.center().x - ln.width * 0.5f
                              : box.xMax() - ln.width;
      int pen = static_cast<int>(std::lround(left));
      for (int i = ln.begin; i < ln.end; ++i) {
        const Ch& ch = chars[i];
        if (ch.glyph && ch.glyph->present && ch.glyph->bitmap.width > 0) {
          const int ca = To255(ch.color.a);
          if (ca > 0) {
            DrawGlyph(ch.glyph->bitmap, pen, baseline, clip, To255(ch.color.r), To255(ch.color.g),
                      To255(ch.color.b), ca);
            ++stats.glyphsDrawn;
          }
        }
        pen += ch.advance;
      }
    }
  }

  // ==========================================================================================
  // World
  // ==========================================================================================

  std::uint32_t seq = 0;

  void Gather(Transform& t) {
    GameObject& go = t.gameObject();
    if (!go.activeInHierarchy() || go.IsDestroying()) return;
    for (const auto& cp : go.components()) {
      Component* c = cp.get();
      if (c->IsDestroying()) continue;
      int kind = -1, order = 0;
      if (auto* m = dynamic_cast<MeshRenderer*>(c)) {
        if (m->enabled()) kind = kMesh, order = m->sortingOrder;
      } else if (auto* s = dynamic_cast<SpriteRenderer*>(c)) {
        if (s->enabled() && s->sprite) kind = kSprite, order = s->sortingOrder;
      } else if (auto* tr = dynamic_cast<TrailRenderer*>(c)) {
        if (tr->enabled() && tr->positionCount() >= 2) kind = kTrail;
      } else if (auto* p = dynamic_cast<ParticleSystem*>(c)) {
        if (p->enabled() && p->IsAlive()) kind = kParticles;
      } else if (auto* r = dynamic_cast<RichText*>(c)) {
        if (r->enabled() && !r->canvas()) kind = kWorldText;
      }
      if (kind >= 0) world.push_back({c, kind, go.layer(), order, seq++, 0});
    }
    for (Transform* child : t.children()) Gather(*child);
  }

  // Local outline of a stand-in shape in object units (before scale).
  void ShapeOutline(const MeshRenderer& m, Vector2* buf, int& n) {
    const float w = m.size.x, h = m.size.y;
    n = 0;
    switch (m.shape) {
      case MeshShape::Box:
        buf[n++] = {-w / 2, -h / 2};
        buf[n++] = {w / 2, -h / 2};
        buf[n++] = {w / 2, h / 2};
        buf[n++] = {-w / 2, h / 2};
        break;
      case MeshShape::Circle:
        for (int i = 0; i < 32; ++i) {
          const float a = static_cast<float>(i) * (6.2831853f / 32);
          buf[n++] = {std::cos(a) * w / 2, std::sin(a) * w / 2};
        }
        break;
      case MeshShape::Capsule: {
        const float r = w / 2, straight = std::max(0.0f, h / 2 - r);
        for (int i = 0; i <= 16; ++i) {  // top half-circle, right to left
          const float a = static_cast<float>(i) * (3.14159265f / 16);
          buf[n++] = {std::cos(a) * r, straight + std::sin(a) * r};
        }
        for (int i = 0; i <= 16; ++i) {  // bottom half-circle, left to right
          const float a = 3.14159265f + static_cast<float>(i) * (3.14159265f / 16);
          buf[n++] = {std::cos(a) * r, -straight + std::sin(a) * r};
        }
        break;
      }
      case MeshShape::Polygon:
        for (const Vector2& p : m.points) {
          if (n >= 96) break;
          buf[n++] = p;
        }
        break;
    }
  }

  // The object's x-y plane in the camera's frame, read once per object: a local point (x, y) is
  // origin + x * ax + y * ay there (the shapes are flat, so z never enters).
  struct Placement {
    Vector3 origin, ax, ay;
    const Projector* proj;
    Vector3 operator()(Vector3 local) const {
      return proj->FromLocal(origin + ax * local.x + ay * local.y);
    }
    static Placement Of(const Transform& t, const Projector& p) {
      const Quaternion r = t.rotation();
      const Vector3 s = t.lossyScale();
      return {p.ToLocal(t.position()), p.ToLocalDirection(r * Vector3{s.x, 0, 0}),
              p.ToLocalDirection(r * Vector3{0, s.y, 0}), &p};
    }
  };

  void DrawMesh(const MeshRenderer& m, const Projector& proj, const ClipRect& clip) {
    const Material* mat = m.drawMaterial();
    Color color = m.color;
    if (mat) color = Multiply(color, mat->color);
    const Placement place = Placement::Of(m.transform(), proj);
    std::shared_ptr<const Sprite> tex;
    if (mat && !mat->texture.empty()) tex = Sprites::Load(mat->texture);
    if (tex && !tex->plain && m.shape == MeshShape::Box) {
      const float w = m.size.x, h = m.size.y;
      Vector3 c[4] = {place({-w / 2, -h / 2, 0}), place({-w / 2, h / 2, 0}),
                      place({w / 2, h / 2, 0}), place({w / 2, -h / 2, 0})};
      for (const auto& v : c)
        if (!proj.Visible(v.z)) return;
      DrawQuad(c, clip, color, ImageOf(*tex), tex->rect, false, false, FillSpec{});
      ++stats.worldItems;
      return;
    }
    if (tex && tex->plain) color = Multiply(color, tex->color);
    Vector2 local[100];
    int n = 0;
    ShapeOutline(m, local, n);
    poly.clear();
    for (int i = 0; i < n; ++i) {
      Vector3 s = place({local[i].x, local[i].y, 0});
      if (!proj.Visible(s.z)) return;
      poly.push_back(Vector2(s));
    }
    FillSolid(poly.data(), static_cast<int>(poly.size()), clip, color);
    ++stats.worldItems;
  }

  void DrawSprite(const SpriteRenderer& s, const Projector& proj, const ClipRect& clip) {
    const Sprite& sp = *s.sprite;
    const Placement place = Placement::Of(s.transform(), proj);
    const Vector2 size = sp.worldSize();
    const float x0 = -sp.pivot.x * size.x, y0 = -sp.pivot.y * size.y;
    const float x1 = x0 + size.x, y1 = y0 + size.y;
    Vector3 c[4] = {place({x0, y0, 0}), place({x0, y1, 0}), place({x1, y1, 0}), place({x1, y0, 0})};
    for (const auto& v : c)
      if (!proj.Visible(v.z)) return;
    Color tint = s.color;
    if (sp.plain) tint = Multiply(tint, sp.color);
    DrawQuad(c, clip, tint, sp.plain ? nullptr : ImageOf(sp), sp.rect, s.flipX, s.flipY,
             FillSpec{});
    ++stats.worldItems;
  }

  void DrawTrail(const TrailRenderer& t, const Projector& proj, const ClipRect& clip) {
    const int n = t.positionCount();
    // Width runs across the board plane; the strip is drawn segment by segment, oldest first, so
    // the newest part lies on top.
    for (int i = 0; i + 1 < n; ++i) {
      const float f0 = n > 1 ? 1 - static_cast<float>(i) / (n - 1) : 0;  // 1 oldest .. 0 newest
      const float f1 = n > 1 ? 1 - static_cast<float>(i + 1) / (n - 1) : 0;
      const Vector3 a = t.GetPosition(i), b = t.GetPosition(i + 1);
      Vector3 d = b - a;
      d.z = 0;
      const float len = d.Magnitude();
      if (len <= 1e-6f) continue;
      const Vector3 side{-d.y / len, d.x / len, 0};
      const float w0 = math::Lerp(t.startWidth, t.endWidth, f0) * 0.5f;
      const float w1 = math::Lerp(t.startWidth, t.endWidth, f1) * 0.5f;
      Vector3 q[4] = {proj(a - side * w0), proj(b - side * w1), proj(b + side * w1),
                      proj(a + side * w0)};
      bool visible = true;
      for (const auto& v : q) visible = visible && proj.Visible(v.z);
      if (!visible) continue;
      Vector2 pts[4] = {Vector2(q[0]), Vector2(q[1]), Vector2(q[2]), Vector2(q[3])};
      const Color c = Color::Lerp(t.startColor, t.endColor, (f0 + f1) * 0.5f);
      FillSolid(pts, 4, clip, c);
    }
    ++stats.worldItems;
  }

  void DrawParticles(const ParticleSystem& p, const Projector& proj, const ClipRect& clip) {
    // No particles are simulated: a ring of dots that opens over the cycle stands for the burst.
    const Vector3 centre = p.transform().position();
    const float t = p.duration > 0 ? math::Clamp01(p.time() / p.duration) : 0;
    const float radius = p.startSize * (1 + 4 * t), dot = p.startSize * 0.5f;
    for (int k = 0; k < 8; ++k) {
      const float a = static_cast<float>(k) * (6.2831853f / 8);
      const Vector3 at = centre + Vector3{std::cos(a) * radius, std::sin(a) * radius, 0};
      Vector2 pts[8];
      bool visible = true;
      for (int j = 0; j < 8; ++j) {
        const float b = static_cast<float>(j) * (6.2831853f / 8);
        Vector3 s = proj(at + Vector3{std::cos(b) * dot, std::sin(b) * dot, 0});
        visible = visible && proj.Visible(s.z);
        pts[j] = Vector2(s);
      }
      if (visible) FillSolid(pts, 8, clip, p.startColor);
    }
    ++stats.worldItems;
  }

  void DrawWorldText(const RichText& r, const Projector& proj, const ClipRect& clip) {
    // A world label's font size counts in hundredths of a world unit (100 pixels a unit, as the
    // sprites are cut), scaled by the object and seen through the camera.
    const Transform& t = r.transform();
    const Vector3 at = t.position();
    const Vector3 s0 = proj(at);
    if (!proj.Visible(s0.z)) return;
    const Vector3 s1 = proj(at + t.rotation() * Vector3{0, std::fabs(t.lossyScale().y), 0});
    const float perUnit = Vector2::Distance(Vector2(s0), Vector2(s1));
    const int px = std::clamp(static_cast<int>(std::lround(r.fontSize / 100.0f * perUnit)), 0, 256);
    Color c = r.color();
    c.a = r.InheritedAlpha();
    DrawText(r.text(), true, {s0.x, s0.y, 0, 0}, px, c, r.alignment, false, false, 1, clip);
    ++stats.worldItems;
  }

  void DrawWorld(const Camera& cam, const Projector& proj, const ClipRect& clip) {
    sorted.clear();
    for (const Item& it : world) {
      if (!cam.DrawsLayer(it.layer)) continue;
      Item s = it;
      s.depth = proj(it.component->transform().position()).z;
      sorted.push_back(s);
    }
    std::sort(sorted.begin(), sorted.end(), [](const Item& a, const Item& b) {
      if (a.order != b.order) return a.order < b.order;
      if (a.depth != b.depth) return a.depth > b.depth;
      return a.seq < b.seq;
    });
    for (const Item& it : sorted) {
      switch (it.kind) {
        case kMesh:
          DrawMesh(*static_cast<MeshRenderer*>(it.component), proj, clip);
          break;
        case kSprite:
          DrawSprite(*static_cast<SpriteRenderer*>(it.component), proj, clip);
          break;
        case kTrail:
          DrawTrail(*static_cast<TrailRenderer*>(it.component), proj, clip);
          break;
        case kParticles:
          DrawParticles(*static_cast<ParticleSystem*>(it.component), proj, clip);
          break;
        case kWorldText:
          DrawWorldText(*static_cast<RichText*>(it.component), proj, clip);
          break;
      }
    }
  }

  // ==========================================================================================
  // Canvases
  // ==========================================================================================

  void DrawElement(Transform& t, const Projector& proj, const ClipRect& clip) {
    GameObject& go = t.gameObject();
    if (!go.activeInHierarchy() || go.IsDestroying()) return;
    auto* rt = go.GetComponent<RectTransform>();
    if (rt) {
      Vector3 w[4];
      rt->GetWorldCorners(w);  // parents first: each element syncs before its children
      Vector3 c[4];
      for (int k = 0; k < 4; ++k) c[k] = proj(w[k]);
      bool visible = true;
      for (const auto& v : c) visible = visible && proj.Visible(v.z);
      for (const auto& cp : go.components()) {
        auto* g = dynamic_cast<Graphic*>(cp.get());
        if (!visible || !g || !g->isActiveAndEnabled() || cp->IsDestroying()) continue;
        const float alpha = g->InheritedAlpha();
        if (alpha <= 0) continue;
        Color tint = g->color();
        tint.a = alpha;
        if (auto* img = dynamic_cast<Image*>(g)) {
          DrawImage(*img, c, tint, clip);
        } else if (auto* tx = dynamic_cast<Text*>(g)) {
          DrawLabel(tx->text(), tx->supportRichText, *rt, c, tx->fontSize, tint, tx->alignment,
                    tx->horizontalOverflow == HorizontalWrapMode::Wrap,
                    tx->verticalOverflow == VerticalWrapMode::Truncate, tx->lineSpacing, clip);
        } else if (auto* rx = dynamic_cast<RichText*>(g)) {
          DrawLabel(rx->text(), true, *rt, c, rx->fontSize, tint, rx->alignment, false, false, 1,
                    clip);
        }
      }
    }
    for (Transform* child : t.children()) DrawElement(*child, proj, clip);
  }

  void DrawImage(const engine::Image& img, const Vector3 c[4], Color tint, const ClipRect& clip) {
    FillSpec fill;
    if (img.type == ImageType::Filled) {
      fill.active = true;
      fill.method = img.fillMethod;
      fill.origin = img.fillOrigin;
      fill.clockwise = img.fillClockwise;
      fill.amount = img.fillAmount();
    }
    const Sprite* sp = img.sprite().get();
    const RgbaImage* pixels = nullptr;
    if (sp) {
      if (sp->plain)
        tint = Multiply(tint, sp->color);
      else
        pixels = ImageOf(*sp);
    }
    DrawQuad(c, clip, tint, pixels, sp ? sp->rect : Rect{}, false, false, fill);
    ++stats.images;
  }

  void DrawLabel(const std::string& text, bool markup, const RectTransform& rt, const Vector3 c[4],
                 float fontSize, Color color, TextAnchor anchor, bool wrap, bool truncate,
                 float lineSpacing, const ClipRect& clip) {
    if (text.empty()) return;
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int k = 1; k < 4; ++k) {
      x0 = std::min(x0, c[k].x);
      x1 = std::max(x1, c[k].x);
      y0 = std::min(y0, c[k].y);
      y1 = std::max(y1, c[k].y);
    }
    const Rect local = rt.rect();
    // canvas units to pixels: the element's height on screen over its height in its own units
    float scale = local.height > 0 ? (y1 - y0) / local.height
                                   : (local.width > 0 ? (x1 - x0) / local.width : 1);
    const int px = std::clamp(static_cast<int>(std::lround(fontSize * scale)), 0, 256);
    DrawText(text, markup, {x0, y0, x1 - x0, y1 - y0}, px, color, anchor, wrap, truncate,
             lineSpacing, clip);
  }

  void DrawCanvases(const Camera* cam, const Projector& proj, const ClipRect& clip) {
    for (const CanvasEntry& e : canvases) {
      Canvas* cv = e.canvas;
      const RenderMode mode = cv->EffectiveMode();
      if (cam == nullptr) {
        if (mode != RenderMode::ScreenSpaceOverlay) continue;
      } else {
        if (mode == RenderMode::ScreenSpaceOverlay) continue;
        Camera* own = cv->worldCamera();
        if (mode == RenderMode::WorldSpace && !own) own = Camera::main();
        if (own != cam) continue;
        if (mode == RenderMode::WorldSpace && !cam->DrawsLayer(cv->gameObject().layer())) continue;
      }
      DrawElement(cv->transform(), proj, clip);
    }
  }

  // ==========================================================================================
  // Frame
  // ==========================================================================================

  void Render(PixelBuffer& buffer) {
    stats = {};
    out = &buffer;
    buffer.Resize(Screen::width(), Screen::height());
    // Black where no camera clears; the first camera usually covers it all, so skip it then.
    const auto& cams = Camera::AllCameras();
    const bool covered = !cams.empty() &&
                         (cams.front()->clearFlags() == CameraClearFlags::SolidColor ||
                          cams.front()->clearFlags() == CameraClearFlags::Skybox) &&
                         cams.front()->rect() == Rect{0, 0, 1, 1};
    if (!covered) buffer.Fill(PackRgba(0, 0, 0, 255));
    Canvas::UpdateAll();

    world.clear();
    seq = 0;
    for (Transform* root : Scene::Roots()) Gather(*root);

    canvases.clear();
    std::uint32_t n = 0;
    for (Canvas* c : Canvas::AllCanvases())
      if (c->isRootCanvas() && c->isActiveAndEnabled()) canvases.push_back({c, n++});
    std::sort(canvases.begin(), canvases.end(), [](const CanvasEntry& a, const CanvasEntry& b) {
      if (a.canvas->sortingLayer() != b.canvas->sortingLayer())
        return a.canvas->sortingLayer() < b.canvas->sortingLayer();
      if (a.canvas->sortingOrder() != b.canvas->sortingOrder())
        return a.canvas->sortingOrder() < b.canvas->sortingOrder();
      return a.seq < b.seq;
    });

    for (Camera* cam : Camera::AllCameras()) {
      ++stats.cameras;
      const Projector proj = Projector::For(*cam);
      const ClipRect clip = ClipOf(proj.pixels, buffer.width, buffer.height);
      if (clip.Empty()) continue;
      if (cam->clearFlags() == CameraClearFlags::SolidColor ||
          cam->clearFlags() == CameraClearFlags::Skybox) {
        Color bg = cam->backgroundColor();
        bg.a = 1;
        const std::uint32_t v = PackColor(bg);
        for (int y = clip.y0; y < clip.y1; ++y)
          std::fill(buffer.Row(y) + clip.x0, buffer.Row(y) + clip.x1, v);
      }
      DrawWorld(*cam, proj, clip);
      DrawCanvases(cam, proj, clip);
    }
    DrawCanvases(nullptr, Projector{}, ClipRect{0, 0, buffer.width, buffer.height});
    out = nullptr;
  }
};

FrameRenderer::FrameRenderer(DrawAssets* assets) : impl_(std::make_unique<Impl>(assets)) {}
FrameRenderer::~FrameRenderer() = default;
void FrameRenderer::Render(PixelBuffer& out) {
  impl_->Render(out);
}
const DrawStats& FrameRenderer::stats() const {
  return impl_->stats;
}
std::size_t FrameRenderer::totalGlyphsRasterized() const {
  return impl_->totalGlyphs;
}
void FrameRenderer::ClearCaches() {
  impl_->images.clear();
  impl_->glyphs.clear();
  impl_->metrics.clear();
}

}  // namespace engine
