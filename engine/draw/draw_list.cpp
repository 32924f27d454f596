// The drawing commands and their rasterisation.
//
// Sections:
//   Colours      premultiplied colours, blending, dithering
//   Images       mip levels, bilinear sampling, fill masks
//   Recording    what each command keeps (screen-to-local maps, bounds, mip level)
//   Boxes        signed-distance coverage of (rounded) boxes with their paint
//   Polygons     exact area coverage, one row at a time
//   Execute      the commands in order over one tile, and what tiles keep from frame to frame
#include "engine/draw/draw_list.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::draw {

// ============================================================================================
// Colours
// ============================================================================================

namespace {

// v / 255 rounded, for v in 0..255*255.
inline int Div255(int v) {
  v += 128;
  return (v + (v >> 8)) >> 8;
}

// Every channel of a pixel value times k / 255, rounded as Div255 rounds: two channels share
// one 32-bit multiply (each lane keeps 16 bits: 255 * 255 + 128 plus its rounding step stays
// below 65536, so no lane carries into the next), which gives the very values of four Div255.
inline std::uint32_t ScalePacked(std::uint32_t p, std::uint32_t k) {
  std::uint32_t rb = (p & 0x00FF00FFu) * k + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  std::uint32_t ag = ((p >> 8) & 0x00FF00FFu) * k + 0x00800080u;
  ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
  return rb | ag;
}

// Source-over of a premultiplied pixel value (r, g, b <= a) onto a pixel: s + d * (1 - a). The
// sums cannot carry: a channel of s is at most a, and of the scaled d at most 255 - a.
inline std::uint32_t OverPacked(std::uint32_t d, std::uint32_t s) {
  const std::uint32_t ia = 255 - (s >> 24);
  if (ia == 0) return s;
  return s + ScalePacked(d, ia);
}

// Source-over of a run of premultiplied pixel values onto the picture, the very values
// OverPacked gives, four pixels at a time where the processor has 16-bit vector lanes.
inline void OverRow(std::uint32_t* d, const std::uint32_t* s, int n) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), k128 = _mm_set1_epi16(128), k255 = _mm_set1_epi16(255);
  for (; i + 4 <= n; i += 4) {
    const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    __m128i* dp = reinterpret_cast<__m128i*>(d + i);
    const __m128i dv = _mm_loadu_si128(dp);
    const __m128i slo = _mm_unpacklo_epi8(sv, zero), shi = _mm_unpackhi_epi8(sv, zero);
    // each pixel's 255 - alpha in its four lanes
    const __m128i ilo =
        _mm_sub_epi16(k255, _mm_shufflehi_epi16(_mm_shufflelo_epi16(slo, 0xFF), 0xFF));
    const __m128i ihi =
        _mm_sub_epi16(k255, _mm_shufflehi_epi16(_mm_shufflelo_epi16(shi, 0xFF), 0xFF));
    __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(dv, zero), ilo), k128);
    __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(dv, zero), ihi), k128);
    lo = _mm_srli_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), 8);
    hi = _mm_srli_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), 8);
    _mm_storeu_si128(dp, _mm_add_epi8(_mm_packus_epi16(lo, hi), sv));
  }
#endif
  for (; i < n; ++i) d[i] = s[i] + ScalePacked(d[i], 255 - (s[i] >> 24));
}

#if defined(__SSE2__)
// Two pixels' channels, each in a 16-bit lane, times their own factors k (0..255) over 255,
// rounded as Div255 rounds.
// ((w + (w >> 8)) >> 8 for w = v k + 128 is (w * 257) >> 16, the high half of one multiply: the
// two differ only where w / 256 has a fraction that carries, and w + (w >> 8) is then already
// below that multiple of 256.)
inline __m128i Scale16(__m128i v, __m128i k) {
  v = _mm_add_epi16(_mm_mullo_epi16(v, k), _mm_set1_epi16(128));
  return _mm_mulhi_epu16(v, _mm_set1_epi16(257));
}
// Each pixel's alpha in the four lanes of its channels.
inline __m128i Alpha16(__m128i v) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xFF), 0xFF);
}
// Source-over of two premultiplied pixels s onto two pixels d, in 16-bit lanes.
inline __m128i Over16(__m128i d, __m128i s) {
  return _mm_add_epi16(s, Scale16(d, _mm_sub_epi16(_mm_set1_epi16(255), Alpha16(s))));
}
#endif

// One premultiplied colour through a run of coverage values (0..255) onto the picture: each
// pixel gets OverPacked(d, ScalePacked(colour, coverage)), four pixels at a time where the
// processor has 16-bit vector lanes (the same Div255 roundings, so the very same values).
inline void OverMaskRow(std::uint32_t* d, const std::uint8_t* m, std::uint32_t colour, int n) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), k128 = _mm_set1_epi16(128), k255 = _mm_set1_epi16(255);
  const __m128i c16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(colour)), zero);
  auto div255 = [&](__m128i v) {  // v / 255 rounded, per 16-bit lane
    v = _mm_add_epi16(v, k128);
    return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
  };
  for (; i + 4 <= n; i += 4) {
    std::uint32_t four;
    std::memcpy(&four, m + i, 4);
    if (four == 0) continue;  // the clear parts of a glyph
    const __m128i mv = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(four)), zero);
    const __m128i pairs = _mm_unpacklo_epi16(mv, mv);  // m0 m0 m1 m1 m2 m2 m3 m3
    const __m128i mlo = _mm_unpacklo_epi32(pairs, pairs), mhi = _mm_unpackhi_epi32(pairs, pairs);
    const __m128i slo = div255(_mm_mullo_epi16(c16, mlo)), shi = div255(_mm_mullo_epi16(c16, mhi));
    const __m128i ilo =
        _mm_sub_epi16(k255, _mm_shufflehi_epi16(_mm_shufflelo_epi16(slo, 0xFF), 0xFF));
    const __m128i ihi =
        _mm_sub_epi16(k255, _mm_shufflehi_epi16(_mm_shufflelo_epi16(shi, 0xFF), 0xFF));
    __m128i* dp = reinterpret_cast<__m128i*>(d + i);
    const __m128i dv = _mm_loadu_si128(dp);
    const __m128i lo =
        _mm_add_epi16(div255(_mm_mullo_epi16(_mm_unpacklo_epi8(dv, zero), ilo)), slo);
    const __m128i hi =
        _mm_add_epi16(div255(_mm_mullo_epi16(_mm_unpackhi_epi8(dv, zero), ihi)), shi);
    _mm_storeu_si128(dp, _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < n; ++i)
    if (m[i] != 0) d[i] = OverPacked(d[i], ScalePacked(colour, m[i]));
}

// The same colour over a run of pixels.
inline void OverSpan(std::uint32_t* p, int n, int r, int g, int b, int a) {
  if (a >= 255) {
    std::fill(p, p + n, PackRgba(r, g, b, 255));
    return;
  }
  if (a <= 0 && r == 0 && g == 0 && b == 0) return;
  const std::uint32_t s = PackRgba(r, g, b, a), ia = 255 - static_cast<std::uint32_t>(a);
  for (int i = 0; i < n; ++i) p[i] = s + ScalePacked(p[i], ia);
}

// A 4 x 4 ordered-dither threshold in 1/16 steps of one 8-bit level: a gradient rounds up on some
// pixels and down on others in a fixed pattern, so a slow ramp shows no bands (and the same pixel
// always rounds the same way, whatever band draws it).
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

struct Rgba8 {
  int r, g, b, a;
};

[[gnu::always_inline]] inline Rgba8 Quantise(const Premul& c, int x, int y) {
  const float t = (static_cast<float>(kBayer[y & 3][x & 3]) + 0.5f) / 16.0f;
  auto q = [t](float v) { return std::clamp(static_cast<int>(v * 255.0f + t), 0, 255); };
  const int a = q(c.a);
  return {std::min(q(c.r), a), std::min(q(c.g), a), std::min(q(c.b), a), a};
}

// The channels R, G, B, A of a pixel value in the 16-bit lanes of a 64-bit word.
inline std::uint64_t Spread(std::uint32_t p) {
  std::uint64_t x = p;
  x = (x | x << 16) & 0x0000FFFF0000FFFFull;
  return (x | x << 8) & 0x00FF00FF00FF00FFull;
}

// The bilinear mix of four texels with weights wx, wy of 256, every channel as
// ((c00 (256 - wx) + c10 wx) (256 - wy) + (c01 (256 - wx) + c11 wx) wy + 32768) >> 16: the rows
// mix in 16-bit lanes (at most 255 * 256), the columns in 32-bit lanes, two channels a word.
inline std::uint32_t Bilinear(std::uint32_t p00, std::uint32_t p10, std::uint32_t p01,
                              std::uint32_t p11, std::uint32_t wx, std::uint32_t wy) {
  const std::uint64_t top = Spread(p00) * (256 - wx) + Spread(p10) * wx;
  const std::uint64_t bottom = Spread(p01) * (256 - wx) + Spread(p11) * wx;
  constexpr std::uint64_t kLanes = 0x0000FFFF0000FFFFull, kHalf = 0x0000800000008000ull;
  const std::uint64_t rb = ((top & kLanes) * (256 - wy) + (bottom & kLanes) * wy + kHalf) >> 16;
  const std::uint64_t ga =
      ((top >> 16 & kLanes) * (256 - wy) + (bottom >> 16 & kLanes) * wy + kHalf) >> 16;
  return static_cast<std::uint32_t>((rb & 0xFF) | (ga & 0xFF) << 8 | (rb >> 32 & 0xFF) << 16 |
                                    (ga >> 32 & 0xFF) << 24);
}

// floor and ceil of a value known to be >= 0 (texel and cell coordinates, already clamped): a
// conversion to int truncates towards zero, which is the floor there, and costs no library call
// on processors without a rounding instruction.
inline float FloorPos(float v) {
  return static_cast<float>(static_cast<int>(v));
}
inline float CeilPos(float v) {
  const float f = FloorPos(v);
  return f < v ? f + 1 : f;
}

inline Rgba8 Round8(const Premul& c) {
  auto q = [](float v) { return std::clamp(static_cast<int>(v * 255.0f + 0.5f), 0, 255); };
  const int a = q(c.a);
  return {std::min(q(c.r), a), std::min(q(c.g), a), std::min(q(c.b), a), a};
}

}  // namespace

