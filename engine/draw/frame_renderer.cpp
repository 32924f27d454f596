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
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/anim/particle_system.h"
#include "engine/anim/trail_renderer.h"
#include "engine/draw/band_pool.h"
#include "engine/draw/draw_list.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/screen.h"
#include "engine/render/sprite.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text.h"
#include "engine/ui/text_effect.h"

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
  bool upright = false;  // the camera is not turned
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
    p.upright = p.inverse.x == 0 && p.inverse.y == 0 && p.inverse.z == 0 && p.inverse.w == 1;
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
    return FromLocal(ToLocal(world));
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
  // Into the camera's frame: a point, and a direction (no translation). An upright camera (the
  // board's and the battle's) leaves out its turn by the identity, whose products only add
  // zeros (at most a zero's sign differs, which no pixel shows).
  Vector3 ToLocal(Vector3 world) const {
    if (identity) return world;
    return upright ? world - position : inverse * (world - position);
  }
  Vector3 ToLocalDirection(Vector3 d) const { return identity || upright ? d : inverse * d; }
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
  std::uint64_t key = 0;  // size, face and code point (FrameRenderer::Impl::Glyph)
};

}  // namespace

struct FrameRenderer::Impl {
  DrawAssets* assets;
  DrawStats stats;
  std::size_t totalGlyphs = 0;

  // Images prepared for sampling (premultiplied, with mip levels); empty: the file failed once.
  std::unordered_map<std::string, draw::MipImage> images;
  draw::MipImage white;  // one white texel: what a filled image without a sprite masks
  // Glyphs by size, face and code point. They live in chunks that never move (the frame's
  // commands point at them until drawn); an open-addressed table of keys and indices finds them
  // with one probe or two, and a new glyph allocates nothing but its mask.
  static constexpr std::size_t kGlyphChunk = 256;
  std::vector<std::unique_ptr<CachedGlyph[]>> glyphChunks;
  std::size_t glyphCount = 0;
  struct GlyphSlot {
    std::uint64_t key = 0;
    std::uint32_t index = 0;  // 0: empty, else the glyph's index + 1
  };
  std::vector<GlyphSlot> glyphTable;
  // Font metrics by pixel size (texts are drawn at 1..kMaxPx pixels); lineSkip 0: not yet asked.
  static constexpr int kMaxPx = 256;
  FontMetrics metrics[kMaxPx + 1];

  PixelBuffer* out = nullptr;
  draw::DrawList list;                   // this frame's commands
  std::vector<draw::Scratch> scratch;    // one per drawing thread
  std::unique_ptr<draw::BandPool> pool;  // null: draw on the calling thread
  std::vector<float> xs;                 // polygon scanline scratch
  std::vector<Vector2> poly;             // a shape's screen outline
  struct Item {
    Component* component;
    int kind;
    int layer;
    int order;
    float groups;  // the alpha of the canvas groups on the object and above it
    // The object's world placement, read once a frame: its position as Transform::position()
    // gives it, its rotation and scale worked out down the tree as Transform::rotation() and
    // lossyScale() work them out up it (the same products, so the same values).
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
  };
  enum Kind { kMesh, kSprite, kTrail, kParticles, kWorldText };
  std::vector<Item> world;  // renderers of this frame, scene order
  // One camera's share of `world` in drawing order: by sortingOrder, then far to near, then
  // scene order (the index into `world`). Small, so that sorting moves little.
  struct SortKey {
    int order;
    float depth;
    std::uint32_t index;
  };
  std::vector<SortKey> sorted;
  struct CanvasEntry {
    Canvas* canvas;
    std::uint32_t seq;
  };
  std::vector<CanvasEntry> canvases;
  struct Ch {
    char32_t cp;
    Color color;  // with `markup`, the colour a tag gave (its alpha times the text's); else none
    bool markup;  // coloured by a tag; else in the text's own colour
    const CachedGlyph* glyph;
    int advance;
  };
  std::vector<Ch> chars;
  struct Line {
    int begin, end, width;
  };
  std::vector<Line> lines;
  // Laid-out texts: the characters and lines of a text, for its bytes and everything else its
  // layout depends on (markup, size, face, and the box's width where it wraps or fits). Most
  // labels show the same text frame after frame while they move or fade (the floating "+N", the
  // pegs' levels), so their layout is looked up instead of worked out again. Found by a hash of
  // those, one entry a slot, and checked against them in full; the characters, lines and text
  // bytes live in rings that are written on and on, an entry holding while its stretch of each
  // has not been written over. Nothing here allocates once made.
  struct TextLayout {
    std::uint64_t key = 0;                             // 0: empty
    std::uint64_t charAt = 0, lineAt = 0, textAt = 0;  // where in the rings (counted on and on)
    std::uint32_t chars = 0, lines = 0, bytes = 0;
    int px = 0;
    float width = 0;  // the box's width when the layout depends on it, else 0
    bool markup = false, bold = false, fit = false;
  };
  static constexpr std::size_t kLayouts = 2048;  // a power of two
  static constexpr std::size_t kLayoutChars = 1 << 15, kLayoutLines = 1 << 13,
                               kLayoutBytes = 1 << 16;
  std::vector<TextLayout> layouts;
  std::vector<Ch> layoutChars;
  std::vector<Line> layoutLines;
  std::vector<char> layoutBytes;
  std::uint64_t charHead = 0, lineHead = 0, byteHead = 0;
  // Room for n in a ring of `cap` at `head`, not wrapping round its end: where it starts.
  static std::uint64_t RingTake(std::uint64_t& head, std::size_t n, std::size_t cap) {
    if (head % cap + n > cap) head += cap - head % cap;
    const std::uint64_t at = head;
    head += n;
    return at;
  }
  // Whether what was put at `at` is still there, the ring written up to `head` since.
  static bool RingHolds(std::uint64_t at, std::uint64_t head, std::size_t cap) {
    return head <= at + cap;
  }
  // The label being drawn: its object (for Shadow and Outline effects), pixels per label unit,
  // and whether its face is bold. Set around each DrawText call.
  const GameObject* textFx = nullptr;
  float textFxUnit = 1;
  bool textBold = false;

  // What a component is to the renderer, by its dynamic type: worked out with dynamic_cast the
  // first time a type is seen, then looked up (a failed dynamic_cast compares type names, and the
  // walk meets thousands of components a frame). The few types of a frame hit a small table
  // indexed by the type's address first; the hash map behind it answers the rest.
  enum TypeKind : std::uint8_t {
    kOtherType,
    kMeshType,
    kSpriteType,
    kTrailType,
    kParticlesType,
    kRichTextType,
    kTextType,
    kImageType,
    kGraphicType,  // another Graphic: drawn by nobody here
    kShadowType,
    kOutlineType,
    kRectType,
    kCanvasType,
    kGroupType,
  };
  std::unordered_map<const std::type_info*, TypeKind> typeKinds;
  struct KindSlot {
    const std::type_info* type = nullptr;
    TypeKind kind = kOtherType;
  };
  static constexpr std::size_t kKindSlots = 64;
  KindSlot kindSlots[kKindSlots];
  TypeKind KindOf(const Component& c) {
    const std::type_info* type = &typeid(c);
    KindSlot& slot = kindSlots[(reinterpret_cast<std::uintptr_t>(type) >> 4) % kKindSlots];
    if (slot.type == type) return slot.kind;
    const TypeKind k = SlowKindOf(c, type);
    slot = {type, k};
    return k;
  }
  TypeKind SlowKindOf(const Component& c, const std::type_info* type) {
    if (auto it = typeKinds.find(type); it != typeKinds.end()) return it->second;
    const Component* p = &c;
    TypeKind k = kOtherType;
    if (dynamic_cast<const MeshRenderer*>(p))
      k = kMeshType;
    else if (dynamic_cast<const SpriteRenderer*>(p))
      k = kSpriteType;
    else if (dynamic_cast<const TrailRenderer*>(p))
      k = kTrailType;
    else if (dynamic_cast<const ParticleSystem*>(p))
      k = kParticlesType;
    else if (dynamic_cast<const RichText*>(p))
      k = kRichTextType;
    else if (dynamic_cast<const Text*>(p))
      k = kTextType;
    else if (dynamic_cast<const Image*>(p))
      k = kImageType;
    else if (dynamic_cast<const Graphic*>(p))
      k = kGraphicType;
    else if (dynamic_cast<const Outline*>(p))
      k = kOutlineType;
    else if (dynamic_cast<const Shadow*>(p))
      k = kShadowType;
    else if (dynamic_cast<const RectTransform*>(p))
      k = kRectType;
    else if (dynamic_cast<const Canvas*>(p))
      k = kCanvasType;
    else if (dynamic_cast<const CanvasGroup*>(p))
      k = kGroupType;
    typeKinds.emplace(type, k);
    return k;
  }