ClipRect ClipRect::Intersect(const ClipRect& o) const {
  return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

Premul Premul::Of(Color c) {
  const float a = math::Clamp01(c.a);
  return {math::Clamp01(c.r) * a, math::Clamp01(c.g) * a, math::Clamp01(c.b) * a, a};
}

// ============================================================================================
// Images
// ============================================================================================

void MipImage::Build(const RgbaImage& straight) {
  levels.clear();
  if (straight.width <= 0 || straight.height <= 0 || straight.pixels.empty()) return;
  RgbaImage base;
  base.width = straight.width;
  base.height = straight.height;
  base.pixels.resize(straight.pixels.size());
  for (std::size_t i = 0; i < straight.pixels.size(); ++i) {
    const std::uint32_t p = straight.pixels[i];
    const int a = ChannelA(p);
    base.pixels[i] =
        PackRgba(Div255(ChannelR(p) * a), Div255(ChannelG(p) * a), Div255(ChannelB(p) * a), a);
  }
  levels.push_back(std::move(base));
  // Halve while both sides stay at least 4 texels (a sprite's frame keeps a few texels at the
  // deepest level; atlases pad their frames so a 2 x 2 average does not reach a neighbour much).
  while (levels.size() < 6 && levels.back().width >= 8 && levels.back().height >= 8) {
    const RgbaImage& up = levels.back();
    RgbaImage down;
    down.width = up.width / 2;
    down.height = up.height / 2;
    down.pixels.resize(static_cast<std::size_t>(down.width) * down.height);
    for (int y = 0; y < down.height; ++y)
      for (int x = 0; x < down.width; ++x) {
        const std::uint32_t a = up.Texel(2 * x, 2 * y), b = up.Texel(2 * x + 1, 2 * y),
                            c = up.Texel(2 * x, 2 * y + 1), d = up.Texel(2 * x + 1, 2 * y + 1);
        auto avg = [&](int (*ch)(std::uint32_t)) {
          return (ch(a) + ch(b) + ch(c) + ch(d) + 2) / 4;
        };
        down.pixels[static_cast<std::size_t>(y) * down.width + x] =
            PackRgba(avg(ChannelR), avg(ChannelG), avg(ChannelB), avg(ChannelA));
      }
    levels.push_back(std::move(down));
  }
}

bool FillMask::Shows(float u, float v) const {
  if (!active || amount >= 1) return true;
  if (amount <= 0) return false;
  switch (method) {
    case kHorizontal:
      return origin == 1 ? u >= 1 - amount : u <= amount;
    case kVertical:
      return origin == 1 ? v >= 1 - amount : v <= amount;
    default:
      break;
  }
  // Radial fills: a centre, the direction the sweep starts from (clockwise), and its span.
  float cx = 0.5f, cy = 0.5f, start = -90, span = 360;
  const int o = origin & 3;
  if (method == kRadial360) {
    static constexpr float kStart[4] = {-90, 0, 90, 180};  // bottom, right, top, left
    start = kStart[o];
  } else if (method == kRadial180) {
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

Paint Paint::Solid(Color c) {
  Paint p;
  p.color = Premul::Of(c);
  return p;
}

Paint Paint::Linear(Color c0, Color c1, Vector2 from, Vector2 to) {
  Paint p;
  p.kind = PaintKind::Linear;
  p.color = Premul::Of(c0);
  p.color2 = Premul::Of(c1);
  p.from = from;
  p.to = to;
  return p;
}

Paint Paint::Radial(Color c0, Color c1, Vector2 centre, Vector2 radii) {
  Paint p;
  p.kind = PaintKind::Radial;
  p.color = Premul::Of(c0);
  p.color2 = Premul::Of(c1);
  p.from = centre;
  p.to = radii;
  return p;
}

Paint Paint::Texture(const MipImage* image, Rect src, Color tint) {
  Paint p;
  p.kind = image && !image->Empty() ? PaintKind::Texture : PaintKind::Solid;
  p.image = image;
  p.src = src;
  p.color = Premul::Of(tint);
  return p;
}

BoxShape BoxShape::Rect(engine::Rect r, float radius) {
  BoxShape s;
  s.origin = r.center();
  s.hx = r.width * 0.5f;
  s.hy = r.height * 0.5f;
  s.radius = radius;
  return s;
}

// ============================================================================================
// Recording
// ============================================================================================

namespace {
constexpr std::size_t kKeptBoxes = 1024;
constexpr std::size_t kKeptTable = 4096;  // buckets of the kept boxes' table, a power of two
constexpr int kKeptBoxArea = 256;         // pixels: smaller boxes cost little to draw again
// A stamped box reaches at most this far from its centre (pixels): its patch is under 64 x 64.
constexpr float kStampHalf = 28.5f;
constexpr int kPatchRows = 32;   // rows of a new patch drawn by one job
constexpr int kPatchGrid = 32;   // a patch is drawn in squares of this many pixels, as shown
constexpr int kLooseStamp = -2;  // a stamp not kept: drawn as its box, standing in its patch
constexpr float kLargeStampHalf = 1100.0f;  // pixels: a sprite a little wider than 2K
// Patches kept: past these, those not asked for in the frame before are dropped when the next
// frame starts.
constexpr std::size_t kStampPixels = 1u << 21, kStamps = 8192;
constexpr std::size_t kOutlineMasks = 4096;  // outlines kept (glyph, offsets and alpha)
constexpr std::size_t kTileCommands = 128;   // commands a tile has room for before it grows
}  // namespace

struct DrawList::Command {
  enum Kind : std::uint8_t { kFill, kBox, kPolygon, kGlyph, kOutline };
  Kind kind = kFill;
  std::uint8_t hard = 0;
  ClipRect clip;  // the command's pixel bounds inside the caller's clip
  std::uint32_t value = 0;
  // Boxes: local = l0 + (x + 0.5) * lx + (y + 0.5) * ly for the pixel (x, y).
  Vector2 l0{}, lx{}, ly{};
  Vector2 centre{};  // the box's centre on screen
  float hx = 0, hy = 0, radius = 0, soft = 1;
  float scale = 1;   // pixels per local unit
  float margin = 0;  // local units over which the edge fades on either side of it
  int level = 0;     // a texture's mip level
  Paint paint;
  // Polygons: points [first, first + count); glyphs: the mask and its top-left pixel.
  int first = 0, count = 0;
  const GlyphBitmap* glyph = nullptr;
  int left = 0, top = 0;
  Premul color;
  int cached = -1;    // a kept box (boxes_) this box blends from, set by Bin
  int stamp = -1;     // the stamp (stamps_) this box blends, its patch's first pixel at (sx, sy)
  int stampKey = -1;  // kLooseStamp: its key (looseKeys_)
  int mask = -1;      // an outline's coverage worked out once (outlines_)
  int sx = 0, sy = 0;
};

struct DrawList::KeptBox {
  std::uint64_t key = 0;  // KeyOf the box: equal keys draw equal pixels
  // the box's own pixels over clear, rows of its clip, top first, written by its jobs before
  // they are read: made without the zeroing a vector gives (a window's panel kept at 1080x1920
  // is megabytes, and zeroing it took milliseconds on the thread that bins the frame)
  std::unique_ptr<std::uint32_t[]> pixels;
  std::size_t capacity = 0;
  void Reserve(std::size_t n) {
    if (n <= capacity) return;
    pixels.reset(new std::uint32_t[n]);
    capacity = n;
  }
  void Free() {
    pixels.reset();
    capacity = 0;
  }
  std::uint64_t seen = 0;  // the last frame it was asked for
};

// What a stamp's patch is drawn from: every value of its box but where it stands in whole pixels
// (ix, iy ride along for the caller and are not part of the key). Made with every byte zeroed
// first, compared and hashed byte by byte.
struct DrawList::StampKey {
  const MipImage* image;
  float values[26];  // the paint's colours, points, frame and flash; the box's size, map, extent
  std::int32_t level;
  std::uint8_t kind, hard, flipX, flipY, fx, fy;  // fx, fy: eighths of a pixel
  std::int32_t ix, iy;
  static const std::size_t kBytes;  // the bytes before ix: the key
  std::uint64_t Hash() const {
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    const auto* b = reinterpret_cast<const unsigned char*>(this);
    for (std::size_t i = 0; i + 8 <= kBytes; i += 8) {
      std::uint64_t w;
      std::memcpy(&w, b + i, 8);
      h = (h ^ w) * 0xFF51AFD7ED558CCDull;
      h ^= h >> 32;
    }
    std::uint64_t w = 0;
    std::memcpy(&w, b + kBytes / 8 * 8, kBytes % 8);
    h = (h ^ w) * 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 29);
  }
  bool operator==(const StampKey& o) const { return std::memcmp(this, &o, kBytes) == 0; }
};

const std::size_t DrawList::StampKey::kBytes = offsetof(DrawList::StampKey, ix);

struct DrawList::Stamp {
  // the key's hash, before it: a slot of the table whose stamp has another is passed over
  // without reading the key
  std::uint64_t hash = 0;
  StampKey key;
  std::size_t offset = 0;  // into stampPixels_: h rows of a span word (x0 | x1 << 16) and w pixels
  int w = 0, h = 0;
  int px = 0, py = 0;          // where the box's place within the pixel lies in the patch
  std::uint64_t used = 0;      // the frame (count of Clear()s) it was last asked for in
  ClipRect drawn{0, 0, 0, 0};  // the part of the patch drawn so far (patch coordinates)
};

// An outline's coverage over its whole extent, (glyph width + 2 ax) x (glyph height + 2 ay), rows
// top first: what RunOutline works out for a pixel, kept for every time the outline is drawn.
struct DrawList::OutlineMask {
  const GlyphBitmap* glyph = nullptr;
  int ax = 0, ay = 0;
  float perLevel = 0;
  std::vector<std::uint8_t> cov;
};

struct DrawList::KeptTile {
  std::vector<std::uint64_t> keys;    // the keys of the commands it drew, in order
  std::vector<std::uint32_t> pixels;  // the tile after its first `at` commands, rows bottom first
  int at = -1;                        // -1: nothing kept
  bool covered = false;  // this frame: its first command covers it opaquely, so its pixels owe
                         // nothing to what the picture held before
};

DrawList::DrawList() {
  cmds_.reserve(1024);
  points_.reserve(1024);
  boxes_.reserve(kKeptBoxes);
  boxTable_.assign(kKeptTable, -1);
  seenKeys_.assign(kKeptTable, 0);
  lastKeys_.assign(kKeptTable, 0);
  freeBoxes_.reserve(kKeptBoxes);
  outlineSeen_.assign(kOutlineMasks, 0);
  outlineLast_.assign(kOutlineMasks, 0);
  // Stamps come as balls reach places within a pixel they had not stood on: room for all of
  // them from the start, so that a new one allocates nothing (the memory is only reserved, and
  // only what stamps fill is ever touched).
  stamps_.reserve(kStamps + kStamps / 8);
  stampPixels_.reserve(kStampPixels + kStampPixels / 8);
  looseKeys_.reserve(64);
  largeSeen_.assign(1024, 0);
  largeLast_.assign(1024, 0);
  std::size_t table = 1024;  // as IndexStamps sizes it for the most stamps kept
  while (table < (kStamps + kStamps / 8) * 2 + 2) table *= 2;
  stampTable_.reserve(table);
}
DrawList::~DrawList() = default;

void DrawList::Clear() {
  if (PatchJobs() > 0) {  // a frame recorded and never drawn: its new patches still are
    Scratch scratch;
    DrawPatches(scratch);
  }
  cmds_.clear();
  points_.clear();
  looseKeys_.clear();
  std::swap(largeSeen_, largeLast_);
  std::fill(largeSeen_.begin(), largeSeen_.end(), 0);
  largeAsked_ = 0;
  largeMade_ = 0;
  std::swap(outlineSeen_, outlineLast_);
  std::fill(outlineSeen_.begin(), outlineSeen_.end(), 0);
  outlineAsked_ = 0;
  if (outlines_.size() >= kOutlineMasks) {  // full: start again with what comes next
    outlines_.clear();
    outlineIndex_.clear();
  }
  ++stampFrame_;
  TrimStamps();
}

void DrawList::ForgetSprites() {
  for (KeptBox& e : boxes_) e.seen = 0;
  std::fill(seenKeys_.begin(), seenKeys_.end(), 0);
  outlines_.clear();  // their keys hold the glyphs
  outlineIndex_.clear();
  std::fill(outlineSeen_.begin(), outlineSeen_.end(), 0);
  stamps_.clear();  // their keys hold the images
  PatchesDrawn();   // (and patches not drawn yet go with them)
  std::fill(largeLast_.begin(), largeLast_.end(), 0);
  std::fill(largeSeen_.begin(), largeSeen_.end(), 0);
  stampPixels_.clear();
  IndexStamps();
  ForgetTiles();
}

void DrawList::ForgetTiles() {
  for (KeptTile& t : tiles_) t.at = -1, t.keys.clear();
}

std::size_t DrawList::size() const {
  return cmds_.size();
}

namespace {

ClipRect BoundsOf(const Vector2* p, int n, float pad) {
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (int i = 1; i < n; ++i) {
    x0 = std::min(x0, p[i].x);
    x1 = std::max(x1, p[i].x);
    y0 = std::min(y0, p[i].y);
    y1 = std::max(y1, p[i].y);
  }
  auto lo = [](float v) { return static_cast<int>(std::clamp(std::floor(v), -1e7f, 1e7f)); };
  auto hi = [](float v) { return static_cast<int>(std::clamp(std::ceil(v), -1e7f, 1e7f)); };
  return {lo(x0 - pad), lo(y0 - pad), hi(x1 + pad), hi(y1 + pad)};
}

bool InKeySet(std::vector<std::uint64_t>& set, std::uint64_t key, bool add);

// Where a stamp's box stands in its patch, and the patch's size: two pixels round the box's reach
// (its fade and the bounds' rounding).
struct PatchPlace {
  int px, py, w, h;
};
PatchPlace PlaceIn(float halfX, float halfY) {
  const int px = static_cast<int>(std::ceil(halfX)) + 2,
            py = static_cast<int>(std::ceil(halfY)) + 2;
  return {px, py, 2 * px + 1, 2 * py + 1};
}
}  // namespace

void DrawList::Fill(const ClipRect& clip, std::uint32_t value) {
  if (clip.Empty()) return;
  Command c;
  c.kind = Command::kFill;
  c.clip = clip;
  c.value = value;
  cmds_.push_back(c);
}

void DrawList::Box(const BoxShape& s, const Paint& paint, const ClipRect& clip) {
  if (clip.Empty() || !(s.hx > 0) || !(s.hy > 0)) return;
  if (paint.kind != PaintKind::Texture && paint.color.a <= 0 &&
      (paint.kind == PaintKind::Solid || paint.color2.a <= 0))
    return;
  const float det = s.ax.x * s.ay.y - s.ay.x * s.ax.y;
  if (!std::isfinite(det) || std::fabs(det) < 1e-9f) return;
  if (!std::isfinite(s.origin.x) || !std::isfinite(s.origin.y)) return;
  // made where it is kept (a command is some 250 bytes, and a frame records a thousand boxes),
  // and taken back when it draws nothing; made a copy of one with every member at its default,
  // which costs less than one value-initialised (cleared whole, then set member by member)
  static const Command kNew{};
  Command& c = cmds_.emplace_back(kNew);
  c.kind = Command::kBox;
  c.hard = s.radius > 0 ? 0 : s.hardEdges;
  const float inv = 1.0f / det;
  c.lx = {s.ay.y * inv, -s.ax.y * inv};
  c.ly = {-s.ay.x * inv, s.ax.x * inv};
  c.hx = s.hx;
  c.hy = s.hy;
  c.radius = std::clamp(s.radius, 0.0f, std::min(s.hx, s.hy));
  c.soft = std::max(1.0f, s.soft);
  c.scale = std::sqrt(std::fabs(det));
  c.margin = c.soft * 0.5f / c.scale;
  c.paint = paint;
  const float m = c.margin;
  if (paint.kind == PaintKind::Texture) {
    // Texels per pixel along the image's two axes picks the level whose texels are about a pixel.
    const float rx = paint.src.width / (2 * s.hx) * std::hypot(c.lx.x, c.ly.x);
    const float ry = paint.src.height / (2 * s.hy) * std::hypot(c.lx.y, c.ly.y);
    const float rho = std::max(rx, ry);
    int level = rho >= 2 ? static_cast<int>(std::floor(std::log2(rho))) : 0;
    c.level = std::clamp(level, 0, static_cast<int>(paint.image->levels.size()) - 1);
  }
  // A small upright box whose every pixel costs a distance, a gradient or a texture sample is
  // stamped: it stands on the nearest 1/8 pixel (a shift of at most 1/16 pixel, which no eye
  // sees) and blends the patch drawn for its place within the pixel.
  Vector2 origin = s.origin;
  const bool stampable = s.ax.y == 0 && s.ay.x == 0 && std::fabs(origin.x) < 1e6f &&
                         std::fabs(origin.y) < 1e6f &&
                         (paint.kind == PaintKind::Radial ||
                          (paint.kind == PaintKind::Texture && !paint.fill.active) || c.soft > 1 ||
                          (c.radius > 0 && paint.kind != PaintKind::Texture));
  StampKey key;
  bool stamp = false, large = false;
  if (stampable) {
    // The sizes and colours of boxes that are meant to be alike (a kind of ball, seen through a
    // chain of transforms) differ in their last bits from box to box: kept to 14 bits (a part in
    // 16,000, a thousandth of a pixel on a ball), alike boxes share their stamps.
    // (the significand rounded to its top 14 bits, half to even, in the float's own bits: what
    // ldexp(nearbyint(frexp(v) * 16384) / 16384) gives, a carry rolling into the exponent,
    // without a library call for each of a box's seventeen values)
    auto near = [](float v) {
      std::uint32_t u;
      std::memcpy(&u, &v, 4);
      if ((u & 0x7F800000u) == 0 || (u & 0x7F800000u) == 0x7F800000u) return v;  // 0, tiny, inf
      u += 0x1FFu + ((u >> 10) & 1u);
      u &= ~0x3FFu;
      std::memcpy(&v, &u, 4);
      return v;
    };
#if defined(__SSE2__)
    // the same, four values at a time: the box's sizes and its map, then the paint's two colours
    // and its two points (four floats each, side by side)
    auto near4 = [](const float* from, float* to) {
      const __m128i u = _mm_castps_si128(_mm_loadu_ps(from));
      const __m128i e = _mm_and_si128(u, _mm_set1_epi32(0x7F800000));
      const __m128i keep = _mm_or_si128(_mm_cmpeq_epi32(e, _mm_setzero_si128()),
                                        _mm_cmpeq_epi32(e, _mm_set1_epi32(0x7F800000)));
      const __m128i odd = _mm_and_si128(_mm_srli_epi32(u, 10), _mm_set1_epi32(1));
      const __m128i r = _mm_and_si128(_mm_add_epi32(u, _mm_add_epi32(_mm_set1_epi32(0x1FF), odd)),
                                      _mm_set1_epi32(~0x3FF));
      _mm_storeu_ps(
          to, _mm_castsi128_ps(_mm_or_si128(_mm_and_si128(keep, u), _mm_andnot_si128(keep, r))));
    };
    static_assert(sizeof(Premul) == 4 * sizeof(float) && sizeof(Vector2) == 2 * sizeof(float));
    static_assert(offsetof(Paint, to) == offsetof(Paint, from) + sizeof(Vector2));
    float sizes[4] = {c.hx, c.hy, c.radius, c.lx.x};
    near4(sizes, sizes);
    c.hx = sizes[0];
    c.hy = sizes[1];
    c.radius = std::min(sizes[2], std::min(c.hx, c.hy));
    c.lx.x = sizes[3];
    c.ly.y = near(c.ly.y);
    near4(&c.paint.color.r, &c.paint.color.r);
    near4(&c.paint.color2.r, &c.paint.color2.r);
    near4(&c.paint.from.x, &c.paint.from.x);
#else
    c.hx = near(c.hx);
    c.hy = near(c.hy);
    c.radius = std::min(near(c.radius), std::min(c.hx, c.hy));
    c.lx.x = near(c.lx.x);
    c.ly.y = near(c.ly.y);
    for (float* v : {&c.paint.color.r, &c.paint.color.g, &c.paint.color.b, &c.paint.color.a,
                     &c.paint.color2.r, &c.paint.color2.g, &c.paint.color2.b, &c.paint.color2.a,
                     &c.paint.from.x, &c.paint.from.y, &c.paint.to.x, &c.paint.to.y})
      *v = near(*v);
#endif
    c.scale = std::sqrt(std::fabs(c.lx.x * c.ly.y));
    c.margin = c.soft * 0.5f / c.scale;
    const float halfX = (c.hx + c.margin) / std::fabs(c.lx.x),
                halfY = (c.hy + c.margin) / std::fabs(c.ly.y);
    const bool small = halfX <= kStampHalf && halfY <= kStampHalf;
    // A larger upright sprite (a backdrop's layer, a panel) stands on whole pixels: however it
    // moves (a world scrolling by, the board dragged), it stays the same patch.
    // (not the slices of a framed image: each on whole pixels of its own, their seams would
    // open or overlap by a pixel)
    large = !small && paint.kind == PaintKind::Texture && c.hard == 0 && halfX <= kLargeStampHalf &&
            halfY <= kLargeStampHalf;
    if (small || large) {
      const long qx = small ? std::lround(origin.x * 8) : std::lround(origin.x) * 8;
      const long qy = small ? std::lround(origin.y * 8) : std::lround(origin.y) * 8;
      origin = {static_cast<float>(qx) * 0.125f, static_cast<float>(qy) * 0.125f};
      std::memset(&key, 0, sizeof key);
      key.image = paint.kind == PaintKind::Texture ? paint.image : nullptr;
      const Paint& p = c.paint;
      const float values[] = {
          p.color.r,   p.color.g,    p.color.b, p.color.a, p.color2.r, p.color2.g, p.color2.b,
          p.color2.a,  p.from.x,     p.from.y,  p.to.x,    p.to.y,     p.src.x,    p.src.y,
          p.src.width, p.src.height, c.hx,      c.hy,      c.radius,   c.soft,     c.lx.x,
          c.ly.y,      c.scale,      halfX,     halfY,     paint.flash};
      static_assert(sizeof values == sizeof key.values);
      std::memcpy(key.values, values, sizeof values);
      key.level = c.level;
      key.kind = static_cast<std::uint8_t>(paint.kind);
      key.hard = c.hard;
      key.flipX = paint.flipX;
      key.flipY = paint.flipY;
      key.fx = static_cast<std::uint8_t>(qx & 7);
      key.fy = static_cast<std::uint8_t>(qy & 7);
      key.ix = static_cast<std::int32_t>(qx >> 3);
      key.iy = static_cast<std::int32_t>(qy >> 3);
      stamp = true;
    }
  }
  c.l0 = -(c.lx * origin.x + c.ly * origin.y);
  c.centre = origin;
  const Vector2 corners[4] = {origin + s.ax * (-s.hx - m) + s.ay * (-s.hy - m),
                              origin + s.ax * (s.hx + m) + s.ay * (-s.hy - m),
                              origin + s.ax * (s.hx + m) + s.ay * (s.hy + m),
                              origin + s.ax * (-s.hx - m) + s.ay * (s.hy + m)};
  c.clip = BoundsOf(corners, 4, 1).Intersect(clip);
  if (c.clip.Empty()) {
    cmds_.pop_back();
    return;
  }
  if (stamp) {
    // A large sprite seen for the first time (one that grows or shrinks changes every frame) is
    // drawn as its box, standing where its patch would, and kept as a stamp only when it is
    // asked for again.
    bool keep = true;
    if (large) {
      // (a world coming in brings a dozen layers at once: their patches are made over a few
      // frames, so that no frame draws much more than its share; the found ones cost only
      // what they show for the first time)
      const std::uint64_t h = key.Hash();
      const PatchPlace at = PlaceIn(key.values[23], key.values[24]);
      const ClipRect shown =
          ClipRect{key.ix - at.px, key.iy - at.py, key.ix - at.px + at.w, key.iy - at.py + at.h}
              .Intersect(clip);
      const std::size_t area = shown.Empty() ? 0
                                             : static_cast<std::size_t>(shown.x1 - shown.x0) *
                                                   static_cast<std::size_t>(shown.y1 - shown.y0);
      keep = InKeySet(largeLast_, h, false) &&
             (largeMade_ == 0 || largeMade_ + area <= largeShare_);  // one, however large
      if (largeAsked_ < largeSeen_.size() / 2 && !InKeySet(largeSeen_, h, true)) ++largeAsked_;
    }
    const ClipRect patch = StampFor(key, c, keep);
    c.clip = patch.Intersect(clip);
    if (c.clip.Empty()) {
      cmds_.pop_back();
    } else if (c.stamp >= 0) {
      const std::size_t drawn = ShowStamp(c);
      if (large) largeMade_ += drawn;
    }
  }
}

void DrawList::Polygon(const Vector2* pts, int n, Color color, const ClipRect& clip,
                       const Color* color2, Vector2 from, Vector2 to) {
  if (n < 3 || clip.Empty() || (color.a <= 0 && (!color2 || color2->a <= 0))) return;
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(pts[i].x) || !std::isfinite(pts[i].y)) return;
  Command c;
  c.kind = Command::kPolygon;
  c.clip = BoundsOf(pts, n, 1).Intersect(clip);
  if (c.clip.Empty()) return;
  c.first = static_cast<int>(points_.size());
  c.count = n;
  c.color = Premul::Of(color);
  if (color2) c.paint = Paint::Linear(color, *color2, from, to);
  points_.insert(points_.end(), pts, pts + n);
  cmds_.push_back(c);
}

void DrawList::Glyph(const GlyphBitmap& g, int left, int top, Color color, const ClipRect& clip) {
  if (g.width <= 0 || g.height <= 0 || color.a <= 0) return;
  const ClipRect bounds =
      ClipRect{left, top - g.height + 1, left + g.width, top + 1}.Intersect(clip);
  if (bounds.Empty()) return;
  static const Command kNew{};
  Command& c = cmds_.emplace_back(kNew);  // made in place, as a box is
  c.kind = Command::kGlyph;
  c.clip = bounds;
  c.glyph = &g;
  c.left = left;
  c.top = top;
  c.color = Premul::Of(color);
}

void DrawList::GlyphOutline(const GlyphBitmap& g, int left, int top, int ax, int ay, Color color,
                            const ClipRect& clip) {
  if (g.width <= 0 || g.height <= 0 || color.a <= 0) return;
  ax = std::abs(ax);
  ay = std::abs(ay);
  Command c;
  c.kind = Command::kOutline;
  c.clip =
      ClipRect{left - ax, top - g.height + 1 - ay, left + g.width + ax, top + 1 + ay}.Intersect(
          clip);
  if (c.clip.Empty()) return;
  c.glyph = &g;
  c.left = left;
  c.top = top;
  c.first = ax;  // the offsets ride in the polygon fields
  c.count = ay;
  c.color = Premul::Of(color);
  c.mask = OutlineFor(g, ax, ay, c.color.a / 255.0f);
  cmds_.push_back(c);
}

namespace {
constexpr int kOutlineDirs[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                    {1, 0},   {-1, 1}, {0, 1},  {1, 1}};
}  // namespace

namespace {
// A set of 64-bit keys kept in a power-of-two table by open addressing, 0 marking an empty slot
// (a key is stored with its lowest bit set): true when `key` is in it; with `add`, `key` is put in
// when it was not. Its owner keeps it at most half full and empties it with a fill of 0.
bool InKeySet(std::vector<std::uint64_t>& set, std::uint64_t key, bool add) {
  key |= 1;
  const std::size_t mask = set.size() - 1;
  for (std::size_t b = (key ^ (key >> 29)) & mask;; b = (b + 1) & mask) {
    if (set[b] == key) return true;
    if (set[b] == 0) {
      if (add) set[b] = key;
      return false;
    }
  }
}
}  // namespace

// The outline's coverage, worked out the first time it is asked for (as RunOutline works each
// pixel out, in the same order, so the same values) and kept; -1 once the store is full.
// Allocates only for an outline not seen before.
int DrawList::OutlineFor(const GlyphBitmap& g, int ax, int ay, float perLevel) {
  std::uint32_t bits;
  std::memcpy(&bits, &perLevel, 4);
  const std::uint64_t key = (reinterpret_cast<std::uintptr_t>(&g) * 0x9E3779B97F4A7C15ull) ^
                            (static_cast<std::uint64_t>(bits) << 20) ^
                            (static_cast<std::uint64_t>(ax) << 8) ^ static_cast<std::uint64_t>(ay);
  if (const auto it = outlineIndex_.find(key); it != outlineIndex_.end()) {
    const OutlineMask& e = outlines_[static_cast<std::size_t>(it->second)];
    return e.glyph == &g && e.ax == ax && e.ay == ay && e.perLevel == perLevel ? it->second : -1;
  }
  // Only an outline drawn the same the frame before is kept: a fading label's alpha changes
  // every frame, and its outlines would fill the store with what is never drawn again.
  const bool before = InKeySet(outlineLast_, key, false);
  if (outlineAsked_ < outlineSeen_.size() / 2 && !InKeySet(outlineSeen_, key, true))
    ++outlineAsked_;
  if (!before || outlines_.size() >= kOutlineMasks) return -1;
  OutlineMask e;
  e.glyph = &g;
  e.ax = ax;
  e.ay = ay;
  e.perLevel = perLevel;
  const int w = g.width + 2 * ax, h = g.height + 2 * ay;
  e.cov.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  std::vector<float> kept(static_cast<std::size_t>(w));
  for (int v = 0; v < h; ++v) {  // row v of the extent, top first
    std::fill(kept.begin(), kept.end(), 1.0f);
    for (const auto& d : kOutlineDirs) {
      const int my = v - ay - d[1] * ay;  // the glyph's row under this copy
      if (my < 0 || my >= g.height) continue;
      const int shift = ax + d[0] * ax;  // where this copy's column 0 lies in the extent
      const std::uint8_t* mask = g.alpha.data() + static_cast<std::size_t>(my) * g.width;
      for (int x = 0; x < g.width; ++x)
        kept[static_cast<std::size_t>(x + shift)] *= 1.0f - perLevel * static_cast<float>(mask[x]);
    }
    std::uint8_t* row = e.cov.data() + static_cast<std::size_t>(v) * w;
    for (int i = 0; i < w; ++i) {
      const float k = std::min(
          std::max(1.0f - kept[static_cast<std::size_t>(i)], 0.0f) * 255.0f + 0.5f, 255.0f);
      row[i] = static_cast<std::uint8_t>(static_cast<int>(k));
    }
  }
  outlines_.push_back(std::move(e));
  outlineIndex_.emplace(key, static_cast<int>(outlines_.size() - 1));
  return static_cast<int>(outlines_.size() - 1);
}

// ============================================================================================
// Boxes
// ============================================================================================

namespace {

// Pixels x of [x0, x1) whose centre value b + (x + 0.5) * k lies in [lo, hi].
inline void Span(float b, float k, float lo, float hi, int& x0, int& x1) {
  if (std::fabs(k) < 1e-12f) {
    if (b < lo || b > hi) x1 = x0;
    return;
  }
  float t0 = (lo - b) / k, t1 = (hi - b) / k;
  if (t0 > t1) std::swap(t0, t1);
  const float a = std::ceil(t0 - 0.5f), e = std::floor(t1 - 0.5f) + 1;
  x0 = std::max(x0, static_cast<int>(std::clamp(a, -1e7f, 1e7f)));
  x1 = std::min(x1, static_cast<int>(std::clamp(e, -1e7f, 1e7f)));
}

struct Texel {
  int r, g, b, a;
};

// Bilinear sample at texel coordinates (tx, ty) (texel centres at whole numbers), clamped to the
// frame [minX, maxX] x [minY, maxY] so that neighbours in the atlas never bleed in.
inline Texel Sample(const RgbaImage& img, float tx, float ty, float minX, float maxX, float minY,
                    float maxY) {
  tx = std::clamp(tx, minX, maxX);
  ty = std::clamp(ty, minY, maxY);
  const float fx0 = FloorPos(tx), fy0 = FloorPos(ty);
  const int x0 = static_cast<int>(fx0), y0 = static_cast<int>(fy0);
  const int wx = static_cast<int>((tx - fx0) * 256.0f), wy = static_cast<int>((ty - fy0) * 256.0f);
  const int x1 = tx < maxX ? x0 + 1 : x0, y1 = ty < maxY ? y0 + 1 : y0;
  const std::uint32_t p00 = img.Texel(x0, y0), p10 = img.Texel(x1, y0), p01 = img.Texel(x0, y1),
                      p11 = img.Texel(x1, y1);
  if (wx == 0 && wy == 0) return {ChannelR(p00), ChannelG(p00), ChannelB(p00), ChannelA(p00)};
  const std::uint32_t m =
      Bilinear(p00, p10, p01, p11, static_cast<std::uint32_t>(wx), static_cast<std::uint32_t>(wy));
  return {ChannelR(m), ChannelG(m), ChannelB(m), ChannelA(m)};
}

}  // namespace

namespace {

struct BoxRaster {
  float hx, hy, r, soft, scale;
  std::uint8_t hard;
  const Paint* paint;
  // textures
  const RgbaImage* img = nullptr;
  float f = 1, minX = 0, maxX = 0, minY = 0, maxY = 0;
  // gradients
  Vector2 gdir{};
  Rgba8 solid{};
  bool whiteTint = false;                  // texels drawn as they are: a white tint and no flash
  int flash = 0;                           // 0..255 of the way to white
  float covScale = 1;                      // pixels of fade per local unit of distance, over `soft`
  float invW = 1, invH = 1;                // 1 / the box's full width and height
  float tx0 = 0, kx = 0, ty0 = 0, ky = 0;  // texel = t0 + local * k on each axis

  // Coverage 0..255 of the pixel whose centre has local coordinates (u, v).
  int Coverage(float u, float v) const {
    float d;
    if (r > 0) {
      const float qx = std::fabs(u) - (hx - r), qy = std::fabs(v) - (hy - r);
      const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
      d = std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
    } else {
      d = -std::numeric_limits<float>::infinity();
      if (!(hard & kHardLeft)) d = std::max(d, -u - hx);
      if (!(hard & kHardRight)) d = std::max(d, u - hx);
      if (!(hard & kHardBottom)) d = std::max(d, -v - hy);
      if (!(hard & kHardTop)) d = std::max(d, v - hy);
    }
    float c = math::Clamp01(0.5f - d * covScale);
    if (soft > 1) c = c * c * (3 - 2 * c);  // a blurred edge eases in and out
    return static_cast<int>(c * 255.0f + 0.5f);
  }

  // The paint's premultiplied colour at (u, v), pixel (x, y); a < 0 when a fill mask hides it.
  Rgba8 Colour(float u, float v, int x, int y) const {
    switch (paint->kind) {
      case PaintKind::Solid:
        return solid;
      case PaintKind::Linear: {
        const float t = math::Clamp01((u - paint->from.x) * gdir.x + (v - paint->from.y) * gdir.y);
        return Quantise(Lerp(t), x, y);
      }
      case PaintKind::Radial: {
        const float du = (u - paint->from.x) * gdir.x, dv = (v - paint->from.y) * gdir.y;
        const float t = math::Clamp01(std::sqrt(du * du + dv * dv));
        return Quantise(Lerp(t), x, y);
      }
      case PaintKind::Texture: {
        if (paint->fill.active) {
          const float cu = math::Clamp01(u * invW + 0.5f), cv = math::Clamp01(v * invH + 0.5f);
          if (!paint->fill.Shows(cu, cv)) return {0, 0, 0, -1};
        }
        // texel coordinates are linear in (u, v); Sample clamps them to the frame
        const Texel t = Sample(*img, tx0 + u * kx, ty0 + v * ky, minX, maxX, minY, maxY);
        if (t.a == 0 && t.r == 0 && t.g == 0 && t.b == 0) return {0, 0, 0, 0};
        if (whiteTint) return {t.r, t.g, t.b, t.a};
        const Rgba8 c{Div255(t.r * solid.r), Div255(t.g * solid.g), Div255(t.b * solid.b),
                      Div255(t.a * solid.a)};
        if (flash == 0) return c;
        // premultiplied white of the texel's alpha is (a, a, a, a)
        return {c.r + Div255((c.a - c.r) * flash), c.g + Div255((c.a - c.g) * flash),
                c.b + Div255((c.a - c.b) * flash), c.a};
      }
    }
    return solid;
  }

  Premul Lerp(float t) const {
    const Premul& a = paint->color;
    const Premul& b = paint->color2;
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
  }
};

}  // namespace

// A mixed texel tinted as BoxRaster::Colour tints it: each channel times the tint over 255, then
// the flash's share of the way to its alpha (premultiplied white).
inline std::uint32_t TintedTexel(std::uint32_t m, const BoxRaster& br) {
  if (br.whiteTint) return m;
  const Rgba8 tint = br.solid;
  const int r = Div255(ChannelR(m) * tint.r), g = Div255(ChannelG(m) * tint.g),
            b = Div255(ChannelB(m) * tint.b), a = Div255(ChannelA(m) * tint.a);
  const int f = br.flash;
  return f == 0 ? PackRgba(r, g, b, a)
                : PackRgba(r + Div255((a - r) * f), g + Div255((a - g) * f),
                           b + Div255((a - b) * f), a);
}

#if defined(__SSE2__)
// The last step of a bilinear sample and its tint, in vector lanes: `pairs` holds two 16-bit
// values a, b of R, G, B, A in turn (texels already mixed along one axis, each at most 255 * 256),
// mixed along the other by w of 256 in 32-bit lanes as (a (256 - w) + b w + 32768) >> 16, which
// is the very sum Bilinear rounds (the same four products); then tinted as TintedTexel does.
struct TexelMix {
  __m128i zero = _mm_setzero_si128(), lowByte = _mm_set1_epi16(0xFF), half = _mm_set1_epi32(32768);
  __m128i t16, f16;
  bool white, flash;
  explicit TexelMix(const BoxRaster& br)
      : t16(_mm_setr_epi16(static_cast<short>(br.solid.r), static_cast<short>(br.solid.g),
                           static_cast<short>(br.solid.b), static_cast<short>(br.solid.a), 0, 0, 0,
                           0)),
        f16(_mm_set1_epi16(static_cast<short>(br.flash))),
        white(br.whiteTint),
        flash(br.flash != 0) {}
  std::uint32_t operator()(__m128i pairs, int w) const {
    const __m128i weights = _mm_set1_epi32((w << 16) | (256 - w));
    __m128i sum =
        _mm_add_epi32(_mm_slli_epi32(_mm_madd_epi16(_mm_srli_epi16(pairs, 8), weights), 8),
                      _mm_madd_epi16(_mm_and_si128(pairs, lowByte), weights));
    sum = _mm_srli_epi32(_mm_add_epi32(sum, half), 16);
    __m128i c = _mm_packs_epi32(sum, zero);  // R G B A in the low four lanes
    if (!white) {
      c = Scale16(c, t16);
      if (flash) c = _mm_add_epi16(c, Scale16(_mm_sub_epi16(Alpha16(c), c), f16));
    }
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(c, zero)));
  }
};
#endif

// The fully covered run [x0, x1) of an upright sprite: the texture row pair and its weight are
// found once, then each pixel only moves along u (local u = `bu` + (x + 0.5) * `du`; v fixed).
// Each pixel's u is worked out from its own x, never stepped from the run's start, so that a
// pixel comes out the same wherever the run it falls in begins (a tile's edge, a cut).
static void TextureCore(const BoxRaster& br, std::uint32_t* row, int x0, int x1, float bu, float du,
                        float v) {
  const RgbaImage& img = *br.img;
  const float ty = std::clamp(br.ty0 + v * br.ky, br.minY, br.maxY);
  const float fy0 = FloorPos(ty);
  const int y0 = static_cast<int>(fy0), wy = static_cast<int>((ty - fy0) * 256.0f);
  const int y1 = ty < br.maxY ? y0 + 1 : y0;
  const std::uint32_t* r0 = img.pixels.data() + static_cast<std::size_t>(y0) * img.width;
  const std::uint32_t* r1 = img.pixels.data() + static_cast<std::size_t>(y1) * img.width;
#if defined(__SSE2__)
  // The two texture rows mixed by their weight once for the texels the run reaches, each channel
  // c0 (256 - wy) + c1 wy kept whole in a 16-bit lane (at most 255 * 256); each pixel then mixes
  // two of those across by wx in 32-bit lanes, (a (256 - wx) + b wx + 32768) >> 16, which is the
  // very sum Bilinear rounds (the same four products), so the picture does not change.
  constexpr int kSpan = 1024, kRun = 64;
  if (x1 > x0) {
    auto texelX = [&](int x) {
      const float u = bu + (static_cast<float>(x) + 0.5f) * du;
      return std::clamp(br.tx0 + u * br.kx, br.minX, br.maxX);
    };
    const float ca = texelX(x0), cb = texelX(x1 - 1);
    const int lo = std::max(0, static_cast<int>(FloorPos(std::min(ca, cb))) - 1);
    const int hi = std::min(img.width - 1, static_cast<int>(FloorPos(std::max(ca, cb))) + 2);
    if (hi - lo < kSpan) {
      alignas(16) std::uint64_t mixed[kSpan + 2];
      const __m128i zero = _mm_setzero_si128();
      const __m128i w0 = _mm_set1_epi16(static_cast<short>(256 - wy)),
                    w1 = _mm_set1_epi16(static_cast<short>(wy));
      __m128i any = zero;
      for (int i = lo; i <= hi; i += 2) {  // two texels a step (the second slot past hi unread)
        const bool two = i < hi;
        const __m128i a = two ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0 + i))
                              : _mm_cvtsi32_si128(static_cast<int>(r0[i]));
        const __m128i b = two ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r1 + i))
                              : _mm_cvtsi32_si128(static_cast<int>(r1[i]));
        const __m128i m = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), w0),
                                        _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), w1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(mixed + (i - lo)), m);
        any = _mm_or_si128(any, m);
      }
      // a clear row of the sprite (the sky over a backdrop's hills) leaves the picture alone
      if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, zero)) == 0xFFFF) return;
      const TexelMix mix(br);
      // in chunks: each pixel's texel and weight first (plain float arithmetic, vector code),
      // then its colour from the two mixed texels, then the chunk blended
      alignas(16) std::int32_t index[kRun], weight[kRun], next[kRun];
      alignas(16) std::uint32_t colours[kRun];
      for (int x = x0; x < x1; x += kRun) {
        const int n = std::min(kRun, x1 - x);
        for (int i = 0; i < n; ++i) {
          const float cx = texelX(x + i);
          const float fx0 = FloorPos(cx);
          index[i] = static_cast<int>(fx0);
          weight[i] = static_cast<int>((cx - fx0) * 256.0f);
          next[i] = cx < br.maxX ? 1 : 0;
        }
        for (int i = 0; i < n; ++i) {
          const int i0 = std::clamp(index[i], lo, hi), i1 = std::min(i0 + next[i], hi);
          colours[i] = 0;
          if ((mixed[i0 - lo] | mixed[i1 - lo]) == 0) continue;  // the clear parts of a sprite
          const __m128i v0 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(mixed + (i0 - lo)));
          const __m128i v1 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(mixed + (i1 - lo)));
          colours[i] = mix(_mm_unpacklo_epi16(v0, v1), weight[i]);
        }
        OverRow(row + x, colours, n);
      }
      return;
    }
  }