  explicit Impl(DrawAssets* a) : assets(a) {
    typeKinds.reserve(128);
    xs.reserve(64);
    poly.reserve(128);
    world.reserve(512);
    sorted.reserve(512);
    spread.reserve(512);
    buckets.reserve(64);
    canvases.reserve(32);
    chars.reserve(256);
    lines.reserve(32);
    layouts.resize(kLayouts);
    layoutChars.resize(kLayoutChars);
    layoutLines.resize(kLayoutLines);
    layoutBytes.resize(kLayoutBytes);
    RgbaImage one;
    one.width = one.height = 1;
    one.pixels.assign(1, PackRgba(255, 255, 255, 255));
    white.Build(one);
    scratch.resize(1);
  }

  // The images of the textures met lately, by the texture's address: a frame asks for an image
  // some five hundred times, and a file name's hash costs more than the rest of a sprite's
  // setup. Each slot holds its texture, so that its address cannot be taken by another meanwhile.
  struct TextureSlot {
    std::shared_ptr<const Texture> texture;
    const draw::MipImage* image = nullptr;
  };
  static constexpr std::size_t kTextureSlots = 64;
  TextureSlot textureSlots[kTextureSlots];

  const draw::MipImage* ImageOf(const Sprite& s) {
    if (!s.texture || !assets) return nullptr;
    TextureSlot& slot =
        textureSlots[(reinterpret_cast<std::uintptr_t>(s.texture.get()) >> 4) % kTextureSlots];
    if (slot.texture != s.texture) slot = {s.texture, LoadedImage(*s.texture)};
    return slot.image;
  }
  const draw::MipImage* LoadedImage(const Texture& t) {
    if (t.file.empty()) return nullptr;
    auto it = images.find(t.file);
    if (it == images.end()) {
      RgbaImage img;
      draw::MipImage mip;
      if (assets->LoadImage(t.file, img)) mip.Build(img);
      it = images.emplace(t.file, std::move(mip)).first;
    }
    return it->second.Empty() ? nullptr : &it->second;
  }

  const FontMetrics& Metrics(int px) {
    px = std::clamp(px, 0, kMaxPx);
    FontMetrics& m = metrics[px];
    if (m.lineSkip > 0) return m;
    if (assets) m = assets->Metrics(px);
    if (m.lineSkip <= 0) {  // no fonts: proportions of DejaVu Sans
      m.ascent = static_cast<int>(std::lround(px * 0.93f));
      m.descent = static_cast<int>(std::lround(px * 0.24f));
      m.lineSkip = std::max(1, m.ascent + m.descent);
    }
    return m;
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
    // moved up and left in place: each row lands at or before where it was read
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        g.alpha[static_cast<std::size_t>(y) * w + x] =
            g.alpha[static_cast<std::size_t>(y + y0) * g.width + x + x0];
    g.left += x0;
    g.top -= y0;
    g.width = w;
    g.height = h;
    g.alpha.resize(static_cast<std::size_t>(w) * h);
  }