#endif
  for (int x = x0; x < x1; ++x) {
    const float u = bu + (static_cast<float>(x) + 0.5f) * du;
    const float cx = std::clamp(br.tx0 + u * br.kx, br.minX, br.maxX);
    const float fx0 = FloorPos(cx);
    const int i0 = static_cast<int>(fx0), wx = static_cast<int>((cx - fx0) * 256.0f);
    const int i1 = cx < br.maxX ? i0 + 1 : i0;
    const std::uint32_t p00 = r0[i0], p10 = r0[i1], p01 = r1[i0], p11 = r1[i1];
    if ((p00 | p10 | p01 | p11) == 0) continue;  // the clear parts of a sprite
    const std::uint32_t m = TintedTexel(Bilinear(p00, p10, p01, p11, static_cast<std::uint32_t>(wx),
                                                 static_cast<std::uint32_t>(wy)),
                                        br);
    if (m == 0) continue;
    row[x] = OverPacked(row[x], m);
  }
}

// The fully covered run [x0, x1) of a turned sprite (a hero's limb in its pose): each pixel's
// texel worked out from its own x (local (u, v) = (`bu`, `bv`) + (x + 0.5) * `lx`), then mixed,
// tinted and blended as BoxRaster::Colour and the edge pixels do, to the very same values.
static void TurnedTextureCore(const BoxRaster& br, std::uint32_t* row, int x0, int x1, float bu,
                              float bv, Vector2 lx) {
  const RgbaImage& img = *br.img;
  const std::uint32_t* texels = img.pixels.data();
  const int width = img.width;
  constexpr int kRun = 64;
  alignas(16) std::int32_t at[kRun], wx[kRun], wy[kRun], right[kRun], down[kRun];
  alignas(16) std::uint32_t colours[kRun];
#if defined(__SSE2__)
  const TexelMix mix(br);
  const __m128i zero = _mm_setzero_si128();
#endif
  for (int x = x0; x < x1; x += kRun) {
    const int n = std::min(kRun, x1 - x);
    // each pixel's texel and weights first (plain float arithmetic, vector code)
    for (int i = 0; i < n; ++i) {
      const float px = static_cast<float>(x + i) + 0.5f;
      const float u = bu + px * lx.x, v = bv + px * lx.y;
      const float tx = std::clamp(br.tx0 + u * br.kx, br.minX, br.maxX);
      const float ty = std::clamp(br.ty0 + v * br.ky, br.minY, br.maxY);
      const float fx = FloorPos(tx), fy = FloorPos(ty);
      at[i] = static_cast<int>(fy) * width + static_cast<int>(fx);
      wx[i] = static_cast<int>((tx - fx) * 256.0f);
      wy[i] = static_cast<int>((ty - fy) * 256.0f);
      right[i] = tx < br.maxX ? 1 : 0;
      down[i] = ty < br.maxY ? width : 0;
    }
    for (int i = 0; i < n; ++i) {
      const std::uint32_t* t = texels + at[i];
      const std::uint32_t p00 = t[0], p10 = t[right[i]], p01 = t[down[i]],
                          p11 = t[down[i] + right[i]];
      colours[i] = 0;
      if ((p00 | p10 | p01 | p11) == 0) continue;  // the clear parts of a sprite
#if defined(__SSE2__)
      // the columns mixed by wx in 16-bit lanes (at most 255 * 256), top row then bottom row,
      // then the rows by wy
      const __m128i left =
          _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(p00)),
                                               _mm_cvtsi32_si128(static_cast<int>(p01))),
                            zero);
      const __m128i rightTexels =
          _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(p10)),
                                               _mm_cvtsi32_si128(static_cast<int>(p11))),
                            zero);
      const __m128i cols =
          _mm_add_epi16(_mm_mullo_epi16(left, _mm_set1_epi16(static_cast<short>(256 - wx[i]))),
                        _mm_mullo_epi16(rightTexels, _mm_set1_epi16(static_cast<short>(wx[i]))));
      colours[i] = mix(_mm_unpacklo_epi16(cols, _mm_srli_si128(cols, 8)), wy[i]);
#else
      colours[i] = TintedTexel(Bilinear(p00, p10, p01, p11, static_cast<std::uint32_t>(wx[i]),
                                        static_cast<std::uint32_t>(wy[i])),
                               br);
#endif
    }
    OverRow(row + x, colours, n);
  }
}

// The radial gradient's premultiplied colour at the pixel x + 0.5 of a row, as BoxRaster::Colour
// gives it (the clamps of Quantise done in float, where they come out the same), in plain float
// arithmetic with no branch, so that loops over a row become vector code.
struct RadialPaint {
  Premul c0, d;
  Vector2 from, inv;
  bool opaque;
  RadialPaint(const Paint& p, Vector2 radiiInv)
      : c0(p.color),
        d{p.color2.r - p.color.r, p.color2.g - p.color.g, p.color2.b - p.color.b,
          p.color2.a - p.color.a},
        from(p.from),
        inv(radiiInv),
        opaque(p.color.a >= 1 && p.color2.a >= 1) {}
  [[gnu::always_inline]] std::uint32_t At(float u, float v, float threshold) const {
    const float du = (u - from.x) * inv.x, dv = (v - from.y) * inv.y;
    const float t = std::min(std::sqrt(du * du + dv * dv), 1.0f);
    auto q = [](float c) {
      return static_cast<std::uint32_t>(static_cast<int>(std::min(std::max(c, 0.0f), 255.0f)));
    };
    const float a = (c0.a + d.a * t) * 255.0f + threshold;
    const float r = std::min((c0.r + d.r * t) * 255.0f + threshold, a);
    const float g = std::min((c0.g + d.g * t) * 255.0f + threshold, a);
    const float b = std::min((c0.b + d.b * t) * 255.0f + threshold, a);
    return q(r) | q(g) << 8 | q(b) << 16 | q(a) << 24;
  }
};

// The dither threshold of each pixel of a chunk of a row, by the row's y & 3, from x & 3.
constexpr int kChunk = 64;
constexpr auto kThresholds = [] {
  std::array<std::array<float, kChunk + 4>, 4> t{};
  for (int j = 0; j < 4; ++j)
    for (int k = 0; k < kChunk + 4; ++k)
      t[j][k] = (static_cast<float>(kBayer[j][k & 3]) + 0.5f) / 16.0f;
  return t;
}();

// The rows of a circle in a solid or radial paint, edge ring and inside alike: for each pixel
// the coverage from the distance as BoxRaster::Coverage works it out, the colour, source-over, in
// loops with no branch per pixel that the compiler turns into vector code. A circle is small (a
// ball, a peg) and its rows short, so one pass over each row costs less than splitting it.
struct CircleKernel {
  const BoxRaster& br;
  RadialPaint paint;
  bool radial;
  std::uint32_t solid;
  float cx, cy, smooth;
  CircleKernel(const BoxRaster& b, const Paint& p)
      : br(b),
        paint(p, b.gdir),
        radial(p.kind == PaintKind::Radial),
        solid(PackRgba(b.solid.r, b.solid.g, b.solid.b, b.solid.a)),
        cx(b.hx - b.r),
        cy(b.hy - b.r),
        smooth(b.soft > 1 ? 1.0f : 0.0f) {}

  void Row(std::uint32_t* row, int x0, int x1, float bu, float bv, Vector2 lx, int y) const {
    const float* thr = kThresholds[y & 3].data();
    std::uint32_t cov[kChunk], colours[kChunk];
    for (int x = x0; x < x1; x += kChunk) {
      const int n = std::min(kChunk, x1 - x);
      for (int i = 0; i < n; ++i) {
        const float px = static_cast<float>(x + i) + 0.5f;
        const float u = bu + px * lx.x, v = bv + px * lx.y;
        const float qx = std::fabs(u) - cx, qy = std::fabs(v) - cy;
        const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
        const float dist = std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - br.r;
        float c = std::min(std::max(0.5f - dist * br.covScale, 0.0f), 1.0f);
        c += smooth * (c * c * (3 - 2 * c) - c);
        cov[i] = static_cast<std::uint32_t>(static_cast<int>(c * 255.0f + 0.5f));
      }
      if (radial) {
        const float* th = thr + (x & 3);
        for (int i = 0; i < n; ++i) {
          const float px = static_cast<float>(x + i) + 0.5f;
          colours[i] = paint.At(bu + px * lx.x, bv + px * lx.y, th[i]);
        }
      }
      for (int i = 0; i < n; ++i) {
        const std::uint32_t s = ScalePacked(radial ? colours[i] : solid, cov[i]);
        row[x + i] = s + ScalePacked(row[x + i], 255 - (s >> 24));
      }
    }
  }
};

// The fully covered run [x0, x1) of a radial gradient, the same colours as BoxRaster::Colour
// gives (the clamps of Quantise done in float, where they are the same): in chunks, the colours
// first, in a loop of plain float arithmetic the compiler turns into vector code, then blended.
static void RadialCore(const Paint& p, Vector2 inv, std::uint32_t* row, int x0, int x1, float bu,
                       float bv, Vector2 lx, int y) {
  const float* thr = kThresholds[y & 3].data();
  const RadialPaint paint(p, inv);
  std::uint32_t colours[kChunk];
  for (int x = x0; x < x1; x += kChunk) {
    const int n = std::min(kChunk, x1 - x);
    const float* th = thr + (x & 3);
    for (int i = 0; i < n; ++i) {
      const float px = static_cast<float>(x + i) + 0.5f;
      colours[i] = paint.At(bu + px * lx.x, bv + px * lx.y, th[i]);
    }
    if (paint.opaque) {
      std::copy(colours, colours + n, row + x);
    } else {
      for (int i = 0; i < n; ++i) row[x + i] = OverPacked(row[x + i], colours[i]);
    }
  }
}

// ============================================================================================
// Polygons
// ============================================================================================

namespace {

// The steepest rise per run an edge is given: a piece of an edge nearer upright shares its area
// between two cells off by less than a millionth of a pixel.
constexpr float kSteepest = 1e6f;

// Adds to `cells` the signed area a piece of edge covers in each cell of one pixel row: the piece
// runs from x0 to x1 (cells count from 0; its order along the row does not matter) and spans a
// height `d` of the row (negative for edges going down). Summed left to right, the cells give each
// pixel's covered area. Pieces left of the row land on cell 0; right of it, they cover nothing.
// [lo, hi] grows to the cells touched. `rise` is the edge's |dy/dx| (at most kSteepest).
void AddPiece(float* cells, int width, float xa, float xb, float d, float rise, int& lo, int& hi) {
  float x0 = std::min(xa, xb), x1 = std::max(xa, xb);  // (no branch on the edge's way)
  if (x0 >= 0 && x1 < static_cast<float>(width)) {
    const float fx0 = FloorPos(x0), split = fx0 + 1;
    if (x1 <= split + 1) {
      // Within two cells, the most a steep edge crosses, and with no branch on whether it
      // crosses into the second: the part right of the split (none if it stays in the first)
      // rises `db`, the rest `da`, each adding what a piece within one cell adds.
      const int i = static_cast<int>(fx0);
      const float at = std::min(x1, split);
      const float db = std::copysign(std::min(std::fabs(d), (x1 - at) * rise), d), da = d - db;
      const float ma = 0.5f * (x0 + at) - fx0, mb = 0.5f * (at + x1) - split;
      cells[i] += da * (1 - ma);
      cells[i + 1] += da * ma + db * (1 - mb);
      cells[i + 2] += db * mb;
      lo = std::min(lo, i);
      hi = std::max(hi, x1 > split ? i + 2 : i + 1);
      return;
    }
  }
  if (x1 <= 0) {  // (cell 0 is touched: a row crossed only left of it is still drawn)
    cells[0] += d;
    lo = 0;
    hi = std::max(hi, 0);
    return;
  }
  if (x0 >= static_cast<float>(width)) return;
  if (x0 < 0) {  // the part left of the row adds its share at cell 0
    const float f = -x0 / (x1 - x0);
    cells[0] += d * f;
    lo = 0;
    d *= 1 - f;
    x0 = 0;
  }
  if (x1 > static_cast<float>(width)) {  // the part right of the row covers nothing in it
    const float f = (x1 - static_cast<float>(width)) / (x1 - x0);
    d *= 1 - f;
    x1 = static_cast<float>(width);
  }
  const float fx0 = FloorPos(x0), cx1 = CeilPos(x1);
  const int i0 = static_cast<int>(fx0), i1 = static_cast<int>(cx1);
  lo = std::min(lo, i0);
  hi = std::max(hi, std::max(i1, i0 + 1));
  if (i1 <= i0 + 1) {
    const float mid = 0.5f * (x0 + x1) - fx0;  // where the piece crosses its one cell
    cells[i0] += d * (1 - mid);
    cells[i0 + 1] += d * mid;
    return;
  }
  // Across several cells: the area right of the piece grows as a triangle, then a ramp.
  const float s = 1 / (x1 - x0);
  const float r0 = x0 - fx0;
  const float a0 = 0.5f * s * (1 - r0) * (1 - r0);
  const float r1 = x1 - cx1 + 1;
  const float am = 0.5f * s * r1 * r1;
  cells[i0] += d * a0;
  if (i1 == i0 + 2) {
    cells[i0 + 1] += d * (1 - a0 - am);
  } else {
    const float a1 = s * (1.5f - r0);
    cells[i0 + 1] += d * (a1 - a0);
    for (int i = i0 + 2; i < i1 - 1; ++i) cells[i] += d * s;
    const float a2 = a1 + static_cast<float>(i1 - i0 - 3) * s;
    cells[i1 - 1] += d * (1 - a2 - am);
  }
  cells[i1] += d * am;
}

// The pieces one row cuts from the edges that reach it, four edges at a time: each edge's fields
// (low y, high y, x at the low end, dx/dy, direction, rise) stand in `field[0..5]`, one array a
// field, the edges in the order their pieces add to the cells. A piece within two cells inside
// the row adds the very values AddPiece would (the same steps, lane by lane); others go to it.
void AddRowPieces(float* cells, int width, const float* const field[6], int n, float top, int& lo,
                  int& hi) {
  const float bottom = top + 1;
  for (int k = 0; k < n; k += 4) {
    alignas(16) float xa[4], xb[4], d[4], v0[4], v1[4], v2[4];
    alignas(16) std::int32_t at[4], up[4];
    int fast = 0;
#if defined(__SSE2__)
    const __m128 one = _mm_set1_ps(1.0f), sign = _mm_set1_ps(-0.0f);
    const __m128 e0 = _mm_load_ps(field[0] + k), e1 = _mm_load_ps(field[1] + k);
    const __m128 e2 = _mm_load_ps(field[2] + k), e3 = _mm_load_ps(field[3] + k);
    const __m128 ya = _mm_max_ps(e0, _mm_set1_ps(top)), yb = _mm_min_ps(e1, _mm_set1_ps(bottom));
    const __m128 a = _mm_add_ps(e2, _mm_mul_ps(_mm_sub_ps(ya, e0), e3));
    const __m128 b = _mm_add_ps(e2, _mm_mul_ps(_mm_sub_ps(yb, e0), e3));
    const __m128 dd = _mm_mul_ps(_mm_sub_ps(yb, ya), _mm_load_ps(field[4] + k));
    const __m128 x0 = _mm_min_ps(a, b), x1 = _mm_max_ps(a, b);
    const __m128i i = _mm_cvttps_epi32(x0);
    const __m128 fx0 = _mm_cvtepi32_ps(i), split = _mm_add_ps(fx0, one);
    fast = _mm_movemask_ps(
        _mm_and_ps(_mm_and_ps(_mm_cmpge_ps(x0, _mm_setzero_ps()),
                              _mm_cmplt_ps(x1, _mm_set1_ps(static_cast<float>(width)))),
                   _mm_cmple_ps(x1, _mm_add_ps(split, one))));
    const __m128 m = _mm_min_ps(x1, split);
    const __m128 db = _mm_or_ps(
        _mm_and_ps(sign, dd), _mm_min_ps(_mm_andnot_ps(sign, dd),
                                         _mm_mul_ps(_mm_sub_ps(x1, m), _mm_load_ps(field[5] + k))));
    const __m128 da = _mm_sub_ps(dd, db);
    const __m128 ma = _mm_sub_ps(_mm_mul_ps(_mm_set1_ps(0.5f), _mm_add_ps(x0, m)), fx0);
    const __m128 mb = _mm_sub_ps(_mm_mul_ps(_mm_set1_ps(0.5f), _mm_add_ps(m, x1)), split);
    _mm_store_ps(v0, _mm_mul_ps(da, _mm_sub_ps(one, ma)));
    _mm_store_ps(v1, _mm_add_ps(_mm_mul_ps(da, ma), _mm_mul_ps(db, _mm_sub_ps(one, mb))));
    _mm_store_ps(v2, _mm_mul_ps(db, mb));
    _mm_store_si128(reinterpret_cast<__m128i*>(at), i);
    // the last cell touched: i + 2 where the piece crosses the split, i + 1 where not
    _mm_store_si128(reinterpret_cast<__m128i*>(up),
                    _mm_sub_epi32(_mm_add_epi32(i, _mm_set1_epi32(1)),
                                  _mm_castps_si128(_mm_cmpgt_ps(x1, split))));
    _mm_store_ps(xa, a);
    _mm_store_ps(xb, b);
    _mm_store_ps(d, dd);
#else
    for (int j = 0; j < 4 && k + j < n; ++j) {
      const float e0 = field[0][k + j], e1 = field[1][k + j], e2 = field[2][k + j],
                  e3 = field[3][k + j];
      const float ya = e0 > top ? e0 : top, yb = e1 < bottom ? e1 : bottom;
      xa[j] = e2 + (ya - e0) * e3, xb[j] = e2 + (yb - e0) * e3;
      d[j] = (yb - ya) * field[4][k + j];
      const float x0 = xa[j] < xb[j] ? xa[j] : xb[j], x1 = xa[j] > xb[j] ? xa[j] : xb[j];
      if (!(x0 >= 0 && x1 < static_cast<float>(width))) continue;
      const float fx0 = FloorPos(x0), split = fx0 + 1;
      if (!(x1 <= split + 1)) continue;
      fast |= 1 << j;
      const float m = x1 < split ? x1 : split;
      const float r = (x1 - m) * field[5][k + j], ad = std::fabs(d[j]);
      const float db = std::copysign(ad < r ? ad : r, d[j]), da = d[j] - db;
      const float ma = 0.5f * (x0 + m) - fx0, mb = 0.5f * (m + x1) - split;
      v0[j] = da * (1 - ma), v1[j] = da * ma + db * (1 - mb), v2[j] = db * mb;
      at[j] = static_cast<int>(fx0);
      up[j] = x1 > split ? at[j] + 2 : at[j] + 1;
    }
#endif
    const int lanes = std::min(4, n - k), all = (1 << lanes) - 1;
    auto addWithinTwo = [&](int j) {
      const int c = at[j];
      cells[c] += v0[j];
      cells[c + 1] += v1[j];
      cells[c + 2] += v2[j];
      lo = std::min(lo, c);
      hi = std::max(hi, up[j]);
    };
    if ((fast & all) == all) {  // (the pieces of steep edges: all of them, as a rule)
      for (int j = 0; j < lanes; ++j) addWithinTwo(j);
      continue;
    }
    for (int j = 0; j < lanes; ++j) {
      if (fast >> j & 1)
        addWithinTwo(j);
      else
        AddPiece(cells, width, xa[j], xb[j], d[j], field[5][k + j], lo, hi);
    }
  }
}

// A ramp polygon's row sums its cells four at a time from its first covered cell: in a group of
// cells c0..c3 after the sum `carry` of those before, the pixels get c0, c1 + c0, (c2 + c1) + c0,
// (c3 + c2) + (c1 + c0), each plus `carry`, as two shifts of a vector add them (and the last
// goes on as the next carry). Where the groups start depends on the row's outline alone, so a
// pixel's sum does not depend on where a tile begins. The row keeps a few cells of room either
// side for the last group that goes past its end.
constexpr int kCellPad = 4;

}  // namespace

void Scratch::Reserve(int width) {
  cells.reserve(static_cast<std::size_t>(std::max(width, 0)) + 2 + 2 * kCellPad);
  clear.reserve(static_cast<std::size_t>(std::max(width, 0)));
}

namespace {

inline float GroupSum(const float* c, float carry) {
  return ((c[3] + c[2]) + (c[1] + c[0])) + carry;
}

// One row of a polygon in a linear ramp, four pixels a step: the coverage summed from the cells,
// and each pixel's colour on the ramp times its coverage, dithered as Quantise dithers, then
// blended. (Coverage and colour are rounded once, together: a fully covered pixel gets the
// ramp's colour as Quantise gives it.) t goes along the row in steps of four pixels from the
// row's first covered pixel.
struct RampRow {
  Premul p0, d;  // the colour at t = 0, and what t = 1 adds to it
  float fromX, dirX;
  int x0;  // the screen x of cell 0
#if defined(__SSE2__)
  __m128 pr, pg, pb, pa, dr, dg, db, da;  // the same, in every lane
#endif
  RampRow(const Paint& p, Vector2 gdir, int screenX0)
      : p0(p.color),
        d{p.color2.r - p.color.r, p.color2.g - p.color.g, p.color2.b - p.color.b,
          p.color2.a - p.color.a},
        fromX(p.from.x),
        dirX(gdir.x),
        x0(screenX0) {
#if defined(__SSE2__)
    pr = _mm_set1_ps(p0.r), pg = _mm_set1_ps(p0.g), pb = _mm_set1_ps(p0.b), pa = _mm_set1_ps(p0.a);
    dr = _mm_set1_ps(d.r), dg = _mm_set1_ps(d.g), db = _mm_set1_ps(d.b), da = _mm_set1_ps(d.a);
#endif
  }

  // The pixels [from, to) of the row (cell indices), where nothing is covered left of `lo`; this
  // pass may write the pixels [ownLo, ownHi) only. t is (px - fromX) * dirX + ty at a pixel
  // centre px and `thr` holds the row's dither thresholds by screen x & 3. The cells read are
  // left zero; returns where they end.
  //
  // A channel's value, (c0 + (c1 - c0) t) 255 k plus a threshold under one, stays inside 0..255
  // for t and the coverage k inside 0..1: no clamp but theirs. Where k is 0 it is 0.
  int Draw(float* cells, std::uint32_t* row, int lo, int from, int to, int ownLo, int ownHi,
           float ty, const float* thr) const {
    thr += (lo + x0) & 3;  // the thresholds of the pixels of a group
    const float step = 4 * dirX;
    float carry = 0;
    float t[4];  // each lane's t, before the clamp
    for (int j = 0; j < 4; ++j) t[j] = (static_cast<float>(lo + j + x0) + 0.5f - fromX) * dirX + ty;
    int x = lo;
    for (; x + 4 <= from; x += 4) {  // left of the tile: summed, not drawn
      carry = GroupSum(cells + x, carry);
      std::fill(cells + x, cells + x + 4, 0.0f);
      for (float& v : t) v += step;
    }
    alignas(16) std::uint32_t src[4];
    // Source-over of the group's pixels in [from, to) inside what this pass may write (a group
    // that goes past it: only at the right end of what it may write, or where that does not
    // start on the group).
    auto blendSome = [&](int x) {
      for (int i = std::max({x, from, ownLo}) - x, n = std::min({x + 4, to, ownHi}) - x; i < n; ++i)
        row[x + i] = src[i] + ScalePacked(row[x + i], 255 - (src[i] >> 24));
    };
#if defined(__SSE2__)
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f), k255 = _mm_set1_ps(255.0f),
                 sign = _mm_set1_ps(-0.0f), step4 = _mm_set1_ps(step);
    const __m128 th = _mm_loadu_ps(thr);
    const __m128i first = _mm_set1_epi32(from - 1), end = _mm_set1_epi32(to),
                  zero16 = _mm_setzero_si128();
    __m128 acc = _mm_set1_ps(carry), tr = _mm_loadu_ps(t);
    for (; x < to; x += 4) {
      __m128 v = _mm_loadu_ps(cells + x);
      _mm_storeu_ps(cells + x, zero);
      v = _mm_add_ps(v, _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(v), 4)));
      v = _mm_add_ps(v, _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(v), 8)));
      v = _mm_add_ps(v, acc);
      acc = _mm_shuffle_ps(v, v, 0xFF);
      // the coverage times 255, nothing outside [from, to)
      __m128 k = _mm_mul_ps(_mm_min_ps(_mm_andnot_ps(sign, v), one), k255);
      if (x < from || x + 4 > to) {
        const __m128i lane = _mm_add_epi32(_mm_set1_epi32(x), _mm_setr_epi32(0, 1, 2, 3));
        k = _mm_and_ps(k, _mm_castsi128_ps(_mm_and_si128(_mm_cmpgt_epi32(lane, first),
                                                         _mm_cmplt_epi32(lane, end))));
      }
      const __m128 tc = _mm_min_ps(_mm_max_ps(tr, zero), one);
      tr = _mm_add_ps(tr, step4);
      auto channel = [&](__m128 p, __m128 dp) {
        return _mm_add_ps(_mm_mul_ps(_mm_add_ps(p, _mm_mul_ps(dp, tc)), k), th);
      };
      const __m128 va = channel(pa, da);
      const __m128i r = _mm_cvttps_epi32(_mm_min_ps(channel(pr, dr), va));
      const __m128i g = _mm_cvttps_epi32(_mm_min_ps(channel(pg, dg), va));
      const __m128i b = _mm_cvttps_epi32(_mm_min_ps(channel(pb, db), va));
      const __m128i a = _mm_cvttps_epi32(va);
      // two pixels to a vector of 16-bit lanes
      const __m128i rg = _mm_packs_epi32(r, g), ba = _mm_packs_epi32(b, a);
      const __m128i rb = _mm_unpacklo_epi16(rg, ba), ga = _mm_unpackhi_epi16(rg, ba);
      const __m128i s01 = _mm_unpacklo_epi16(rb, ga), s23 = _mm_unpackhi_epi16(rb, ga);
      if (x < ownLo || x + 4 > ownHi) {
        _mm_store_si128(reinterpret_cast<__m128i*>(src), _mm_packus_epi16(s01, s23));
        blendSome(x);
        continue;
      }
      __m128i* at = reinterpret_cast<__m128i*>(row + x);
      const __m128i dv = _mm_loadu_si128(at);
      _mm_storeu_si128(at, _mm_packus_epi16(Over16(_mm_unpacklo_epi8(dv, zero16), s01),
                                            Over16(_mm_unpackhi_epi8(dv, zero16), s23)));
    }
#else
    for (; x < to; x += 4) {
      float* c = cells + x;
      const float c01 = c[1] + c[0];
      float sums[4] = {c[0] + carry, c01 + carry, ((c[2] + c[1]) + c[0]) + carry, 0};
      carry = sums[3] = ((c[3] + c[2]) + c01) + carry;
      std::fill(c, c + 4, 0.0f);
      for (int j = 0; j < 4; ++j) {
        const float f = std::fabs(sums[j]);  // (as the vector min and max take them)
        const float k = x + j > from - 1 && x + j < to ? (f < 1 ? f : 1.0f) * 255.0f : 0.0f;
        float tc = t[j] > 0 ? t[j] : 0.0f;
        tc = tc < 1 ? tc : 1.0f;
        t[j] += step;
        auto channel = [&](float p, float dp) { return (p + dp * tc) * k + thr[j]; };
        const float a = channel(p0.a, d.a);
        auto q = [](float v) { return static_cast<std::uint32_t>(static_cast<int>(v)); };
        src[j] = q(std::min(channel(p0.r, d.r), a)) | q(std::min(channel(p0.g, d.g), a)) << 8 |
                 q(std::min(channel(p0.b, d.b), a)) << 16 | q(a) << 24;
      }
      blendSome(x);
    }
#endif
    return x;
  }
};

}  // namespace

// ============================================================================================
// Execute
// ============================================================================================

void DrawList::Execute(PixelBuffer& out, int y0, int y1, Scratch& scratch) const {
  DrawPatches(scratch);
  const ClipRect band{0, std::max(0, y0), out.width, std::min(out.height, y1)};
  for (const Command& cmd : cmds_) Run(cmd, band, out, scratch);
}

void DrawList::Run(const Command& cmd, const ClipRect& band, PixelBuffer& out,
                   Scratch& scratch) const {
  const ClipRect c = cmd.clip.Intersect(band);
  if (c.Empty()) return;
  if (cmd.cached >= 0) {  // a kept box: its pixels over the picture's
    const KeptBox& k = boxes_[static_cast<std::size_t>(cmd.cached)];
    const int w = cmd.clip.x1 - cmd.clip.x0;
    for (int y = c.y0; y < c.y1; ++y) {
      const std::uint32_t* src =
          k.pixels.get() + static_cast<std::size_t>(cmd.clip.y1 - 1 - y) * w + (c.x0 - cmd.clip.x0);
      OverRow(out.Row(y) + c.x0, src, c.x1 - c.x0);
    }
    return;
  }
  if (cmd.stamp >= 0) {
    RunStamp(cmd, c, out);
    return;
  }
  if (cmd.stamp == kLooseStamp) {
    RunLooseStamp(cmd, c, out);
    return;
  }
  switch (cmd.kind) {
    case Command::kFill:
      for (int y = c.y0; y < c.y1; ++y) std::fill(out.Row(y) + c.x0, out.Row(y) + c.x1, cmd.value);
      break;
    case Command::kGlyph:
      RunGlyph(cmd, c, out);
      break;
    case Command::kOutline:
      RunOutline(cmd, c, out, scratch);
      break;
    case Command::kPolygon:
      RunPolygon(cmd, c, band, out, scratch);
      break;
    case Command::kBox:
      RunBox(cmd, c, out);
      break;
  }
}

// True when the command sets every pixel of `band` to a value of its own, whatever was there:
// an opaque fill, or an upright box without round corners in an opaque solid colour or gradient
// whose full-coverage core holds the band (a panel, a backdrop). The pixel centres at the band's
// corners are tested with a thousandth of a pixel to spare.
bool DrawList::CoversOpaque(const Command& cmd, const ClipRect& band) const {
  const ClipRect in = cmd.clip.Intersect(band);
  if (in.x0 != band.x0 || in.x1 != band.x1 || in.y0 != band.y0 || in.y1 != band.y1) return false;
  if (cmd.kind == Command::kFill) return true;
  if (cmd.kind != Command::kBox || cmd.radius > 0 || cmd.lx.y != 0 || cmd.ly.x != 0) return false;
  const Paint& p = cmd.paint;
  const bool opaque = p.kind == PaintKind::Solid ? Round8(p.color).a >= 255
                      : p.kind == PaintKind::Linear || p.kind == PaintKind::Radial
                          ? p.color.a >= 1 && p.color2.a >= 1
                          : false;
  if (!opaque) return false;
  const float eps = 1e-3f / cmd.scale, m = cmd.margin;
  const float loX = -cmd.hx + (cmd.hard & kHardLeft ? 0 : m) + eps;
  const float hiX = cmd.hx - (cmd.hard & kHardRight ? 0 : m) - eps;
  const float loY = -cmd.hy + (cmd.hard & kHardBottom ? 0 : m) + eps;
  const float hiY = cmd.hy - (cmd.hard & kHardTop ? 0 : m) - eps;
  auto within = [](float a, float b, float lo, float hi) {
    return std::min(a, b) >= lo && std::max(a, b) <= hi;
  };
  const float u0 = cmd.l0.x + (static_cast<float>(band.x0) + 0.5f) * cmd.lx.x;
  const float u1 = cmd.l0.x + (static_cast<float>(band.x1) - 0.5f) * cmd.lx.x;
  const float v0 = cmd.l0.y + (static_cast<float>(band.y0) + 0.5f) * cmd.ly.y;
  const float v1 = cmd.l0.y + (static_cast<float>(band.y1) - 0.5f) * cmd.ly.y;
  return within(u0, u1, loX, hiX) && within(v0, v1, loY, hiY);
}