  static std::size_t GlyphHash(std::uint64_t key, std::size_t mask) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
  }
  CachedGlyph& GlyphAt(std::uint32_t index) {
    return glyphChunks[index / kGlyphChunk][index % kGlyphChunk];
  }
  void IndexGlyphs(std::size_t size) {
    glyphTable.assign(size, GlyphSlot{});
    const std::size_t mask = size - 1;
    for (std::uint32_t i = 0; i < glyphCount; ++i) {
      const std::uint64_t key = GlyphAt(i).key;
      std::size_t slot = GlyphHash(key, mask);
      while (glyphTable[slot].index) slot = (slot + 1) & mask;
      glyphTable[slot] = {key, i + 1};
    }
  }

  const CachedGlyph& Glyph(char32_t cp, int px, bool bold) {
    // code points take 21 bits: bit 31 tells the bold face
    const std::uint64_t key =
        static_cast<std::uint64_t>(px) << 32 | cp | (bold ? std::uint64_t{1} << 31 : 0);
    if (glyphTable.empty()) IndexGlyphs(1024);
    const std::size_t mask = glyphTable.size() - 1;
    std::size_t slot = GlyphHash(key, mask);
    for (; glyphTable[slot].index; slot = (slot + 1) & mask)
      if (glyphTable[slot].key == key) return GlyphAt(glyphTable[slot].index - 1);
    CachedGlyph g;
    g.key = key;
    if (assets) {
      ++stats.glyphsRasterized;
      ++totalGlyphs;
      g.present = bold ? assets->RasterizeBoldGlyph(cp, px, g.bitmap)
                       : assets->RasterizeGlyph(cp, px, g.bitmap);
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
    const auto index = static_cast<std::uint32_t>(glyphCount++);
    if (index / kGlyphChunk == glyphChunks.size())
      glyphChunks.push_back(std::make_unique<CachedGlyph[]>(kGlyphChunk));
    CachedGlyph& kept = GlyphAt(index);
    kept = std::move(g);
    if (glyphCount * 2 > glyphTable.size())
      IndexGlyphs(glyphTable.size() * 2);
    else
      glyphTable[slot] = {key, index + 1};
    return kept;
  }

  // ==========================================================================================
  // Primitives
  // ==========================================================================================

  void FillSolid(const Vector2* pts, int n, const ClipRect& clip, Color c) {
    list.Polygon(pts, n, c, clip);
  }

  // A box of w x h shape units centred on `o` (screen pixels), whose units run along ux and uy
  // on screen, with the style's corners, gradient and shadow. `fade` scales the gradient's far
  // colour and the shadow as the shape's own alpha is scaled (canvas groups). With `texture`, the
  // box shows that paint instead (the style's corners and shadow still apply).
  void StyledBox(Vector2 o, Vector2 ux, Vector2 uy, float w, float h, float radius, Color color,
                 const ShapeStyle& st, float fade, const draw::Paint* texture, const ClipRect& clip,
                 std::uint8_t hard = 0) {
    const float sx = ux.Magnitude(), sy = uy.Magnitude();
    if (!(sx > 1e-6f) || !(sy > 1e-6f) || !(w > 0) || !(h > 0)) return;
    draw::BoxShape b;
    b.origin = o;
    b.ax = ux * (1 / sx);
    b.ay = uy * (1 / sy);
    b.hx = w * 0.5f * sx;
    b.hy = h * 0.5f * sy;
    b.radius = std::max(0.0f, radius) * std::min(sx, sy);
    b.hardEdges = hard;
    const float unit = std::sqrt(sx * sy);  // pixels per shape unit
    if (st.HasShadow()) {
      draw::BoxShape sh = b;
      sh.origin = o + ux * st.shadowOffset.x + uy * st.shadowOffset.y;
      sh.soft = std::max(1.0f, st.shadowBlur * unit);
      sh.hardEdges = 0;
      Color sc = st.shadowColor;
      sc.a *= fade;
      list.Box(sh, draw::Paint::Solid(sc), clip);
    }
    draw::Paint paint;
    if (texture) {
      paint = *texture;
    } else if (st.gradient == GradientKind::Linear) {
      const float a = st.gradientAngle * math::kDeg2Rad;
      const Vector2 dir{std::cos(a), std::sin(a)};
      const float extent = std::fabs(b.hx * dir.x) + std::fabs(b.hy * dir.y);
      Color far = st.gradientColor;
      far.a *= fade;
      paint = draw::Paint::Linear(color, far, dir * -extent, dir * extent);
    } else if (st.gradient == GradientKind::Radial) {
      Color far = st.gradientColor;
      far.a *= fade;
      const float rr = std::max(1e-3f, st.gradientRadius);
      paint =
          draw::Paint::Radial(color, far, {st.gradientCenter.x * b.hx, st.gradientCenter.y * b.hy},
                              {rr * b.hx, rr * b.hy});
    } else {
      paint = draw::Paint::Solid(color);
    }
    list.Box(b, paint, clip);
  }

  // A quad given by its screen corners bottom-left, top-left, top-right, bottom-right, showing
  // `src` (pixels of `img`, origin top-left) tinted, or the tint alone without an image.
  void DrawQuad(const Vector3 c[4], const ClipRect& clip, Color tint, const draw::MipImage* img,
                Rect src, bool flipX, bool flipY, const draw::FillMask& fill,
                const ShapeStyle* style = nullptr, float styleUnit = 1, float fade = 1,
                std::uint8_t hard = 0, float flash = 0) {
    if (To255(tint.a) == 0) return;
    const Vector2 p0(c[0]), p1(c[1]), p3(c[3]);
    const Vector2 ex = p3 - p0, ey = p1 - p0;
    const float lx = ex.Magnitude(), ly = ey.Magnitude();
    if (!(lx > 1e-6f) || !(ly > 1e-6f)) return;
    // shape units: canvas units (or pixels) as `styleUnit` pixels each
    const float w = lx / styleUnit, h = ly / styleUnit;
    const Vector2 o = (p0 + Vector2(c[2])) * 0.5f;
    static const ShapeStyle kPlain;
    const ShapeStyle& st = style ? *style : kPlain;
    draw::Paint paint;
    const bool textured = img != nullptr || fill.active;
    if (img) {
      paint = draw::Paint::Texture(img, src, tint);
    } else {
      paint = draw::Paint::Solid(tint);
    }
    paint.flipX = flipX;
    paint.flipY = flipY;
    paint.fill = fill;
    paint.flash = flash;
    if (fill.active && !img) paint.kind = draw::PaintKind::Texture, paint.image = &white;
    StyledBox(o, ex * (styleUnit / lx), ey * (styleUnit / ly), w, h, st.cornerRadius, tint, st,
              fade, textured ? &paint : nullptr, clip, hard);
  }

  // A sliced image: the corners at their size, the edges stretched one way, the middle both;
  // the slices meet on pixel centres, so no seam shows between them.
  void DrawSliced(const Vector3 c[4], const ClipRect& clip, Color tint, const draw::MipImage* img,
                  const Sprite& sp, Vector2 sizeUnits) {
    const Vector2 p0(c[0]), p1(c[1]), p3(c[3]);
    const Vector2 ex = p3 - p0, ey = p1 - p0;
    if (!(sizeUnits.x > 0) || !(sizeUnits.y > 0)) return;
    const Vector2 ux = ex * (1 / sizeUnits.x), uy = ey * (1 / sizeUnits.y);
    // borders in canvas units (100 per sprite unit), shrunk together when the rect is smaller
    const float ppu = sp.pixelsPerUnit > 0 ? sp.pixelsPerUnit : 100;
    const float k = 100 / ppu;
    float L = sp.border.left * k, R = sp.border.right * k, B = sp.border.bottom * k,
          T = sp.border.top * k;
    if (L + R > sizeUnits.x) {
      const float f = sizeUnits.x / (L + R);
      L *= f;
      R *= f;
    }
    if (B + T > sizeUnits.y) {
      const float f = sizeUnits.y / (B + T);
      B *= f;
      T *= f;
    }
    const float xs[4] = {0, L, sizeUnits.x - R, sizeUnits.x};
    const float ys[4] = {0, B, sizeUnits.y - T, sizeUnits.y};
    const Rect r = sp.rect;
    const float us[4] = {r.x, r.x + sp.border.left, r.xMax() - sp.border.right, r.xMax()};
    // texture rows run downwards: the bottom slice is the last rows of the frame
    const float vs[4] = {r.yMax(), r.yMax() - sp.border.bottom, r.y + sp.border.top, r.y};
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        const float w = xs[i + 1] - xs[i], h = ys[j + 1] - ys[j];
        if (w <= 1e-4f || h <= 1e-4f) continue;
        const Rect src{us[i], vs[j + 1], us[i + 1] - us[i], vs[j] - vs[j + 1]};
        if (src.width <= 0 || src.height <= 0) continue;
        const Vector2 o =
            p0 + ux * ((xs[i] + xs[i + 1]) * 0.5f) + uy * ((ys[j] + ys[j + 1]) * 0.5f);
        std::uint8_t hard = 0;
        if (i > 0) hard |= draw::kHardLeft;
        if (i < 2) hard |= draw::kHardRight;
        if (j > 0) hard |= draw::kHardBottom;
        if (j < 2) hard |= draw::kHardTop;
        draw::Paint paint = draw::Paint::Texture(img, src, tint);
        static const ShapeStyle kPlain;
        StyledBox(o, ux, uy, w, h, 0, tint, kPlain, 1, &paint, clip, hard);
      }
  }

  void DrawGlyph(const GlyphBitmap& g, int penX, int baseline, const ClipRect& clip, Color c) {
    list.Glyph(g, penX + g.left, baseline + g.top, c, clip);
  }

  // The characters of `text` (markup tags taken out) and its lines (explicit breaks, then words
  // wrapped at `limit` pixels) into `chars` and `lines`.
  void LayOut(const std::string& text, bool markup, int px, float limit) {
    // --- characters with their colours (markup tags removed) ---
    chars.clear();
    struct Run {
      Color color;
      bool markup;
    };
    Run stack[8];
    int depth = 0, boldDepth = 0;
    Run cur{{}, false};
    for (std::size_t i = 0; i < text.size();) {
      if (markup && text[i] == '<') {
        const std::size_t close = text.find('>', i);
        if (close != std::string::npos && close - i < 40) {
          std::string_view tag(text.data() + i + 1, close - i - 1);
          bool known = true;
          Color c;
          if (tag.rfind("color=", 0) == 0 && ParseMarkupColor(tag.substr(6), c)) {
            if (depth < 8) stack[depth++] = cur;
            cur = {c, true};
          } else if (tag == "/color") {
            if (depth > 0) cur = stack[--depth];
          } else if (tag == "b") {
            ++boldDepth;
          } else if (tag == "/b") {
            boldDepth = std::max(0, boldDepth - 1);
          } else if (!(tag == "i" || tag == "/i" || tag.rfind("size=", 0) == 0 || tag == "/size")) {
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
      const CachedGlyph* g = cp == '\n' ? nullptr : &Glyph(cp, px, textBold || boldDepth > 0);
      chars.push_back({cp, cur.color, cur.markup, g, g ? g->bitmap.advance : 0});
    }
    // --- lines: explicit breaks, then words wrapped at `limit` ---
    lines.clear();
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
  }

  // Lays out and draws a text in the screen rectangle `box` at `px` pixels a em.
  // With `fit`, a single line wider than the box is laid out again at a smaller size.
  void DrawText(const std::string& text, bool markup, Rect box, int px, Color color,
                TextAnchor anchor, bool wrap, bool truncate, float lineSpacing,
                const ClipRect& clip, bool fit = false) {
    if (text.empty() || px <= 0 || clip.Empty()) return;
    // Far from the clip, a text needs no layout (a busy board holds hundreds of floating texts
    // below the screen): at most a pixel size per byte across, a line per break down.
    const float reachX = static_cast<float>(text.size()) * static_cast<float>(px);
    const float reachY = static_cast<float>(px) *
                         (3 + static_cast<float>(std::count(text.begin(), text.end(), '\n')));
    if (box.xMax() + reachX < static_cast<float>(clip.x0) ||
        box.x - reachX > static_cast<float>(clip.x1) ||
        box.yMax() + reachY < static_cast<float>(clip.y0) ||
        box.y - reachY > static_cast<float>(clip.y1))
      return;
    ++stats.texts;
    const FontMetrics& m = Metrics(px);
    // --- characters and lines: laid out before, or now ---
    const float width = wrap || fit ? box.width : 0;
    const Ch* chs;
    const Line* lns;
    int lineCount;
    {
      std::uint64_t key = 0xCBF29CE484222325ull;
      for (const char b : text) key = (key ^ static_cast<unsigned char>(b)) * 0x100000001B3ull;
      std::uint32_t wbits;
      std::memcpy(&wbits, &width, 4);
      key ^= (static_cast<std::uint64_t>(px) << 40) ^ (static_cast<std::uint64_t>(wbits) << 8) ^
             (markup ? 1u : 0u) ^ (textBold ? 2u : 0u) ^ (fit ? 4u : 0u);
      key = (key ^ (key >> 31)) * 0x9E3779B97F4A7C15ull;
      key |= 1;  // never 0, the empty slot's
      TextLayout& e = layouts[(key >> 40) & (kLayouts - 1)];
      if (e.key == key && e.px == px && e.width == width && e.markup == markup &&
          e.bold == textBold && e.fit == fit && e.bytes == text.size() &&
          RingHolds(e.charAt, charHead, kLayoutChars) &&
          RingHolds(e.lineAt, lineHead, kLayoutLines) &&
          RingHolds(e.textAt, byteHead, kLayoutBytes) &&
          std::memcmp(layoutBytes.data() + e.textAt % kLayoutBytes, text.data(), text.size()) ==
              0) {
        chs = layoutChars.data() + e.charAt % kLayoutChars;
        lns = layoutLines.data() + e.lineAt % kLayoutLines;
        lineCount = static_cast<int>(e.lines);
      } else {
        LayOut(text, markup, px, wrap ? box.width : 1e30f);
        chs = chars.data();
        lns = lines.data();
        lineCount = static_cast<int>(lines.size());
        if (chars.size() <= kLayoutChars && lines.size() <= kLayoutLines &&
            text.size() <= kLayoutBytes) {
          e.key = key;
          e.px = px;
          e.width = width;
          e.markup = markup;
          e.bold = textBold;
          e.fit = fit;
          e.chars = static_cast<std::uint32_t>(chars.size());
          e.lines = static_cast<std::uint32_t>(lines.size());
          e.bytes = static_cast<std::uint32_t>(text.size());
          e.charAt = RingTake(charHead, chars.size(), kLayoutChars);
          e.lineAt = RingTake(lineHead, lines.size(), kLayoutLines);
          e.textAt = RingTake(byteHead, text.size(), kLayoutBytes);
          std::copy(chars.begin(), chars.end(), layoutChars.begin() + e.charAt % kLayoutChars);
          std::copy(lines.begin(), lines.end(), layoutLines.begin() + e.lineAt % kLayoutLines);
          std::copy(text.begin(), text.end(), layoutBytes.begin() + e.textAt % kLayoutBytes);
        }
      }
    }
    if (fit && lineCount == 1 && px > 1 && box.width > 0 &&
        static_cast<float>(lns[0].width) > box.width) {
      // each step is smaller, so this ends; the advances do not scale exactly, hence the retry
      const int smaller = std::clamp(
          static_cast<int>(static_cast<float>(px) * box.width / static_cast<float>(lns[0].width)),
          1, px - 1);
      --stats.texts;
      DrawText(text, markup, box, smaller, color, anchor, wrap, truncate, lineSpacing, clip, true);
      return;
    }
    // --- vertical placement ---
    const int lineH = std::max(1, static_cast<int>(std::lround(m.lineSkip * lineSpacing)));
    int count = lineCount;
    if (truncate) count = std::min(count, std::max(1, static_cast<int>(box.height / lineH)));
    const int total = (count - 1) * lineH + m.ascent + m.descent;
    const int a = static_cast<int>(anchor);
    const int row = a / 3, col = a % 3;  // 0 upper/left, 1 middle/centre, 2 lower/right
    float top = row == 0 ? box.yMax() : row == 1 ? box.center().y + total * 0.5f : box.y + total;
    // --- the effects under the text (shadows, outlines), then the text ---
    // (dx, dy) shifts the text; with `outline` the glyphs are outlines at (-dx..dx, -dy..dy)
    auto emit = [&](int dx, int dy, const Color* over, bool outline = false) {
      for (int k = 0; k < count; ++k) {
        const Line& ln = lns[k];
        const int baseline =
            static_cast<int>(std::lround(top)) - m.ascent - k * lineH + (outline ? 0 : dy);
        float left = col == 0   ? box.x
                     : col == 1 ? box.center().x - ln.width * 0.5f
                                : box.xMax() - ln.width;
        int pen = static_cast<int>(std::lround(left)) + (outline ? 0 : dx);
        for (int i = ln.begin; i < ln.end; ++i) {
          const Ch& ch = chs[i];
          if (ch.glyph && ch.glyph->present && ch.glyph->bitmap.width > 0) {
            const Color c = over ? *over
                            : ch.markup
                                ? Color{ch.color.r, ch.color.g, ch.color.b, ch.color.a * color.a}
                                : color;
            if (To255(c.a) > 0 && outline) {
              const GlyphBitmap& g = ch.glyph->bitmap;
              list.GlyphOutline(g, pen + g.left, baseline + g.top, dx, dy, c, clip);
              stats.glyphsDrawn += 8;
            } else if (To255(c.a) > 0) {
              DrawGlyph(ch.glyph->bitmap, pen, baseline, clip, c);
              ++stats.glyphsDrawn;
            }
          }
          pen += ch.advance;
        }
      }
    };
    if (textFx) {
      for (const auto& cp : textFx->components()) {
        const TypeKind fxKind = KindOf(*cp);
        if (fxKind != kShadowType && fxKind != kOutlineType) continue;
        const auto* fx = static_cast<const Shadow*>(cp.get());
        if (!fx->enabled() || cp->IsDestroying()) continue;
        Color ec = fx->effectColor;
        if (fx->useGraphicAlpha) ec.a *= color.a;
        auto whole = [&](float v) {  // at least a pixel when asked for any
          const float p = v * textFxUnit;
          return p == 0 ? 0
                        : static_cast<int>(p > 0 ? std::max(1.0f, std::round(p))
                                                 : std::min(-1.0f, std::round(p)));
        };
        const int dx = whole(fx->effectDistance.x), dy = whole(fx->effectDistance.y);
        if (fxKind == kOutlineType) {
          // the eight copies of each glyph in one pass (DrawList::GlyphOutline)
          emit(std::abs(dx), std::abs(dy), &ec, true);
        } else {
          emit(dx, dy, &ec);
        }
      }
    }
    emit(0, 0, nullptr);
  }

  // ==========================================================================================
  // World
  // ==========================================================================================

  // The alpha of the enabled canvas groups on `go` times `above` (theirs above it), unless one
  // of its own ignores its parents' groups: what CanvasGroup::InheritedAlpha gives for `go`.
  float GroupsOf(const GameObject& go, float above) {
    float own = 1;
    bool ignoreParents = false;
    for (const auto& cp : go.components()) {
      if (cp->IsDestroying() || KindOf(*cp) != kGroupType) continue;
      const auto* g = static_cast<const CanvasGroup*>(cp.get());
      if (!g->enabled()) continue;
      own *= g->alpha();
      ignoreParents = ignoreParents || g->ignoreParentGroups;
    }
    return ignoreParents ? own : own * above;
  }

  // Transform::TransformPoint of `t` for `n` points (position(): the parent's, of the local
  // position), by the same operations in the same order, so the same values, but for two steps
  // left out where they change nothing: a scale of one, and a turn by the identity (whose
  // products only add zeros; at most a zero's sign differs, which no pixel shows). Most objects
  // of the board and the interface are neither scaled nor turned, and their trees are deep.
  static void WorldPoints(const Transform* t, Vector3* p, int n) {
    for (; t; t = t->parent()) {
      const Vector3 s = t->localScale();
      if (s.x != 1 || s.y != 1 || s.z != 1)
        for (int k = 0; k < n; ++k) p[k] = Vector3::Scale(s, p[k]);
      const Quaternion q = t->localRotation();
      if (q.x != 0 || q.y != 0 || q.z != 0 || q.w != 1)
        for (int k = 0; k < n; ++k) p[k] = q * p[k];
      const Vector3 at = t->localPosition();
      for (int k = 0; k < n; ++k) p[k] = at + p[k];
    }
  }
  static Vector3 WorldPoint(const Transform* t, Vector3 p) {
    WorldPoints(t, &p, 1);
    return p;
  }

  // `underCanvas`: the object or one above it holds a Canvas (a RichText there is the canvas's);
  // `groups`: the alpha of the canvas groups above it (CanvasGroup::InheritedAlpha of its parent).
  // `rotation`, `scale`: the parent's world rotation and scale (none for a root).
  void Gather(Transform& t, bool underCanvas = false, float groups = 1,
              const Quaternion* rotation = nullptr, Vector3 scale = {}) {
    GameObject& go = t.gameObject();
    if (!go.activeInHierarchy() || go.IsDestroying()) return;
    // One look at the components gives the canvas groups' alpha (what GroupsOf gives), whether a
    // canvas is here and whether anything may draw; their kinds are kept for the second look.
    const auto& comps = go.components();
    constexpr std::size_t kKept = 16;
    TypeKind kinds[kKept];
    float own = 1;
    bool ignoreParents = false, draws = false;
    for (std::size_t i = 0; i < comps.size(); ++i) {
      const Component& c = *comps[i];
      const TypeKind k = KindOf(c);
      if (i < kKept) kinds[i] = k;
      if (c.IsDestroying()) continue;
      switch (k) {
        case kGroupType:
          if (const auto* g = static_cast<const CanvasGroup*>(&c); g->enabled()) {
            own *= g->alpha();
            ignoreParents = ignoreParents || g->ignoreParentGroups;
          }
          break;
        case kCanvasType:
          underCanvas = true;
          break;
        case kMeshType:
        case kSpriteType:
        case kTrailType:
        case kParticlesType:
        case kRichTextType:
          draws = true;
          break;
        default:
          break;
      }
    }
    groups = ignoreParents ? own : own * groups;
    const auto& kids = t.children();
    if (!draws && kids.empty()) return;  // (a collider, a marker: its placement is not needed)
    const Quaternion rot =
        rotation ? (*rotation * t.localRotation()).Normalized() : t.localRotation();
    scale = rotation ? Vector3::Scale(scale, t.localScale()) : t.localScale();
    if (draws) {
      bool placed = false;
      Vector3 position{};
      for (std::size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (c->IsDestroying()) continue;
        int kind = -1, order = 0;
        switch (i < kKept ? kinds[i] : KindOf(*c)) {
          case kMeshType:
            if (auto* m = static_cast<MeshRenderer*>(c); m->enabled())
              kind = kMesh, order = m->sortingOrder;
            break;
          case kSpriteType:
            if (auto* s = static_cast<SpriteRenderer*>(c); s->enabled() && s->sprite)
              kind = kSprite, order = s->sortingOrder;
            break;
          case kTrailType:
            if (auto* tr = static_cast<TrailRenderer*>(c);
                tr->enabled() && tr->positionCount() >= 2)
              kind = kTrail;
            break;
          case kParticlesType:
            if (auto* p = static_cast<ParticleSystem*>(c); p->enabled() && p->IsAlive())
              kind = kParticles;
            break;
          case kRichTextType:
            if (static_cast<RichText*>(c)->enabled() && !underCanvas) kind = kWorldText;
            break;
          default:
            break;
        }
        if (kind < 0) continue;
        if (!placed) position = WorldPoint(t.parent(), t.localPosition()), placed = true;
        world.push_back({c, kind, go.layer(), order, groups, position, rot, scale});
      }
    }
    const std::size_t n = kids.size();
    for (std::size_t i = 0; i < std::min(n, kAheadObject); ++i) PrefetchObject(*kids[i]);
    for (std::size_t i = 0; i < std::min(n, kAheadList); ++i) PrefetchList(*kids[i]);
    for (std::size_t i = 0; i < n; ++i) {
      if (i + kAheadObject < n) PrefetchObject(*kids[i + kAheadObject]);
      if (i + kAheadList < n) PrefetchList(*kids[i + kAheadList]);
      if (i + 1 < n) PrefetchComponents(*kids[i + 1]);
      Gather(*kids[i], underCanvas, groups, &rot, scale);
    }
  }

  // The walk meets thousands of objects spread over the heap and would wait on memory for most
  // of them: the siblings ahead are asked for early, in three steps (an object, then the list
  // of its components, then the components), so that their loads overlap.
  static constexpr std::size_t kAheadObject = 6, kAheadList = 3;
  static void Prefetch(const void* p) { __builtin_prefetch(p); }
  static void PrefetchObject(const Transform& t) {
    // The Transform sits inside its GameObject, between the flags and the component list: the
    // lines from a little before it to a little past its end, asked for at most 60 bytes apart
    // so that no line between is missed.
    const char* at = reinterpret_cast<const char*>(&t);
    for (std::ptrdiff_t k = -16; k < static_cast<std::ptrdiff_t>(sizeof(Transform)) + 40; k += 60)
      Prefetch(at + k);
  }
  static void PrefetchList(const Transform& t) {
    Prefetch(t.gameObject().components().data());
    Prefetch(t.children().data());
  }
  static void PrefetchComponents(const Transform& t) {
    for (const auto& c : t.gameObject().components()) PrefetchComponent(c.get());
  }
  // a renderer's flags and sorting order are read here, its shape and style when drawn: up to
  // two lines past its start
  static void PrefetchComponent(const Component* c) {
    const char* at = reinterpret_cast<const char*>(c);
    Prefetch(at);
    Prefetch(at + 64);
    Prefetch(at + 128);
  }
  // The renderers of a frame are met again when culled and when drawn, long after the walk
  // brought them in: asked for this many ahead.
  static constexpr std::size_t kAheadItem = 4;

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
    static Placement Of(const Item& it, const Projector& p) {
      const Quaternion r = it.rotation;
      const Vector3 s = it.scale;
      return {p.ToLocal(it.position), p.ToLocalDirection(r * Vector3{s.x, 0, 0}),
              p.ToLocalDirection(r * Vector3{0, s.y, 0}), &p};
    }
  };

  void DrawMesh(const MeshRenderer& m, const Item& it, const Projector& proj,
                const ClipRect& clip) {
    const Material* mat = m.drawMaterial();
    Color color = m.color;
    if (mat) color = Multiply(color, mat->color);
    const Placement place = Placement::Of(it, proj);
    std::shared_ptr<const Sprite> tex;
    if (mat && !mat->texture.empty()) tex = Sprites::Load(mat->texture);
    if (tex && !tex->plain && m.shape == MeshShape::Box) {
      const float w = m.size.x, h = m.size.y;
      Vector3 c[4] = {place({-w / 2, -h / 2, 0}), place({-w / 2, h / 2, 0}),
                      place({w / 2, h / 2, 0}), place({w / 2, -h / 2, 0})};
      for (const auto& v : c)
        if (!proj.Visible(v.z)) return;
      DrawQuad(c, clip, color, ImageOf(*tex), tex->rect, false, false, draw::FillMask{});
      ++stats.worldItems;
      return;
    }
    if (tex && tex->plain) color = Multiply(color, tex->color);
    if (m.shape != MeshShape::Polygon) {
      // Boxes, circles and capsules are one rounded box each, drawn by its signed distance; the
      // object's axes are taken at its centre (a perspective camera's foreshortening across a
      // small shape is left out).
      const Vector3 o = place({0, 0, 0});
      if (!proj.Visible(o.z)) return;
      Vector2 ux = Vector2(place({1, 0, 0})) - Vector2(o);
      Vector2 uy = Vector2(place({0, 1, 0})) - Vector2(o);
      float w = m.size.x, h = m.size.y, radius = m.style.cornerRadius;
      if (m.shape == MeshShape::Circle) {
        h = w;
        radius = w / 2;
        // A turned circle looks the same upright, and its shine and shadow stay where the light
        // puts them (up and to the left) while a ball rolls; upright, it is also stamped.
        const float lx = ux.Magnitude(), ly = uy.Magnitude(), cross = ux.x * uy.y - ux.y * uy.x;
        if (m.style.gradient != GradientKind::Linear && std::fabs(lx - ly) <= 1e-3f * lx &&
            std::fabs(ux.x * uy.x + ux.y * uy.y) <= 1e-3f * lx * ly) {
          ux = {lx, 0};
          uy = {0, cross < 0 ? -ly : ly};
        }
      } else if (m.shape == MeshShape::Capsule) {
        h = std::max(h, w);
        radius = w / 2;
      }
      StyledBox(Vector2(o), ux, uy, w, h, radius, color, m.style, 1, nullptr, clip);
      ++stats.worldItems;
      return;
    }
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

  void DrawSprite(const SpriteRenderer& s, const Item& it, const Projector& proj,
                  const ClipRect& clip) {
    const Sprite& sp = *s.sprite;
    const Placement place = Placement::Of(it, proj);
    const Vector2 size = sp.worldSize();
    const float x0 = -sp.pivot.x * size.x, y0 = -sp.pivot.y * size.y;
    const float x1 = x0 + size.x, y1 = y0 + size.y;
    Vector3 c[4] = {place({x0, y0, 0}), place({x0, y1, 0}), place({x1, y1, 0}), place({x1, y0, 0})};
    for (const auto& v : c)
      if (!proj.Visible(v.z)) return;
    Color tint = s.color;
    if (sp.plain) {  // a plain colour flashes by its own colour turning white
      tint = Multiply(tint, sp.color);
      if (s.flash > 0) {
        const float f = std::min(s.flash, 1.0f);
        tint = {tint.r + (1 - tint.r) * f, tint.g + (1 - tint.g) * f, tint.b + (1 - tint.b) * f,
                tint.a};
      }
    }
    DrawQuad(c, clip, tint, sp.plain ? nullptr : ImageOf(sp), sp.rect, s.flipX, s.flipY,
             draw::FillMask{}, nullptr, 1, 1, 0, sp.plain ? 0 : s.flash);
    ++stats.worldItems;
  }

  void DrawTrail(const TrailRenderer& t, const Projector& proj, const ClipRect& clip) {
    const int n = t.positionCount();
    // Width runs across the board plane. The strip is one outline (along one side from the
    // oldest point, back along the other), so its pieces leave no seams where they meet, filled
    // with a ramp from the newest end's colour to the oldest's: a trail is short and nearly
    // straight. At most kTrailPoints of its points shape it (a ball's smear bends little, and
    // each point costs every row of the outline an edge more).
    constexpr int kTrailPoints = 6;
    const int m = std::min(n, kTrailPoints);
    auto pick = [&](int k) {  // the k-th of the m points used, oldest first
      return m <= 1 ? 0 : static_cast<int>(std::lround(static_cast<float>(k) * (n - 1) / (m - 1)));
    };
    // each point's place, side direction and half width, worked out once for both sides
    struct Point {
      Vector3 p, across;
      float half;
      bool used;  // false where the trail stands still (no direction)
    } pts[kTrailPoints];
    Vector2 newest{}, oldest{};
    for (int k = 0; k < m; ++k) {
      Point& pt = pts[k];
      const int i = pick(k);
      const float f = n > 1 ? 1 - static_cast<float>(i) / (n - 1) : 0;  // 1 oldest .. 0 newest
      pt.p = t.GetPosition(i);
      // the side direction at a point: across the mean of its two segments
      Vector3 d = t.GetPosition(std::min(i + 1, n - 1)) - t.GetPosition(std::max(i - 1, 0));
      d.z = 0;
      const float len = d.Magnitude();
      pt.used = len > 1e-6f;
      if (!pt.used) continue;
      pt.across = {-d.y / len, d.x / len, 0};
      pt.half = math::Lerp(t.startWidth, t.endWidth, f) * 0.5f;
      if (i == 0) oldest = Vector2(proj(pt.p));
      if (i == n - 1) newest = Vector2(proj(pt.p));
    }
    poly.clear();
    bool visible = true;
    for (int side = 0; side < 2 && visible; ++side) {
      for (int j = 0; j < m; ++j) {
        const Point& pt = pts[side == 0 ? j : m - 1 - j];
        if (!pt.used) continue;
        const Vector3 q = proj(pt.p + pt.across * (side == 0 ? pt.half : -pt.half));
        visible = visible && proj.Visible(q.z);
        poly.push_back(Vector2(q));
      }
    }
    if (!visible || poly.size() < 3) return;
    list.Polygon(poly.data(), static_cast<int>(poly.size()), t.startColor, clip, &t.endColor,
                 newest, oldest);
    ++stats.worldItems;
  }

  void DrawParticles(const ParticleSystem& p, const Item& it, const Projector& proj,
                     const ClipRect& clip) {
    // No particles are simulated: a ring of soft sparks that opens over the cycle stands for the
    // burst, each spark shrinking and fading over its life (eased out: fast, then settling).
    const Vector3 centre = it.position;
    const float t = p.duration > 0 ? math::Clamp01(p.time() / p.duration) : 0;
    const float out = 1 - (1 - t) * (1 - t);
    const float radius = p.startSize * (1 + 4 * out), dot = p.startSize * 0.5f * (1 - 0.6f * t);
    Color spark = p.startColor;
    spark.a *= 1 - t * t;
    static const ShapeStyle kPlain;
    static const auto kDirs = [] {  // the eight sparks' directions, worked out once
      std::array<Vector2, 8> d;
      for (int k = 0; k < 8; ++k) {
        const float a = static_cast<float>(k) * (6.2831853f / 8);
        d[static_cast<std::size_t>(k)] = {std::cos(a), std::sin(a)};
      }
      return d;
    }();
    for (const Vector2 dir : kDirs) {
      const Vector3 at = proj(centre + Vector3{dir.x * radius, dir.y * radius, 0});
      if (!proj.Visible(at.z)) continue;
      const Vector2 ux =
          Vector2(proj(centre + Vector3{dir.x * radius + 1, dir.y * radius, 0})) - Vector2(at);
      const Vector2 uy{-ux.y, ux.x};
      StyledBox(Vector2(at), ux, uy, 2 * dot, 2 * dot, dot, spark, kPlain, 1, nullptr, clip);
    }
    ++stats.worldItems;
  }

  void DrawWorldText(const RichText& r, const Item& it, const Projector& proj,
                     const ClipRect& clip) {
    // A world label's font size counts in hundredths of a world unit (100 pixels a unit, as the
    // sprites are cut), scaled by the object and seen through the camera.
    const Vector3 at = it.position;
    const Vector3 s0 = proj(at);
    if (!proj.Visible(s0.z)) return;
    ++stats.worldItems;
    // Far from the clip (most of a busy board's floating texts are below the screen), its size
    // is not even worked out: DrawText's own test would leave it out at any size it can take.
    const float bytes = static_cast<float>(r.text().size()), most = static_cast<float>(kMaxPx);
    const float farX = bytes * most, farY = most * (3 + bytes);  // more breaks than bytes: none
    if (s0.x + farX < static_cast<float>(clip.x0) || s0.x - farX > static_cast<float>(clip.x1) ||
        s0.y + farY < static_cast<float>(clip.y0) || s0.y - farY > static_cast<float>(clip.y1))
      return;
    const Vector3 s1 = proj(at + it.rotation * Vector3{0, std::fabs(it.scale.y), 0});
    const float perUnit = Vector2::Distance(Vector2(s0), Vector2(s1));
    const int px =
        std::clamp(static_cast<int>(std::lround(r.fontSize / 100.0f * perUnit)), 0, kMaxPx);
    Color c = r.color();
    c.a = r.color().a * it.groups;
    textFx = &r.gameObject();
    textFxUnit = perUnit / 100.0f;
    textBold = r.fontStyle == FontStyle::Bold || r.fontStyle == FontStyle::BoldAndItalic;
    DrawText(r.text(), true, {s0.x, s0.y, 0, 0}, px, c, r.alignment, false, false, 1, clip);
    textFx = nullptr;
    textBold = false;
  }

  // How far from its position a shape or sprite can reach, in world units (its outline, shadow
  // and blur with some to spare); -1 when not known (trails, particles, texts judge for
  // themselves).
  static float ReachOf(const Item& it) {
    const float scale = std::max(std::fabs(it.scale.x), std::fabs(it.scale.y));
    if (it.kind == kMesh) {
      const auto& m = *static_cast<const MeshRenderer*>(it.component);
      float r = 0.7072f * std::max(std::fabs(m.size.x), std::fabs(m.size.y));
      if (m.shape == MeshShape::Polygon)
        for (const Vector2& q : m.points) r = std::max(r, q.Magnitude());
      if (m.style.HasShadow())
        r += m.style.shadowOffset.Magnitude() + std::fabs(m.style.shadowBlur);
      return r * scale;
    }
    if (it.kind == kSprite) {
      const Sprite& sp = *static_cast<const SpriteRenderer*>(it.component)->sprite;
      const Vector2 size = sp.worldSize();
      const float x =
          std::max(std::fabs(sp.pivot.x), std::fabs(1 - sp.pivot.x)) * std::fabs(size.x);
      const float y =
          std::max(std::fabs(sp.pivot.y), std::fabs(1 - sp.pivot.y)) * std::fabs(size.y);
      return std::hypot(x, y) * scale;
    }
    return -1;
  }

  // Puts `sorted` (gathered in scene order) in drawing order. The board has a handful of
  // sorting orders and a few depths: the keys are first spread by order, keeping scene order
  // within each (a counting sort), then, where an order's keys are not yet far to near, by depth
  // in the same way; only an order with many depths is sorted by comparison. The order is the one
  // the three-way comparison gives.
  std::vector<SortKey> spread;  // the counting sort's output
  struct OrderBucket {
    int order;
    std::uint32_t count, start;
  };
  std::vector<OrderBucket> buckets;
  static bool Before(const SortKey& a, const SortKey& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.index < b.index;
  }
  // Keys of one order in scene order, put far to near keeping scene order among equal depths
  // (a counting sort by depth): false, and left alone, when they hold too many depths (or one
  // that is not a number) for that to pay.
  float depthsSeen[8];
  std::uint32_t depthCounts[8];
  bool SpreadByDepth(std::vector<SortKey>::iterator first, std::vector<SortKey>::iterator last) {
    int n = 0;
    for (auto it = first; it < last; ++it) {
      const float d = it->depth;
      if (d != d) return false;
      int k = 0;
      while (k < n && depthsSeen[k] > d) ++k;
      if (k < n && depthsSeen[k] == d) {
        ++depthCounts[k];
        continue;
      }
      if (n == 8) return false;
      for (int j = n; j > k; --j)
        depthsSeen[j] = depthsSeen[j - 1], depthCounts[j] = depthCounts[j - 1];
      depthsSeen[k] = d;
      depthCounts[k] = 1;
      ++n;
    }
    std::uint32_t at = 0;
    for (int k = 0; k < n; ++k) {
      const std::uint32_t c = depthCounts[k];
      depthCounts[k] = at;
      at += c;
    }
    spread.resize(static_cast<std::size_t>(last - first));
    for (auto it = first; it < last; ++it) {
      int k = 0;
      while (depthsSeen[k] != it->depth) ++k;
      spread[depthCounts[k]++] = *it;
    }
    std::copy(spread.begin(), spread.end(), first);
    return true;
  }

  void SortItems() {
    static constexpr std::size_t kMaxBuckets = 64;
    buckets.clear();
    // neighbours in scene order mostly share an order: the bucket of the one before is tried first
    std::size_t last = 0;
    auto find = [&](int order) {
      if (last < buckets.size() && buckets[last].order == order) return buckets.begin() + last;
      auto b = std::lower_bound(buckets.begin(), buckets.end(), order,
                                [](const OrderBucket& o, int v) { return o.order < v; });
      last = static_cast<std::size_t>(b - buckets.begin());
      return b;
    };
    for (const SortKey& k : sorted) {
      auto b = find(k.order);
      if (b != buckets.end() && b->order == k.order) {
        ++b->count;
        continue;
      }
      if (buckets.size() == kMaxBuckets) {  // many orders: sort them all the plain way
        std::sort(sorted.begin(), sorted.end(), Before);
        return;
      }
      buckets.insert(b, {k.order, 1, 0});
    }
    std::uint32_t at = 0;
    for (OrderBucket& b : buckets) b.start = at, at += b.count;
    spread.resize(sorted.size());
    for (const SortKey& k : sorted) spread[find(k.order)->start++] = k;
    sorted.swap(spread);
    at = 0;
    for (const OrderBucket& b : buckets) {
      const auto first = sorted.begin() + at, last = first + b.count;
      at += b.count;
      if (!std::is_sorted(first, last, Before) && !SpreadByDepth(first, last))
        std::sort(first, last, Before);
    }
  }

  void DrawWorld(const Camera& cam, const Projector& proj, const ClipRect& clip) {
    sorted.clear();
    // An orthographic camera sees a world unit as the same pixels everywhere: what lies farther
    // outside its clip than it can reach draws nothing and is left out before sorting (a tall
    // board holds most of its balls and pillars below the screen).
    const float perUnit = proj.ortho ? std::max(proj.pixels.width / (2 * proj.half.x),
                                                proj.pixels.height / (2 * proj.half.y))
                                     : 0;
    for (std::size_t i = 0; i < world.size(); ++i) {
      const Item& it = world[i];
      if (!cam.DrawsLayer(it.layer)) continue;
      if (i + kAheadItem < world.size()) PrefetchComponent(world[i + kAheadItem].component);
      const Vector3 at = proj(it.position);
      if (perUnit > 0 && std::isfinite(perUnit)) {
        if (const float reach = ReachOf(it); reach >= 0) {
          const float r = reach * perUnit + 2;
          if (at.x + r < static_cast<float>(clip.x0) || at.x - r > static_cast<float>(clip.x1) ||
              at.y + r < static_cast<float>(clip.y0) || at.y - r > static_cast<float>(clip.y1))
            continue;
        }
      }
      sorted.push_back({it.order, at.z, static_cast<std::uint32_t>(i)});
    }
    SortItems();
    for (std::size_t i = 0; i < sorted.size(); ++i) {
      const Item& it = world[sorted[i].index];
      if (i + kAheadItem < sorted.size())
        PrefetchComponent(world[sorted[i + kAheadItem].index].component);
      switch (it.kind) {
        case kMesh:
          DrawMesh(*static_cast<MeshRenderer*>(it.component), it, proj, clip);
          break;
        case kSprite:
          DrawSprite(*static_cast<SpriteRenderer*>(it.component), it, proj, clip);
          break;
        case kTrail:
          DrawTrail(*static_cast<TrailRenderer*>(it.component), proj, clip);
          break;
        case kParticles:
          DrawParticles(*static_cast<ParticleSystem*>(it.component), it, proj, clip);
          break;
        case kWorldText:
          DrawWorldText(*static_cast<RichText*>(it.component), it, proj, clip);
          break;
      }
    }
  }

  // ==========================================================================================
  // Canvases
  // ==========================================================================================

  // `groups`: the alpha of the canvas groups above the element (CanvasGroup::InheritedAlpha of
  // its parent), and `parentRect`: the parent's rectangle (RectTransform::rect(), empty where the
  // parent has none), carried down the tree instead of worked out up it for every element.
  void DrawElement(Transform& t, const Projector& proj, const ClipRect& clip, float groups,
                   const Rect& parentRect) {
    GameObject& go = t.gameObject();
    if (!go.activeInHierarchy() || go.IsDestroying()) return;
    // one look at the components: the rectangle, the canvas groups (what GroupsOf gives) and
    // whether a graphic shows
    RectTransform* rt = nullptr;
    float own = 1;
    bool ignoreParents = false, shows = false;
    for (const auto& cp : go.components()) {
      if (cp->IsDestroying()) continue;
      switch (KindOf(*cp)) {
        case kRectType:
          if (!rt) rt = static_cast<RectTransform*>(cp.get());
          break;
        case kGroupType:
          if (const auto* g = static_cast<const CanvasGroup*>(cp.get()); g->enabled()) {
            own *= g->alpha();
            ignoreParents = ignoreParents || g->ignoreParentGroups;
          }
          break;
        case kImageType:
        case kTextType:
        case kRichTextType:
          shows = shows || static_cast<const Graphic*>(cp.get())->isActiveAndEnabled();
          break;
        default:
          break;
      }
    }
    groups = ignoreParents ? own : own * groups;
    Rect rect{};
    if (rt) {
      rect = rt->RectFor(parentRect);
      if (!shows) {
        rt->SyncIn(parentRect);  // parents first: each element syncs before its children
      } else {
        // RectTransform::GetWorldCornersFor, the four corners taken up the tree together
        rt->SyncIn(parentRect);
        const Rect r = rt->RectFor(parentRect);
        Vector3 w[4] = {{r.xMin(), r.yMin(), 0},
                        {r.xMin(), r.yMax(), 0},
                        {r.xMax(), r.yMax(), 0},
                        {r.xMax(), r.yMin(), 0}};
        WorldPoints(&t, w, 4);
        Vector3 c[4];
        for (int k = 0; k < 4; ++k) c[k] = proj(w[k]);
        bool visible = true;
        for (const auto& v : c) visible = visible && proj.Visible(v.z);
        for (const auto& cp : go.components()) {
          if (!visible) break;
          const TypeKind k = KindOf(*cp);
          if (k != kImageType && k != kTextType && k != kRichTextType) continue;
          auto* g = static_cast<Graphic*>(cp.get());
          if (!g->isActiveAndEnabled() || cp->IsDestroying()) continue;
          const float alpha = g->color().a * groups;
          if (alpha <= 0) continue;
          Color tint = g->color();
          tint.a = alpha;
          if (k == kImageType) {
            DrawImage(*static_cast<Image*>(g), rect, c, tint, clip);
          } else if (k == kTextType) {
            auto* tx = static_cast<Text*>(g);
            textFx = &go;
            textBold =
                tx->fontStyle == FontStyle::Bold || tx->fontStyle == FontStyle::BoldAndItalic;
            DrawLabel(tx->text(), tx->supportRichText, rect, c, tx->fontSize, tint, tx->alignment,
                      tx->horizontalOverflow == HorizontalWrapMode::Wrap,
                      tx->verticalOverflow == VerticalWrapMode::Truncate, tx->lineSpacing, clip,
                      tx->bestFit);
          } else {
            auto* rx = static_cast<RichText*>(g);
            textFx = &go;
            textBold =
                rx->fontStyle == FontStyle::Bold || rx->fontStyle == FontStyle::BoldAndItalic;
            DrawLabel(rx->text(), true, rect, c, rx->fontSize, tint, rx->alignment, false, false, 1,
                      clip);
          }
          textFx = nullptr;
          textBold = false;
        }
      }
    }
    for (Transform* child : t.children()) DrawElement(*child, proj, clip, groups, rect);
  }

  // `local`: the element's rectangle (RectTransform::rect()).
  void DrawImage(const engine::Image& img, const Rect& local, const Vector3 c[4], Color tint,
                 const ClipRect& clip) {
    draw::FillMask fill;
    if (img.type == ImageType::Filled) {
      fill.active = true;
      fill.method = static_cast<draw::FillMask::Method>(img.fillMethod);
      fill.origin = img.fillOrigin;
      fill.clockwise = img.fillClockwise;
      fill.amount = img.fillAmount();
    }
    const Sprite* sp = img.sprite().get();
    const draw::MipImage* pixels = nullptr;
    if (sp) {
      if (sp->plain)
        tint = Multiply(tint, sp->color);
      else
        pixels = ImageOf(*sp);
    }
    ++stats.images;
    if (pixels && img.type == ImageType::Sliced && !sp->border.IsZero()) {
      DrawSliced(c, clip, tint, pixels, *sp, local.size());
      return;
    }
    // canvas units to pixels, for the style's lengths
    const float side = Vector2::Distance(Vector2(c[0]), Vector2(c[3]));
    const float unit = local.width > 0 ? side / local.width : 1;
    const float own = img.color().a;
    const float fade = own > 0 ? tint.a / own : 1;
    DrawQuad(c, clip, tint, pixels, sp ? sp->rect : Rect{}, false, false, fill, &img.style,
             unit > 1e-6f ? unit : 1, fade);
  }

  void DrawLabel(const std::string& text, bool markup, const Rect& local, const Vector3 c[4],
                 float fontSize, Color color, TextAnchor anchor, bool wrap, bool truncate,
                 float lineSpacing, const ClipRect& clip, bool fit = false) {
    if (text.empty()) return;
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int k = 1; k < 4; ++k) {
      x0 = std::min(x0, c[k].x);
      x1 = std::max(x1, c[k].x);
      y0 = std::min(y0, c[k].y);
      y1 = std::max(y1, c[k].y);
    }
    // canvas units to pixels: the element's height on screen over its height in its own units
    float scale = local.height > 0 ? (y1 - y0) / local.height
                                   : (local.width > 0 ? (x1 - x0) / local.width : 1);
    const int px = std::clamp(static_cast<int>(std::lround(fontSize * scale)), 0, kMaxPx);
    textFxUnit = scale;
    DrawText(text, markup, {x0, y0, x1 - x0, y1 - y0}, px, color, anchor, wrap, truncate,
             lineSpacing, clip, fit);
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
      const Transform* above = cv->transform().parent();
      const RectTransform* aboveRect =
          above ? above->gameObject().GetComponent<RectTransform>() : nullptr;
      DrawElement(cv->transform(), proj, clip,
                  above ? CanvasGroup::InheritedAlpha(above->gameObject()) : 1.0f,
                  aboveRect ? aboveRect->rect() : Rect{});
    }
  }

  // ==========================================================================================
  // Frame
  // ==========================================================================================

  void Render(PixelBuffer& buffer) {
    const auto start = std::chrono::steady_clock::now();
    stats = {};
    out = &buffer;
    buffer.Resize(Screen::width(), Screen::height());
    // Black where no camera clears; the first camera usually covers it all, so skip it then.
    const auto& cams = Camera::AllCameras();
    const bool covered = !cams.empty() &&
                         (cams.front()->clearFlags() == CameraClearFlags::SolidColor ||
                          cams.front()->clearFlags() == CameraClearFlags::Skybox) &&
                         cams.front()->rect() == Rect{0, 0, 1, 1};
    list.Clear();
    const ClipRect whole{0, 0, buffer.width, buffer.height};
    if (!covered) list.Fill(whole, PackRgba(0, 0, 0, 255));
    Canvas::UpdateAll();

    world.clear();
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
        list.Fill(clip, PackColor(bg));
      }
      DrawWorld(*cam, proj, clip);
      DrawCanvases(cam, proj, clip);
    }
    DrawCanvases(nullptr, Projector{}, whole);
    stats.commands = static_cast<int>(list.size());
    const auto recorded = std::chrono::steady_clock::now();
    Execute(buffer);
    const auto done = std::chrono::steady_clock::now();
    stats.recordMs = std::chrono::duration<double, std::milli>(recorded - start).count();
    stats.executeMs = std::chrono::duration<double, std::milli>(done - recorded).count();
    out = nullptr;
  }

  // The recorded frame into the picture, in tiles: one after the other, or shared by the pool's
  // threads, taken in turn so that a busy part of the screen does not hold one thread while the
  // others wait. The tiles are the same whatever the thread count, and a pixel's value depends
  // only on the commands of its tile, so the picture is too. Bands of rows the picture's width
  // measured faster than narrower tiles on the busy board (a command costs something to set up in
  // every tile it crosses, and balls and texts change most tiles there every frame anyway).
  static constexpr int kTileRows = 32;  // 32 rows of 1080 pixels stay in a core's cache
  static constexpr int kTileCols = 0;   // the whole width
  void Execute(PixelBuffer& buffer) {
    // a command's rows are never wider than the picture: room for the widest once
    for (draw::Scratch& s : scratch) s.Reserve(buffer.width);
    const int tiles = list.Bin(buffer.width, buffer.height, kTileRows, kTileCols);
    // the patches of this frame's new stamps first (all of a world's layers when it comes in)
    if (const int jobs = list.PatchJobs(); jobs > 0 && pool) {
      pool->Run(
          jobs,
          [](void* ctx, int job, int worker) {
            auto* self = static_cast<Impl*>(ctx);
            self->list.DrawPatch(job, self->scratch[static_cast<std::size_t>(worker)]);
          },
          this);
      list.PatchesDrawn();
    }
    if (!pool) {
      for (int t = 0; t < tiles; ++t) list.ExecuteTile(buffer, t, scratch[0]);
      return;
    }
    pool->Run(
        tiles,
        [](void* ctx, int tile, int worker) {
          auto* self = static_cast<Impl*>(ctx);
          self->list.ExecuteTile(*self->out, tile, self->scratch[static_cast<std::size_t>(worker)]);
        },
        this);
  }
};

FrameRenderer::FrameRenderer(DrawAssets* assets) : impl_(std::make_unique<Impl>(assets)) {}
FrameRenderer::~FrameRenderer() = default;
void FrameRenderer::SetThreads(int threads) {
  threads = std::clamp(threads, 1, 16);
  if ((impl_->pool ? impl_->pool->threads() : 1) == threads) return;
  impl_->pool = threads > 1 ? std::make_unique<draw::BandPool>(threads) : nullptr;
  impl_->scratch.resize(static_cast<std::size_t>(threads));
}
int FrameRenderer::threads() const {
  return impl_->pool ? impl_->pool->threads() : 1;
}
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
  // the kept boxes and the texture slots point into the images
  impl_->list.ForgetSprites();
  for (auto& slot : impl_->textureSlots) slot = {};
  impl_->images.clear();
  impl_->glyphCount = 0;  // the chunks stay, to be filled again
  impl_->glyphTable.clear();
  for (auto& e : impl_->layouts) e = {};  // they point at the glyphs
  for (FontMetrics& m : impl_->metrics) m = {};
}

}  // namespace engine