int DrawList::Bin(int width, int height, int rows, int cols) {
  rows = std::max(1, rows);
  cols = cols > 0 ? cols : std::max(1, width);
  const int tx = std::max(1, (width + cols - 1) / cols);
  const int ty = std::max(1, (height + rows - 1) / rows);
  const int count = tx * ty;
  if (rows != binRows_ || cols != binCols_ || width != binWidth_ || height != binHeight_ ||
      tiles_.size() != static_cast<std::size_t>(count)) {
    tiles_.resize(static_cast<std::size_t>(count));
    ForgetTiles();  // the tiles are not where they were
    if (bins_.size() < tiles_.size()) bins_.resize(tiles_.size());
    for (std::size_t t = 0; t < tiles_.size(); ++t) {  // room for a busy tile from the start
      bins_[t].reserve(kTileCommands);
      tiles_[t].keys.reserve(kTileCommands);
    }
  }
  for (auto& b : bins_) b.clear();  // keeps the memory: binning allocates nothing once warm
  for (KeptTile& t : tiles_) t.covered = false;
  // the patches of large sprites (a backdrop's layers) take room in proportion to the picture,
  // reserved at once (growing the store would copy it whole in the middle of a frame)
  const std::size_t area = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (stampBudget_ != kStampPixels + 2 * area) {
    stampBudget_ = kStampPixels + 2 * area;
    stampPixels_.reserve(stampBudget_ + stampBudget_ / 8);
  }
  largeShare_ = area / 8;  // pixels of large patches made a frame
  binRows_ = rows;
  binCols_ = cols;
  binWidth_ = width;
  binHeight_ = height;
  tilesX_ = tx;
  keys_.resize(cmds_.size());
  for (std::size_t i = 0; i < cmds_.size(); ++i) keys_[i] = KeyOf(cmds_[i]);
  KeepBoxes(width, height);
  for (std::size_t i = 0; i < cmds_.size(); ++i) {
    const ClipRect& c = cmds_[i].clip;
    if (c.x1 <= 0 || c.y1 <= 0) continue;
    const int r0 = std::max(0, c.y0 / rows), r1 = std::min(ty - 1, (c.y1 - 1) / rows);
    const int c0 = std::max(0, c.x0 / cols), c1 = std::min(tx - 1, (c.x1 - 1) / cols);
    for (int r = r0; r <= r1; ++r)
      for (int q = c0; q <= c1; ++q) {
        const ClipRect tile{q * cols, r * rows, std::min(width, (q + 1) * cols),
                            std::min(height, (r + 1) * rows)};
        const std::size_t t = static_cast<std::size_t>(r * tx + q);
        auto& bin = bins_[t];
        if (CoversOpaque(cmds_[i], tile)) {  // nothing under it shows
          bin.clear();
          tiles_[t].covered = true;
        }
        bin.push_back(static_cast<std::uint32_t>(i));
      }
  }
  return count;
}

namespace {

// A 64-bit hash built a word at a time; equal values give equal keys.
struct KeyHash {
  std::uint64_t h = 0x9E3779B97F4A7C15ull;
  void Add(std::uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  }
  void Add(float a, float b) {
    std::uint32_t x, y;
    std::memcpy(&x, &a, 4);
    std::memcpy(&y, &b, 4);
    Add((static_cast<std::uint64_t>(x) << 32) | y);
  }
  void Add(int a, int b) {
    Add((static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) |
        static_cast<std::uint32_t>(b));
  }
  void Add(Vector2 v) { Add(v.x, v.y); }
  void Add(const Premul& c) { Add(c.r, c.g), Add(c.b, c.a); }
  void Add(const void* p) { Add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p))); }
};

}  // namespace

// Every value of a command that its pixels depend on. The commands and their paint are taken
// apart member by member, so that a member added to Command, Paint or FillMask stops the build
// here until it is added to the key too (a tile could otherwise keep what the new value changes).
std::uint64_t DrawList::KeyOf(const Command& cmd) const {
  const auto& [kind, hard, clip, value, l0, lx, ly, centre, hx, hy, radius, soft, scale, margin,
               level, paint, first, count, glyph, left, top, color, cached, stamp, stampKey, sx, sy,
               mask] = cmd;
  const auto& [paintKind, color1, color2, from, to, image, src, flipX, flipY, fill, flash] = paint;
  const auto& [fillActive, fillMethod, fillOrigin, fillClockwise, fillAmount] = fill;
  (void)cached;  // which kept sprite: drawn the same as the box itself
  (void)stamp;   // which stamp: drawn from the box's own values
  (void)stampKey;
  (void)mask;  // which outline coverage: worked out from the outline's own values
  KeyHash k;
  k.Add(static_cast<int>(kind) | hard << 8, static_cast<int>(value));
  k.Add(clip.x0, clip.y0);
  k.Add(clip.x1, clip.y1);
  switch (kind) {
    case Command::kFill:
      return k.h;
    case Command::kGlyph:
    case Command::kOutline:
      k.Add(glyph);
      k.Add(left, top);
      k.Add(first, count);  // an outline's offsets
      k.Add(color);
      return k.h;
    case Command::kPolygon:
      for (int i = 0; i < count; ++i) k.Add(points_[static_cast<std::size_t>(first + i)]);
      k.Add(count, 0);
      k.Add(color);
      break;
    case Command::kBox:
      k.Add(l0), k.Add(lx), k.Add(ly), k.Add(centre);
      k.Add(hx, hy), k.Add(radius, soft), k.Add(scale, margin);
      k.Add(level, 0);
      k.Add(sx, sy);
      break;
  }
  k.Add(static_cast<int>(paintKind) | flipX << 8 | flipY << 9 | fillActive << 10 |
            fillClockwise << 11 | static_cast<int>(fillMethod) << 12,
        fillOrigin);
  k.Add(fillAmount, flash);
  k.Add(color1), k.Add(color2), k.Add(from), k.Add(to);
  k.Add(image);
  k.Add(src.x, src.y), k.Add(src.width, src.height);
  return k.h;
}

namespace {

std::size_t Bucket(std::uint64_t key) {
  return static_cast<std::size_t>(key ^ (key >> 29)) & (kKeptTable - 1);
}

}  // namespace

// A box asked for with the same key two frames running is drawn over clear (see DrawKept) and
// kept; while the key holds, the box blends those values, which is what drawing it gives (every
// box is drawn source-over). A moving box never matches and is drawn as usual. The boxes kept
// are found by key in a table made afresh each frame from those of the frame before.
void DrawList::KeepBoxes(int width, int height) {
  ++frame_;
  // Boxes whose pixels cost enough to be worth keeping: sprites, radial gradients, and plain or
  // linear fills that work a distance out per pixel (round corners, a blur, a turn) or a colour
  // across the row; an upright flat or row-ramped rectangle is already a fill.
  auto worthKeeping = [&](const Command& cmd) {
    const ClipRect& c = cmd.clip;
    if (cmd.kind != Command::kBox || cmd.stamp != -1 ||  // a stamp is already kept
        (c.x1 - c.x0) * (c.y1 - c.y0) < kKeptBoxArea || c.x0 < 0 || c.y0 < 0 || c.x1 > width ||
        c.y1 > height)
      return false;
    const Paint& p = cmd.paint;
    if (p.kind == PaintKind::Texture || p.kind == PaintKind::Radial) return true;
    const bool turned = cmd.lx.y != 0 || cmd.ly.x != 0;
    const bool across = p.kind == PaintKind::Linear && p.to.x != p.from.x;
    return cmd.radius > 0 || cmd.soft > 1 || turned || across;
  };
  // The keys asked for last frame, and the boxes kept then, by key (open addressing).
  std::swap(seenKeys_, lastKeys_);
  std::fill(seenKeys_.begin(), seenKeys_.end(), 0);
  std::fill(boxTable_.begin(), boxTable_.end(), -1);
  freeBoxes_.clear();
  std::size_t keptPixels = 0;
  auto insert = [&](std::size_t slot) {
    std::size_t b = Bucket(boxes_[slot].key);
    while (boxTable_[b] >= 0) b = (b + 1) & (kKeptTable - 1);
    boxTable_[b] = static_cast<std::int32_t>(slot);
  };
  for (std::size_t k = boxes_.size(); k-- > 0;) {
    if (boxes_[k].seen + 1 == frame_) {
      insert(k);
      keptPixels += boxes_[k].capacity;
    } else {
      freeBoxes_.push_back(static_cast<std::int32_t>(k));  // not asked for last frame
    }
  }
  // what the kept pixels may grow to: a few pictures' worth
  const std::size_t pixelBudget = 4 * static_cast<std::size_t>(width) * height;
  std::size_t asked = 0;
  for (std::size_t i = 0; i < cmds_.size(); ++i) {
    Command& cmd = cmds_[i];
    cmd.cached = -1;
    if (!worthKeeping(cmd)) continue;
    const std::uint64_t key = keys_[i];
    if (asked < kKeptTable / 2 && !InKeySet(seenKeys_, key, true)) ++asked;  // half full at most
    std::int32_t slot = -1;
    for (std::size_t b = Bucket(key); boxTable_[b] >= 0; b = (b + 1) & (kKeptTable - 1))
      if (boxes_[static_cast<std::size_t>(boxTable_[b])].key == key) {
        slot = boxTable_[b];
        break;
      }
    if (slot < 0) {
      // a box seen for the first time is drawn as usual; the second frame running it is drawn
      // into the capture, cleared under it, and kept
      if (!InKeySet(lastKeys_, key, false)) continue;
      const ClipRect& c = cmd.clip;
      const std::size_t area =
          static_cast<std::size_t>(c.x1 - c.x0) * static_cast<std::size_t>(c.y1 - c.y0);
      if (keptPixels + area > pixelBudget) continue;
      if (!freeBoxes_.empty()) {
        slot = freeBoxes_.back();
        freeBoxes_.pop_back();
      } else if (boxes_.size() < kKeptBoxes) {
        slot = static_cast<std::int32_t>(boxes_.size());
        boxes_.emplace_back();
      } else {
        continue;
      }
      KeptBox& e = boxes_[static_cast<std::size_t>(slot)];
      e.key = key;
      e.seen = frame_;
      insert(static_cast<std::size_t>(slot));
      keptPixels += area;
      e.Reserve(area);
      // drawn with the frame, before the tiles (see DrawKept)
      for (int y = c.y0; y < c.y1; y += kPatchRows)
        keepJobs_.push_back({static_cast<int>(i), slot, y, std::min(c.y1, y + kPatchRows)});
    }
    boxes_[static_cast<std::size_t>(slot)].seen = frame_;
    cmd.cached = slot;  // (a second box with the key blends the same pixels)
  }
  // Boxes left free give back memory the budget would otherwise miss.
  if (keptPixels > pixelBudget / 2)
    for (const std::int32_t k : freeBoxes_) boxes_[static_cast<std::size_t>(k)].Free();
}

// Rows of a box kept from this frame on: drawn over clear (a pixel over clear is the box's own
// premultiplied value, 0 where it leaves the picture alone) into the scratch canvas, placed at
// its clip's corner, and stored. Jobs touch rows of their own only.
void DrawList::DrawKept(const KeepJob& job, Scratch& scratch) const {
  const Command& cmd = cmds_[static_cast<std::size_t>(job.cmd)];
  const KeptBox& e = boxes_[static_cast<std::size_t>(job.box)];
  const ClipRect& c = cmd.clip;
  const int w = c.x1 - c.x0;
  PixelBuffer& canvas = scratch.canvas;
  if (canvas.width < w || canvas.height < job.y1 - job.y0)
    canvas.Resize(std::max(canvas.width, w), std::max(canvas.height, job.y1 - job.y0));
  for (int y = 0; y < job.y1 - job.y0; ++y) std::fill(canvas.Row(y), canvas.Row(y) + w, 0u);
  RunBox(cmd, {c.x0, job.y0, c.x1, job.y1}, canvas, -c.x0, -job.y0);
  std::uint32_t* to = e.pixels.get();
  for (int y = job.y0; y < job.y1; ++y)
    std::copy(canvas.Row(y - job.y0), canvas.Row(y - job.y0) + w,
              to + static_cast<std::size_t>(c.y1 - 1 - y) * w);
}

void DrawList::ExecuteTile(PixelBuffer& out, int tile, Scratch& scratch) {
  DrawPatches(scratch);  // (a caller drawing tiles at once draws the patches first)
  if (tile < 0 || static_cast<std::size_t>(tile) >= tiles_.size()) return;
  const int q = tile % tilesX_, r = tile / tilesX_;
  const ClipRect rect{q * binCols_, std::max(0, r * binRows_),
                      std::min({out.width, binWidth_, (q + 1) * binCols_}),
                      std::min({out.height, binHeight_, (r + 1) * binRows_})};
  const auto& bin = bins_[static_cast<std::size_t>(tile)];
  KeptTile& kept = tiles_[static_cast<std::size_t>(tile)];
  const int n = static_cast<int>(bin.size());
  if (!kept.covered || rect.Empty()) {  // drawn over what the picture holds: nothing to keep
    for (const std::uint32_t i : bin) Run(cmds_[i], rect, out, scratch);
    kept.at = -1;
    kept.keys.clear();
    return;
  }
  // the commands the same as the frame before: [0, same)
  int same = 0;
  for (const int m = std::min(n, static_cast<int>(kept.keys.size()));
       same < m &&
       keys_[bin[static_cast<std::size_t>(same)]] == kept.keys[static_cast<std::size_t>(same)];)
    ++same;
  const int w = rect.x1 - rect.x0;
  auto copy = [&](bool save) {
    std::uint32_t* keptRow = kept.pixels.data();
    for (int y = rect.y0; y < rect.y1; ++y, keptRow += w) {
      std::uint32_t* row = out.Row(y) + rect.x0;
      if (save)
        std::copy(row, row + w, keptRow);
      else
        std::copy(keptRow, keptRow + w, row);
    }
  };
  int from = 0;
  if (kept.at >= 0 && kept.at <= same) {
    copy(false);
    from = kept.at;
  } else {
    kept.at = -1;  // its commands changed before the copy was taken
  }
  kept.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(rect.y1 - rect.y0));
  for (int i = from; i <= n; ++i) {
    if (i == same && same > 0 && kept.at != same) {
      copy(true);
      kept.at = same;
    }
    if (i < n) Run(cmds_[bin[static_cast<std::size_t>(i)]], rect, out, scratch);
  }
  kept.keys.resize(bin.size());
  for (int i = 0; i < n; ++i)
    kept.keys[static_cast<std::size_t>(i)] = keys_[bin[static_cast<std::size_t>(i)]];
}

void DrawList::RunGlyph(const Command& cmd, const ClipRect& c, PixelBuffer& out) const {
  const GlyphBitmap& g = *cmd.glyph;
  const Rgba8 col = Round8(cmd.color);
  const std::uint32_t packed = PackRgba(col.r, col.g, col.b, col.a);
  for (int y = c.y0; y < c.y1; ++y) {
    const std::uint8_t* mask = g.alpha.data() + static_cast<std::size_t>(cmd.top - y) * g.width;
    OverMaskRow(out.Row(y) + c.x0, mask + (c.x0 - cmd.left), packed, c.x1 - c.x0);
  }
}

void DrawList::RunOutline(const Command& cmd, const ClipRect& c, PixelBuffer& out,
                          Scratch& scratch) const {
  const auto& kDirs = kOutlineDirs;
  const GlyphBitmap& g = *cmd.glyph;
  const int ax = cmd.first, ay = cmd.count, width = c.x1 - c.x0;
  // Copies of one colour of alpha a at coverages c1..ck over a pixel keep (1 - a c1)...(1 - a ck)
  // of it and add the colour (straight, that is opaque) times the rest: the colour opaque, scaled
  // by the alpha they reach together, may be more than any one of them reaches.
  const Premul& p = cmd.color;
  if (!(p.a > 0)) return;
  const Rgba8 opaque = Round8(
      {std::min(p.r / p.a, 1.0f), std::min(p.g / p.a, 1.0f), std::min(p.b / p.a, 1.0f), 1.0f});
  const std::uint32_t packed = PackRgba(opaque.r, opaque.g, opaque.b, 255);
  if (cmd.mask >= 0) {  // worked out when it was recorded
    const OutlineMask& e = outlines_[static_cast<std::size_t>(cmd.mask)];
    const int w = g.width + 2 * ax;
    for (int y = c.y0; y < c.y1; ++y)
      OverMaskRow(
          out.Row(y) + c.x0,
          e.cov.data() + static_cast<std::size_t>(cmd.top + ay - y) * w + (c.x0 - (cmd.left - ax)),
          packed, width);
    return;
  }
  const float perLevel = p.a / 255.0f;  // a mask's 0..255 to the share of the colour
  scratch.clear.resize(static_cast<std::size_t>(width));
  float* kept = scratch.clear.data();
  for (int y = c.y0; y < c.y1; ++y) {
    std::fill(kept, kept + width, 1.0f);
    bool any = false;
    for (const auto& d : kDirs) {
      const int gl = cmd.left + d[0] * ax, gt = cmd.top + d[1] * ay;
      const int my = gt - y;
      if (my < 0 || my >= g.height) continue;
      const int xs = std::max(c.x0, gl), xe = std::min(c.x1, gl + g.width);
      if (xs >= xe) continue;
      const std::uint8_t* mask = g.alpha.data() + static_cast<std::size_t>(my) * g.width - gl;
      for (int x = xs; x < xe; ++x) kept[x - c.x0] *= 1.0f - perLevel * static_cast<float>(mask[x]);
      any = true;
    }
    if (!any) continue;
    std::uint32_t* row = out.Row(y) + c.x0;
    for (int i = 0; i < width; ++i) {
      const float k = std::min(std::max(1.0f - kept[i], 0.0f) * 255.0f + 0.5f, 255.0f);
      const auto cov = static_cast<std::uint32_t>(static_cast<int>(k));
      const std::uint32_t src = ScalePacked(packed, cov);
      row[i] = src + ScalePacked(row[i], 255 - (src >> 24));
    }
  }
}

void DrawList::RunPolygon(const Command& cmd, const ClipRect& tile, const ClipRect& band,
                          PixelBuffer& out, Scratch& scratch) const {
  // Each row's coverage is summed from the left of the command's own bounds, whatever part of it
  // `tile` asks for, so that a pixel comes out the same wherever a tile begins; only the pixels
  // of [wantLo, wantHi) (the tile's, counted from that left) are written. (`band`: the pixels
  // this pass may rewrite with the values they have, four at a time.)
  const ClipRect c{cmd.clip.x0, tile.y0, cmd.clip.x1, tile.y1};
  const int wantLo = tile.x0 - c.x0, wantHi = tile.x1 - c.x0;
  const int width = c.x1 - c.x0;
  scratch.cells.resize(static_cast<std::size_t>(width) + 2 + 2 * kCellPad);
  float* cells = scratch.cells.data() + kCellPad;
  const Vector2* pts = points_.data() + cmd.first;
  const Rgba8 col = Round8(cmd.color);
  const bool ramp = cmd.paint.kind == PaintKind::Linear;
  Vector2 gdir{};
  if (ramp) {
    const Vector2 d = cmd.paint.to - cmd.paint.from;
    const float l2 = d.x * d.x + d.y * d.y;
    gdir = l2 > 1e-12f ? d * (1 / l2) : Vector2{};
  }
  // The edges that reach the rows drawn, with their slopes: worked out once, not once a row (each
  // holds its low y, its high y, the x at its low end, dx/dy, its direction and |dy/dx|).
  // Behind them: room for the fields of the edges a row reaches (see AddRowPieces).
  const int slots = (cmd.count + 3) & ~3;
  scratch.edges.resize(static_cast<std::size_t>(cmd.count) * 6 +
                       static_cast<std::size_t>(slots) * 6 + 4);
  float* edges = scratch.edges.data();
  int nEdges = 0;
  bool pastRight = false;
  for (int i = 0, j = cmd.count - 1; i < cmd.count; j = i++) {
    Vector2 a = pts[j], b = pts[i];
    pastRight = pastRight || !(b.x < static_cast<float>(c.x1));
    float dir = 1;
    if (a.y > b.y) {
      std::swap(a, b);
      dir = -1;
    }
    if (b.y <= static_cast<float>(c.y0) || a.y >= static_cast<float>(c.y1) || a.y == b.y) continue;
    float* e = edges + 6 * nEdges++;
    e[0] = a.y, e[1] = b.y, e[2] = a.x - static_cast<float>(c.x0), e[3] = (b.x - a.x) / (b.y - a.y);
    e[4] = dir;
    e[5] = std::fabs(e[3]) > 1 / kSteepest ? 1 / std::fabs(e[3]) : kSteepest;
  }
  // Each row visits only the edges that reach it: they join the active ones in the order of
  // their low ends and leave past their high ends. The active ones stay in the outline's order,
  // the order in which their pieces add to the cells.
  scratch.edgeOrder.resize(static_cast<std::size_t>(nEdges) * 2);
  int* order = scratch.edgeOrder.data();
  int* active = order + nEdges;
  for (int i = 0; i < nEdges; ++i) order[i] = i;
  std::sort(order, order + nEdges, [edges](int a, int b) {
    return edges[6 * a] < edges[6 * b] || (edges[6 * a] == edges[6 * b] && a < b);
  });
  // the active edges' fields, one array a field (16-byte aligned)
  float* fieldRoom = edges + 6 * cmd.count;
  fieldRoom += (4 - (reinterpret_cast<std::uintptr_t>(fieldRoom) / sizeof(float)) % 4) % 4;
  float* field[6];
  for (int f = 0; f < 6; ++f) field[f] = fieldRoom + f * slots;
  const float* const* fields = field;
  int next = 0, nActive = 0;
  const RampRow rampRow(cmd.paint, gdir, c.x0);  // (unused by a polygon in one colour)
  // The cells stay zero between rows: each row clears what it touched.
  std::fill(scratch.cells.begin(), scratch.cells.end(), 0.0f);
  for (int y = c.y0; y < c.y1; ++y) {
    const float top = static_cast<float>(y), bottom = top + 1;
    for (; next < nEdges && edges[6 * order[next]] < bottom; ++next) {
      int k = nActive++;
      for (; k > 0 && active[k - 1] > order[next]; --k) {
        active[k] = active[k - 1];
        for (float* f : field) f[k] = f[k - 1];
      }
      active[k] = order[next];
      for (int f = 0; f < 6; ++f) field[f][k] = edges[6 * order[next] + f];
    }
    int kept = 0;
    for (int k = 0; k < nActive; ++k) {
      if (field[1][k] <= top) continue;  // past its high end: it leaves
      if (kept != k) {
        active[kept] = active[k];
        for (float* f : field) f[kept] = f[k];
      }
      ++kept;
    }
    nActive = kept;
    int lo = width + 2, hi = -1;
    AddRowPieces(cells, width, fields, nActive, top, lo, hi);
    if (hi < lo) continue;
    hi = std::min(hi, width + 1);
    std::uint32_t* row = out.Row(y) + c.x0;
    if (ramp) {  // a ramp: every covered pixel its own colour
      // From `hi` on the coverage stays what it is there (the sum of the row): to the clip's
      // edge, or nothing. (only a polygon that goes on past the right can leave anything there)
      int end = std::min(hi, width);
      if (pastRight) {
        float rest = 0;
        for (int x = lo; x <= hi; ++x) rest += cells[x];
        if (std::fabs(rest) * 255.0f + 0.5f >= 1) end = width;
      }
      const int from = std::max(lo, wantLo), to = std::min(end, wantHi);
      if (from < to)
        lo = std::max(
            lo, rampRow.Draw(cells, row, lo, from, to, band.x0 - c.x0, band.x1 - c.x0,
                             (top + 0.5f - cmd.paint.from.y) * gdir.y, kThresholds[y & 3].data()));
    } else {
      // Left of `lo` nothing is covered; right of `hi` the sum stays what it is there (the
      // polygon goes on past the right of the clip, or it is zero).
      float acc = 0;
      int runStart = lo, runCov = -1;
      auto flush = [&](int end) {
        const int start = std::max(runStart, wantLo);
        end = std::min(end, wantHi);
        if (runCov <= 0 || end <= start) return;
        if (runCov >= 255)
          OverSpan(row + start, end - start, col.r, col.g, col.b, col.a);
        else
          OverSpan(row + start, end - start, Div255(col.r * runCov), Div255(col.g * runCov),
                   Div255(col.b * runCov), Div255(col.a * runCov));
      };
      const int last = std::min(width, hi + 1);
      for (int x = lo; x < last; ++x) {
        acc += cells[x];  // (past `hi` the cells are zero)
        const int cov = static_cast<int>(std::min(std::fabs(acc), 1.0f) * 255.0f + 0.5f);
        if (cov != runCov) {
          flush(x);
          runStart = x;
          runCov = cov;
        }
      }
      if (last < width && runCov > 0) {  // the run goes on to the clip's edge
        flush(last);
        runStart = last;
        flush(width);
      } else {
        flush(last);
      }
    }
    for (int x = lo; x <= hi; ++x) cells[x] = 0;  // (a few cells: no call)
  }
}

void DrawList::RunBox(const Command& cmd, const ClipRect& c, PixelBuffer& out, int dx,
                      int dy) const {
  BoxRaster br{cmd.hx, cmd.hy, cmd.radius, cmd.soft, cmd.scale, cmd.hard, &cmd.paint};
  const Paint& p = cmd.paint;
  if (p.kind == PaintKind::Texture) {
    br.img = &p.image->levels[static_cast<std::size_t>(cmd.level)];
    br.f = 1.0f / static_cast<float>(1 << cmd.level);  // a power of two: exact
    br.minX = std::max(0.0f, p.src.x * br.f);
    br.maxX = std::clamp((p.src.x + p.src.width) * br.f - 1, br.minX,
                         static_cast<float>(br.img->width - 1));
    br.minY = std::max(0.0f, p.src.y * br.f);
    br.maxY = std::clamp((p.src.y + p.src.height) * br.f - 1, br.minY,
                         static_cast<float>(br.img->height - 1));
    // u runs -hx..hx over the frame's width (mirrored when flipped); v upwards while the
    // texture's rows run downwards
    const float sx = p.src.width * br.f / (2 * cmd.hx), sy = p.src.height * br.f / (2 * cmd.hy);
    const float cx = (p.src.x + p.src.width * 0.5f) * br.f - 0.5f;
    const float cy = (p.src.y + p.src.height * 0.5f) * br.f - 0.5f;
    br.kx = p.flipX ? -sx : sx;
    br.ky = p.flipY ? sy : -sy;
    br.tx0 = cx;
    br.ty0 = cy;
  } else if (p.kind == PaintKind::Linear) {
    const Vector2 d = p.to - p.from;
    const float l2 = d.x * d.x + d.y * d.y;
    br.gdir = l2 > 1e-12f ? d * (1 / l2) : Vector2{};
  } else if (p.kind == PaintKind::Radial) {  // gdir holds 1 / the radii
    br.gdir = {p.to.x != 0 ? 1 / p.to.x : 0, p.to.y != 0 ? 1 / p.to.y : 0};
  }
  br.solid = Round8(p.color);
  br.covScale = cmd.scale / cmd.soft;
  br.invW = 1 / (2 * cmd.hx);
  br.invH = 1 / (2 * cmd.hy);
  if (p.kind == PaintKind::Texture && p.flash > 0)  // (a NaN reads as none)
    br.flash = static_cast<int>(std::min(p.flash, 1.0f) * 255.0f + 0.5f);
  br.whiteTint = br.solid.r == 255 && br.solid.g == 255 && br.solid.b == 255 && br.solid.a == 255 &&
                 br.flash == 0;
  const bool flat = p.kind == PaintKind::Solid;
  // a sprite that is not turned: v is the same along a pixel row
  // a linear ramp from bottom to top of an upright box: its colour changes from row to row only
  // (an angle of 90 degrees leaves a sliver of x in float: compared relative to y)
  const bool rowRamp = p.kind == PaintKind::Linear && cmd.lx.y == 0 && cmd.ly.x == 0 &&
                       std::fabs((p.to - p.from).x) <= 1e-4f * std::fabs((p.to - p.from).y);
  const bool uprightTexture =
      p.kind == PaintKind::Texture && !p.fill.active && cmd.lx.y == 0 && cmd.ly.x == 0;
  const float m = cmd.margin, hx = cmd.hx, hy = cmd.hy, r = cmd.radius;
  const std::uint8_t hard = cmd.hard;
  // outer bounds of the local box (margins on faded edges only) and the full-coverage core
  const float loX = -hx - (hard & kHardLeft ? 0 : m), hiX = hx + (hard & kHardRight ? 0 : m);
  const float loY = -hy - (hard & kHardBottom ? 0 : m), hiY = hy + (hard & kHardTop ? 0 : m);
  const float iLoX = -hx + (hard & kHardLeft ? 0 : m), iHiX = hx - (hard & kHardRight ? 0 : m);
  const float iLoY = -hy + (hard & kHardBottom ? 0 : m), iHiY = hy - (hard & kHardTop ? 0 : m);
  auto inside = [&](float u, float v) {
    return u >= loX && v >= loY && (hard & kHardRight ? u < hiX : u <= hiX) &&
           (hard & kHardTop ? v < hiY : v <= hiY);
  };
  // A circle (of any turn), or an upright box with round corners, knows the exact spans of each
  // row: only the pixels about its edge (a ring a pixel wide, wider for a blurred shadow) need
  // the distance, the rest of the row is inside (full coverage) or outside (none). The spans
  // give a little (a thousandth of a pixel) towards the edge ring, whose pixels work their
  // coverage out exactly. Other turned boxes keep the crossed rectangles of their core.
  const bool upright = cmd.lx.y == 0 && cmd.ly.x == 0;
  // (the radius is the smaller half size: a circle's two may differ in their last bits)
  const bool circle = r > 0 && std::fabs(hx - hy) <= 1e-5f * hx && r >= std::min(hx, hy);
  const float eps = 1e-3f / cmd.scale;
  const float ro = r + m + eps, ri = r - m - eps;
  const float lenX2 = cmd.lx.x * cmd.lx.x + cmd.lx.y * cmd.lx.y;
  // Pixels whose centre lies within `rho` of the circle's centre, where `w` is the local point
  // of the row straight across from it: local = lx * (px - centre.x) + w.
  auto circleSpan = [&](Vector2 w, float rho, int& x0, int& x1) {
    const float b = cmd.lx.x * w.x + cmd.lx.y * w.y, k = w.x * w.x + w.y * w.y - rho * rho;
    const float disc = b * b - lenX2 * k;
    if (!(disc >= 0) || !(lenX2 > 0)) {
      x1 = x0;
      return;
    }
    const float root = std::sqrt(disc);
    const float lo = cmd.centre.x + (-b - root) / lenX2, hi = cmd.centre.x + (-b + root) / lenX2;
    x0 = std::max(x0, static_cast<int>(std::clamp(std::ceil(lo - 0.5f), -1e7f, 1e7f)));
    x1 = std::min(x1, static_cast<int>(std::clamp(std::floor(hi - 0.5f) + 1, -1e7f, 1e7f)));
  };
  if (circle && (flat || p.kind == PaintKind::Radial)) {
    const CircleKernel kernel(br, p);
    for (int y = c.y0; y < c.y1; ++y) {
      const float py = static_cast<float>(y) + 0.5f;
      int xa = c.x0, xb = c.x1;
      const Vector2 w = cmd.ly * (py - cmd.centre.y);
      circleSpan(w, ro, xa, xb);
      if (xa >= xb) continue;
      int ia = xa, ib = xb;  // the inside, where coverage is full
      if (ri > 0)
        circleSpan(w, ri, ia, ib);
      else
        ib = ia;
      if (ib - ia < 8) ia = ib = xb;  // too short to be worth a pass of its own
      const float bu = cmd.l0.x + py * cmd.ly.x, bv = cmd.l0.y + py * cmd.ly.y;
      std::uint32_t* row = out.Row(y + dy) + dx;
      kernel.Row(row, xa, ia, bu, bv, cmd.lx, y);
      kernel.Row(row, ib, xb, bu, bv, cmd.lx, y);
      if (ia >= ib) continue;
      if (flat)
        OverSpan(row + ia, ib - ia, br.solid.r, br.solid.g, br.solid.b, br.solid.a);
      else
        RadialCore(p, br.gdir, row, ia, ib, bu, bv, cmd.lx, y);
    }
    return;
  }
  for (int y = c.y0; y < c.y1; ++y) {
    const float py = static_cast<float>(y) + 0.5f;
    const float bu = cmd.l0.x + py * cmd.ly.x, bv = cmd.l0.y + py * cmd.ly.y;
    auto at = [&](int x) {
      const float px = static_cast<float>(x) + 0.5f;
      return Vector2{bu + px * cmd.lx.x, bv + px * cmd.lx.y};
    };
    int xa = c.x0, xb = c.x1;
    Span(bu, cmd.lx.x, loX, hiX, xa, xb);
    Span(bv, cmd.lx.y, loY, hiY, xa, xb);
    if (hard) {  // pixel-centre cuts: settle the ends exactly
      while (xa < xb && !inside(at(xa).x, at(xa).y)) ++xa;
      while (xb > xa && !inside(at(xb - 1).x, at(xb - 1).y)) --xb;
      if (xa < xb && xa > c.x0 && inside(at(xa - 1).x, at(xa - 1).y)) --xa;
      if (xa < xb && xb < c.x1 && inside(at(xb).x, at(xb).y)) ++xb;
    }
    int ia = xa, ib = xb;  // the core: full coverage
    if (circle) {
      const float dy = py - cmd.centre.y;
      const Vector2 w = cmd.ly * dy;
      circleSpan(w, ro, xa, xb);
      ia = xa;
      ib = xb;
      if (ri > 0)
        circleSpan(w, ri, ia, ib);
      else
        ib = ia;
    } else if (upright && r > 0) {
      const float qy = std::max(std::fabs(bv) - (hy - r), 0.0f);
      if (qy >= ro) {
        xb = xa;
      } else {
        const float half = hx - r + std::sqrt(ro * ro - qy * qy);
        Span(bu, cmd.lx.x, -half, half, xa, xb);
      }
      ia = xa;
      ib = xb;
      if (ri > 0 && qy < ri) {
        const float half = hx - r + std::sqrt(ri * ri - qy * qy);
        Span(bu, cmd.lx.x, -half, half, ia, ib);
      } else if (ri <= 0 && std::fabs(bv) <= hy - m - eps) {
        Span(bu, cmd.lx.x, -(hx - m - eps), hx - m - eps, ia, ib);
      } else {
        ib = ia;
      }
    } else {
      // two crossed rectangles inside the rounded box (one when r = 0)
      Span(bu, cmd.lx.x, iLoX, iHiX, ia, ib);
      Span(bv, cmd.lx.y, iLoY + r, iHiY - r, ia, ib);
      if (r > 0) {
        // ... and the square inside each corner's quarter circle
        const float k = hx - r + (r - m) * 0.7071f, l = hy - r + (r - m) * 0.7071f;
        int ja = xa, jb = xb, ka = xa, kb = xb;
        Span(bu, cmd.lx.x, iLoX + r, iHiX - r, ja, jb);
        Span(bv, cmd.lx.y, iLoY, iHiY, ja, jb);
        Span(bu, cmd.lx.x, -k, k, ka, kb);
        Span(bv, cmd.lx.y, -l, l, ka, kb);
        for (auto [a, b] : {std::pair{ja, jb}, std::pair{ka, kb}}) {
          if (b <= a) continue;
          if (ib <= ia) {
            ia = a;
            ib = b;
          } else if (a <= ib && b >= ia) {
            ia = std::min(ia, a);
            ib = std::max(ib, b);
          } else if (b - a > ib - ia) {
            ia = a;
            ib = b;
          }
        }
      }
    }
    if (xa >= xb) continue;
    if (ib <= ia) ia = ib = xb;
    std::uint32_t* row = out.Row(y + dy) + dx;
    // the edge ring: coverage from the distance
    auto edge = [&](int x) {
      const Vector2 l = at(x);
      const int cov = br.Coverage(l.x, l.y);
      if (cov == 0) return;
      const Rgba8 s = br.Colour(l.x, l.y, x, y);
      if (s.a <= 0 && s.r <= 0 && s.g <= 0 && s.b <= 0) return;
      const std::uint32_t v = PackRgba(s.r, s.g, s.b, s.a);
      row[x] = OverPacked(row[x], cov >= 255 ? v : ScalePacked(v, static_cast<std::uint32_t>(cov)));
    };
    for (int x = xa; x < ia; ++x) edge(x);
    for (int x = ib; x < xb; ++x) edge(x);
    if (ia >= ib) continue;
    // the core, painted without coverage
    if (flat) {
      OverSpan(row + ia, ib - ia, br.solid.r, br.solid.g, br.solid.b, br.solid.a);
    } else if (rowRamp) {  // a ramp across the rows: one colour a row (dithered by x)
      const float v = bv + (static_cast<float>(ia) + 0.5f) * cmd.lx.y;
      const float t = math::Clamp01((v - p.from.y) * br.gdir.y);
      const Premul colour = br.Lerp(t);
      std::uint32_t q[4];
      bool opaque = true;
      for (int k = 0; k < 4; ++k) {
        const Rgba8 s = Quantise(colour, k, y);
        q[k] = PackRgba(s.r, s.g, s.b, s.a);
        opaque = opaque && s.a >= 255;
      }
      // (four pixels a step from a multiple of four: the compiler stores them in one go)
      int i = ia;
      if (opaque) {
        for (; i < ib && (i & 3) != 0; ++i) row[i] = q[i & 3];
        for (; i + 4 <= ib; i += 4)
          row[i] = q[0], row[i + 1] = q[1], row[i + 2] = q[2], row[i + 3] = q[3];
        for (; i < ib; ++i) row[i] = q[i & 3];
      } else {
        std::uint32_t pattern[kChunk + 4];
        for (int k = 0; k < kChunk + 4; ++k) pattern[k] = q[k & 3];
        for (; i < ib; i += kChunk) OverRow(row + i, pattern + (i & 3), std::min(kChunk, ib - i));
      }
    } else if (uprightTexture) {  // an upright sprite's core: one texture row pair
      TextureCore(br, row, ia, ib, bu, cmd.lx.x, bv);  // upright: v is the same along the row
    } else if (p.kind == PaintKind::Radial) {
      RadialCore(p, br.gdir, row, ia, ib, bu, bv, cmd.lx, y);
    } else if (p.kind == PaintKind::Texture && !p.fill.active) {
      TurnedTextureCore(br, row, ia, ib, bu, bv, cmd.lx);
    } else {
      for (int x = ia; x < ib; ++x) {
        const Vector2 l = at(x);
        const Rgba8 s = br.Colour(l.x, l.y, x, y);
        if (s.a <= 0 && s.r <= 0 && s.g <= 0 && s.b <= 0) continue;
        row[x] = OverPacked(row[x], PackRgba(s.r, s.g, s.b, s.a));
      }
    }
  }
}

// ============================================================================================
// Stamps
// ============================================================================================

// The box `cmd` as it is drawn into its patch: standing at (px, py) plus its place within the
// pixel.
DrawList::Command DrawList::PatchBox(const Command& cmd, const StampKey& key, int px, int py) {
  const PatchPlace at{px, py, 2 * px + 1, 2 * py + 1};
  Command box = cmd;
  const Vector2 o{static_cast<float>(at.px) + static_cast<float>(key.fx) * 0.125f,
                  static_cast<float>(at.py) + static_cast<float>(key.fy) * 0.125f};
  box.centre = o;
  box.l0 = -(box.lx * o.x + box.ly * o.y);
  box.clip = {0, 0, at.w, at.h};
  box.stamp = -1;
  return box;
}

// The stamp of `key`, placed for the box `cmd` whose whole-pixel place the key carries: found,
// or drawn now when it is new and `keep` asks for it; otherwise the box is marked to be drawn
// through a patch of its own where it is drawn (kLooseStamp). Returns the patch's bounds in the
// picture.
ClipRect DrawList::StampFor(const StampKey& key, Command& cmd, bool keep) {
  if (stampTable_.empty()) IndexStamps();
  const std::uint64_t hash = key.Hash();
  std::size_t mask = stampTable_.size() - 1, slot = static_cast<std::size_t>(hash) & mask;
  int found = -1;
  for (; stampTable_[slot] >= 0; slot = (slot + 1) & mask) {
    Stamp& e = stamps_[static_cast<std::size_t>(stampTable_[slot])];
    if (e.hash == hash && e.key == key) {
      e.used = stampFrame_;
      found = stampTable_[slot];
      break;
    }
  }
  const PatchPlace at = PlaceIn(key.values[23], key.values[24]);
  cmd.sx = key.ix - at.px;
  cmd.sy = key.iy - at.py;
  const ClipRect bounds{cmd.sx, cmd.sy, cmd.sx + at.w, cmd.sy + at.h};
  if (found < 0 && !keep) {
    cmd.stamp = kLooseStamp;
    cmd.stampKey = static_cast<int>(looseKeys_.size());
    looseKeys_.push_back(key);
    return bounds;
  }
  if (found < 0) {
    Stamp e;
    e.hash = hash;
    e.key = key;
    e.used = stampFrame_;
    e.px = at.px;
    e.py = at.py;
    e.w = at.w;
    e.h = at.h;
    e.offset = stampPixels_.size();
    const std::size_t stride = static_cast<std::size_t>(e.w) + 1;
    stampPixels_.resize(e.offset + stride * static_cast<std::size_t>(e.h));
    // every row's span word empty: nothing drawn yet (see ShowStamp), the pixels unread till then
    for (int y = 0; y < e.h; ++y) stampPixels_[e.offset + stride * static_cast<std::size_t>(y)] = 0;
    found = static_cast<int>(stamps_.size());
    stamps_.push_back(e);
    if (stamps_.size() * 2 > stampTable_.size())
      IndexStamps();
    else
      stampTable_[slot] = found;
  }
  cmd.stamp = found;
  return bounds;
}

// The stamp command `cmd` shows the part of its patch under its clip: the part not drawn yet is
// given to the jobs, and the drawn part grows to the bounds of both. Returns the pixels added.
std::size_t DrawList::ShowStamp(const Command& cmd) {
  Stamp& e = stamps_[static_cast<std::size_t>(cmd.stamp)];
  // (widened to a grid of kPatchGrid pixels: a layer scrolling in asks for a few columns each
  // frame, and runs of rows that short cost more to set up than to draw)
  auto down = [](int v) { return v & ~(kPatchGrid - 1); };
  auto up = [](int v) { return (v + kPatchGrid - 1) & ~(kPatchGrid - 1); };
  const ClipRect need = ClipRect{down(cmd.clip.x0 - cmd.sx), down(cmd.clip.y0 - cmd.sy),
                                 up(cmd.clip.x1 - cmd.sx), up(cmd.clip.y1 - cmd.sy)}
                            .Intersect({0, 0, e.w, e.h});
  const ClipRect was = e.drawn;
  if (need.Empty() || (!was.Empty() && need.x0 >= was.x0 && need.y0 >= was.y0 &&
                       need.x1 <= was.x1 && need.y1 <= was.y1))
    return 0;
  const ClipRect now = was.Empty() ? need
                                   : ClipRect{std::min(was.x0, need.x0), std::min(was.y0, need.y0),
                                              std::max(was.x1, need.x1), std::max(was.y1, need.y1)};
  e.drawn = now;
  const int box = static_cast<int>(patchBoxes_.size());
  patchBoxes_.push_back(PatchBox(cmd, e.key, e.px, e.py));
  std::size_t added = 0;
  // rows [y0, y1) with the columns [xa0, xa1) and [xb0, xb1), a few rows a job
  auto add = [&](int y0, int y1, int xa0, int xa1, int xb0, int xb1) {
    if (y1 <= y0 || (xa1 <= xa0 && xb1 <= xb0)) return;
    added += static_cast<std::size_t>(y1 - y0) *
             static_cast<std::size_t>(std::max(xa1 - xa0, 0) + std::max(xb1 - xb0, 0));
    for (int y = y0; y < y1; y += kPatchRows)
      patchJobs_.push_back({cmd.stamp, box, y, std::min(y1, y + kPatchRows), xa0, xa1, xb0, xb1});
  };
  if (was.Empty()) {
    add(now.y0, now.y1, now.x0, now.x1, 0, 0);
    return added;
  }
  add(now.y0, was.y0, now.x0, now.x1, 0, 0);            // above what was drawn
  add(was.y0, was.y1, now.x0, was.x0, was.x1, now.x1);  // either side of it
  add(was.y1, now.y1, now.x0, now.x1, 0, 0);            // below it
  return added;
}

int DrawList::PatchJobs() const {
  return static_cast<int>(patchJobs_.size() + keepJobs_.size());
}

// Rows of a part of a stamp's patch: its box drawn over clear in the job's columns, which are
// stored, and each row's span word widened to what the row now holds. Two jobs of a frame may
// share rows (two boxes of one stamp showing different parts) but never columns: the span word
// is widened atomically.
void DrawList::DrawPatch(int job, Scratch& scratch) const {
  if (static_cast<std::size_t>(job) >= patchJobs_.size()) {
    DrawKept(keepJobs_[static_cast<std::size_t>(job) - patchJobs_.size()], scratch);
    return;
  }
  const PatchJob& j = patchJobs_[static_cast<std::size_t>(job)];
  const Stamp& e = stamps_[static_cast<std::size_t>(j.stamp)];
  // (the job's rows stand at the top of the canvas: a thread's canvas is one job high)
  PixelBuffer& canvas = scratch.canvas;
  if (canvas.width < e.w || canvas.height < j.y1 - j.y0)
    canvas.Resize(std::max(canvas.width, e.w), std::max(canvas.height, j.y1 - j.y0));
  const Command& box = patchBoxes_[static_cast<std::size_t>(j.box)];
  const std::pair<int, int> runs[2] = {{j.xa0, j.xa1}, {j.xb0, j.xb1}};
  for (auto [x0, x1] : runs) {
    if (x1 <= x0) continue;
    for (int y = 0; y < j.y1 - j.y0; ++y) std::fill(canvas.Row(y) + x0, canvas.Row(y) + x1, 0u);
    RunBox(box, {x0, j.y0, x1, j.y1}, canvas, 0, -j.y0);
  }
  const std::size_t stride = static_cast<std::size_t>(e.w) + 1;
  for (int y = j.y0; y < j.y1; ++y) {
    const std::uint32_t* row = canvas.Row(y - j.y0);
    std::uint32_t* to = stampPixels_.data() + e.offset + stride * static_cast<std::size_t>(y);
    int lo = e.w, hi = 0;  // what the drawn columns hold
    for (auto [x0, x1] : runs) {
      if (x1 <= x0) continue;
      std::copy(row + x0, row + x1, to + 1 + x0);
      int a = x0, b = x1;
      while (a < b && row[a] == 0) ++a;
      while (b > a && row[b - 1] == 0) --b;
      if (a < b) lo = std::min(lo, a), hi = std::max(hi, b);
    }
    if (lo >= hi) continue;
    std::uint32_t span = __atomic_load_n(to, __ATOMIC_RELAXED), wider;
    do {
      const int s0 = static_cast<int>(span & 0xFFFF), s1 = static_cast<int>(span >> 16);
      const int w0 = s0 < s1 ? std::min(s0, lo) : lo, w1 = s0 < s1 ? std::max(s1, hi) : hi;
      wider = static_cast<std::uint32_t>(w0) | static_cast<std::uint32_t>(w1) << 16;
    } while (
        !__atomic_compare_exchange_n(to, &span, wider, true, __ATOMIC_RELAXED, __ATOMIC_RELAXED));
  }
}

void DrawList::PatchesDrawn() const {
  patchJobs_.clear();
  patchBoxes_.clear();
  keepJobs_.clear();
}

void DrawList::DrawPatches(Scratch& scratch) const {
  for (int j = 0, n = PatchJobs(); j < n; ++j) DrawPatch(j, scratch);
  PatchesDrawn();
}

// A large box not kept as a stamp: the part of its patch that `c` shows.
void DrawList::RunLooseStamp(const Command& cmd, const ClipRect& c, PixelBuffer& out) const {
  const StampKey& key = looseKeys_[static_cast<std::size_t>(cmd.stampKey)];
  const PatchPlace at = PlaceIn(key.values[23], key.values[24]);
  // the box as it stands in its patch, drawn straight over the picture where the patch lies:
  // the very pixels its patch would blend (a box drawn over clear and blended gives what it
  // gives drawn over the picture)
  const Command box = PatchBox(cmd, key, at.px, at.py);
  const ClipRect part{c.x0 - cmd.sx, c.y0 - cmd.sy, c.x1 - cmd.sx, c.y1 - cmd.sy};
  RunBox(box, part, out, cmd.sx, cmd.sy);
}

// When the frame starts: past the budget, the patches not asked for in the frame before go.
void DrawList::TrimStamps() {
  if (stampPixels_.size() <= std::max(kStampPixels, stampBudget_) && stamps_.size() <= kStamps)
    return;
  std::size_t keep = 0, to = 0;
  for (std::size_t i = 0; i < stamps_.size(); ++i) {
    Stamp& e = stamps_[i];
    if (e.used + 1 < stampFrame_) continue;
    const std::size_t n = static_cast<std::size_t>(e.h) * (static_cast<std::size_t>(e.w) + 1);
    if (e.offset != to)
      std::memmove(stampPixels_.data() + to, stampPixels_.data() + e.offset,
                   n * sizeof(std::uint32_t));
    e.offset = to;
    to += n;
    if (keep != i) stamps_[keep] = e;
    ++keep;
  }
  stamps_.resize(keep);
  stampPixels_.resize(to);
  IndexStamps();
}

void DrawList::IndexStamps() {
  std::size_t size = 1024;
  while (size < stamps_.size() * 2 + 2) size *= 2;
  stampTable_.assign(size, -1);
  for (std::size_t i = 0; i < stamps_.size(); ++i) {
    std::size_t slot = static_cast<std::size_t>(stamps_[i].hash) & (size - 1);
    while (stampTable_[slot] >= 0) slot = (slot + 1) & (size - 1);
    stampTable_[slot] = static_cast<std::int32_t>(i);
  }
}

void DrawList::RunStamp(const Command& cmd, const ClipRect& c, PixelBuffer& out) const {
  const Stamp& e = stamps_[static_cast<std::size_t>(cmd.stamp)];
  const std::size_t stride = static_cast<std::size_t>(e.w) + 1;
  const std::uint32_t* patch = stampPixels_.data() + e.offset;
  for (int y = c.y0; y < c.y1; ++y) {
    const std::uint32_t* row = patch + stride * static_cast<std::size_t>(y - cmd.sy);
    const int x0 = std::max(c.x0, cmd.sx + static_cast<int>(row[0] & 0xFFFF));
    const int x1 = std::min(c.x1, cmd.sx + static_cast<int>(row[0] >> 16));
    if (x0 < x1) OverRow(out.Row(y) + x0, row + 1 + (x0 - cmd.sx), x1 - x0);
  }
}

}  // namespace engine::draw
