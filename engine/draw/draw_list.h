#pragma once
// DrawList: one frame as a list of drawing commands. FrameRenderer records them while it walks
// the scene, then executes them into the picture band by band: a pixel's result depends only on
// the commands and the pixel, never on the band it falls in, so bands drawn on several threads
// give the same picture as one pass.
//
// Every edge is anti-aliased: boxes (rounded corners make circles and capsules of them) by their
// signed distance, polygons by the exact area each pixel covers, glyphs by their coverage masks.
// Blending is source-over with premultiplied colours; the picture itself is opaque (the frame
// starts with an opaque fill), so its pixels read the same premultiplied or straight. Sprites are
// sampled bilinearly from the mip level their scale calls for; gradients are dithered so that a
// slow ramp shows no 8-bit bands.
//
//   draw::DrawList list;
//   list.Fill(clip, PackRgba(0, 0, 0, 255));
//   list.Box(draw::BoxShape::Rect({10, 10, 50, 30}, 6), draw::Paint::Solid(Color::red()), clip);
//   list.Execute(picture, 0, picture.height, scratch);
//   // or in tiles: for (int t = 0, n = list.Bin(w, h, 32, 64); t < n; ++t)
//   //   list.ExecuteTile(picture, t, scratch);

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/draw/draw_assets.h"
#include "engine/draw/pixel_buffer.h"

namespace engine::draw {

// Pixel bounds [x0, x1) x [y0, y1), screen pixels with the origin bottom-left.
struct ClipRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Empty() const { return x1 <= x0 || y1 <= y0; }
  ClipRect Intersect(const ClipRect& o) const;
};

// A colour with its alpha multiplied in, 0..1 a channel.
struct Premul {
  float r = 0, g = 0, b = 0, a = 0;
  static Premul Of(Color c);  // clamped to 0..1 first
};

// An image prepared for sampling: premultiplied texels; level 0 is the file, each next level half
// the size of the one before (2 x 2 averages), down to a few texels.
struct MipImage {
  std::vector<RgbaImage> levels;
  void Build(const RgbaImage& straight);
  bool Empty() const { return levels.empty(); }
};

// Which part of a filled image shows, by the point (u, v) of its rectangle (0..1 each).
struct FillMask {
  enum Method : std::uint8_t { kHorizontal, kVertical, kRadial90, kRadial180, kRadial360 };
  bool active = false;
  Method method = kHorizontal;
  int origin = 0;
  bool clockwise = true;
  float amount = 1;
  bool Shows(float u, float v) const;
};

enum class PaintKind : std::uint8_t { Solid, Linear, Radial, Texture };

// What a box or polygon is filled with. Gradient points are in the box's local units.
struct Paint {
  PaintKind kind = PaintKind::Solid;
  Premul color;   // solid colour; a texture's tint; a gradient's colour at t = 0
  Premul color2;  // a gradient's colour at t = 1
  // Linear: t runs 0 at `from` to 1 at `to`. Radial: t = |(p - from) / to| (`to` holds the radii).
  Vector2 from{}, to{1, 1};
  const MipImage* image = nullptr;  // Texture: kept alive by the caller until Execute returns
  Rect src{};                       // texels of level 0, origin top-left
  bool flipX = false, flipY = false;
  FillMask fill;
  // Texture: how far the tinted texels turn white, their alpha kept (0 as they are, 1 the
  // sprite's shape in solid white): a struck figure's flash.
  float flash = 0;

  static Paint Solid(Color c);
  static Paint Linear(Color c0, Color c1, Vector2 from, Vector2 to);
  static Paint Radial(Color c0, Color c1, Vector2 centre, Vector2 radii);
  static Paint Texture(const MipImage* image, Rect src, Color tint);
};

// A box of half size (hx, hy) with rounded corners of `radius`, centred on the origin of its
// local frame, which the screen sees as: screen = origin + x * ax + y * ay (pixels).
struct BoxShape {
  Vector2 origin{}, ax{1, 0}, ay{0, 1};
  float hx = 0, hy = 0, radius = 0;
  // Width in pixels over which the edge fades: 1 is a crisp anti-aliased edge; more blurs it
  // (a soft shadow).
  float soft = 1;
  // Edges cut at pixel centres instead of faded (bit 0 left, 1 right, 2 bottom, 3 top): pieces
  // that join (the slices of a sliced image, the segments of a trail) leave no seam. Boxes with
  // hard edges have no rounded corners.
  std::uint8_t hardEdges = 0;

  // An axis-aligned rectangle in screen pixels.
  static BoxShape Rect(engine::Rect r, float radius = 0);
};

enum HardEdge : std::uint8_t { kHardLeft = 1, kHardRight = 2, kHardBottom = 4, kHardTop = 8 };

// An allocator whose resize leaves new elements unset: for stores written before they are read.
template <class T>
struct UnsetAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UnsetAllocator<U>;
  };
  UnsetAllocator() = default;
  template <class U>
  UnsetAllocator(const UnsetAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(static_cast<Args&&>(args)...);
  }
};

// Per-thread working memory of Execute (a polygon's row of coverage, an outline's row).
struct Scratch {
  // Room for rows of `width` pixels: drawing into a picture that wide allocates nothing once warm.
  void Reserve(int width);
  std::vector<float> cells;
  std::vector<float> clear;
  std::vector<float> edges;    // a polygon's edges that are not level, set up once for its rows
  std::vector<int> edgeOrder;  // those edges by their low ends, then the ones a row reaches
  PixelBuffer canvas;          // one job's rows of a patch or a kept box, drawn over clear
};

class DrawList {
 public:
  DrawList();
  ~DrawList();
  void Clear();
  std::size_t size() const;
  // Forgets the boxes and tiles kept from earlier frames (their images are about to change or
  // go).
  void ForgetSprites();

  // An opaque fill of `clip` with a pixel value.
  void Fill(const ClipRect& clip, std::uint32_t value);
  // A box (rectangle, rounded rectangle, circle, capsule, sprite quad) painted with `paint`.
  void Box(const BoxShape& shape, const Paint& paint, const ClipRect& clip);
  // A polygon (non-zero winding: concave outlines work) in one colour, or with `color2` a linear
  // ramp from `color` at screen point `from` to `color2` at `to`.
  void Polygon(const Vector2* pts, int n, Color color, const ClipRect& clip,
               const Color* color2 = nullptr, Vector2 from = {}, Vector2 to = {});
  // A glyph mask with its top-left pixel at (left, top) (screen pixels; rows run downwards).
  // The glyph must outlive Execute.
  void Glyph(const GlyphBitmap& g, int left, int top, Color color, const ClipRect& clip);
  // The glyph's outline: the mask drawn in `color` at the eight offsets (-ax..ax, -ay..ay) round
  // (left, top), in one pass. Each pixel gets what the eight glyphs drawn one over the other give
  // (k coverages of one colour of alpha a over a pixel leave 1 - (1 - a c1)...(1 - a ck) of it),
  // worked out in float and rounded once.
  void GlyphOutline(const GlyphBitmap& g, int left, int top, int ax, int ay, Color color,
                    const ClipRect& clip);

  // Draws the commands in order into the rows [y0, y1) of `out`.
  void Execute(PixelBuffer& out, int y0, int y1, Scratch& scratch) const;

  // Sorts the commands into tiles of `cols` x `rows` pixels of a `width` x `height` picture (cols
  // 0: the whole width, bands of rows), each tile keeping only what the last opaque command
  // covering it whole leaves visible; returns the tile count, row by row from the bottom.
  // ExecuteTile then draws one tile as Execute would: tiles share nothing, so they may be drawn on
  // several threads at once, and a tile small enough to stay in the processor's cache is drawn
  // faster than the whole picture in one pass. Valid until the next change to the list.
  //
  // What the frame before drew is put to use, with the same picture as drawing afresh:
  //   - a box that costs more than a fill, drawn the same (every value that makes its pixels) as
  //     in the frame before, is drawn once into a picture of its own, then blended from there
  //     while it stays;
  //   - a tile keeps a copy of itself after the commands that were the same as the frame before
  //     (equal in every value that makes pixels); while its next frame starts with those
  //     commands again, the copy is put back and only the rest is drawn. A backdrop under moving
  //     balls is drawn once, a tile where nothing changed costs a copy.
  int Bin(int width, int height, int rows, int cols = 0);
  void ExecuteTile(PixelBuffer& out, int tile, Scratch& scratch);
  // The patches of stamps new this frame, and the boxes kept from this frame on, are drawn
  // first, in jobs that may run on several threads at once: DrawPatch(j) for every
  // j < PatchJobs() (after Bin), then PatchesDrawn(). Execute and ExecuteTile draw any left on
  // the calling thread.
  int PatchJobs() const;
  void DrawPatch(int job, Scratch& scratch) const;
  void PatchesDrawn() const;

 private:
  struct Command;
  bool CoversOpaque(const Command& cmd, const ClipRect& band) const;
  void Run(const Command& cmd, const ClipRect& band, PixelBuffer& out, Scratch& scratch) const;
  // One command of each kind over its clipped bounds (out of line: profiles show each kind).
  [[gnu::noinline]] void RunGlyph(const Command& cmd, const ClipRect& c, PixelBuffer& out) const;
  [[gnu::noinline]] void RunOutline(const Command& cmd, const ClipRect& c, PixelBuffer& out,
                                    Scratch& scratch) const;
  [[gnu::noinline]] void RunPolygon(const Command& cmd, const ClipRect& c, const ClipRect& band,
                                    PixelBuffer& out, Scratch& scratch) const;
  // RunBox draws the box's pixel (x, y) at the picture's (x + dx, y + dy), `c` in the box's own
  // pixels (a stamp's box stands in its patch).
  [[gnu::noinline]] void RunBox(const Command& cmd, const ClipRect& c, PixelBuffer& out, int dx = 0,
                                int dy = 0) const;
  std::vector<Command> cmds_;
  std::vector<Vector2> points_;
  std::vector<std::vector<std::uint32_t>> bins_;  // per tile, the commands it draws, in order
  int binRows_ = 0, binCols_ = 0, binWidth_ = 0, binHeight_ = 0, tilesX_ = 0;
  // What each tile drew the frame before (see Bin), and each command's key this frame: a hash of
  // every value that makes its pixels.
  struct KeptTile;
  std::vector<KeptTile> tiles_;
  std::vector<std::uint64_t> keys_;
  std::uint64_t KeyOf(const Command& cmd) const;
  void ForgetTiles();
  // Boxes that stay where they are (a backdrop's layers, a panel's slices, a peg) are drawn once
  // into a picture of their own and then only blended in, frame after frame (see Bin).
  // Outlines: each glyph's outline coverage (for its offsets and alpha) worked out once.
  struct OutlineMask;
  std::vector<OutlineMask> outlines_;
  std::unordered_map<std::uint64_t, int> outlineIndex_;
  std::vector<std::uint64_t> outlineSeen_, outlineLast_;  // keys asked for, this frame and last
  std::size_t outlineAsked_ = 0;
  int OutlineFor(const GlyphBitmap& g, int ax, int ay, float perLevel);
  struct KeptBox;
  std::vector<KeptBox> boxes_;
  std::vector<std::int32_t> boxTable_;   // open addressing by key: indices into boxes_, -1 empty
  std::vector<std::int32_t> freeBoxes_;  // boxes_ not asked for last frame, free to take
  // the keys of the boxes worth keeping asked for this frame and the frame before (hash sets)
  std::vector<std::uint64_t> seenKeys_, lastKeys_;
  // A box kept from this frame on is drawn over clear into its pixels with the frame, a few rows
  // a job (as new patches are: a window opening brings large boxes).
  struct KeepJob {
    int cmd, box, y0, y1;
  };
  mutable std::vector<KeepJob> keepJobs_;
  void DrawKept(const KeepJob& job, Scratch& scratch) const;
  std::uint64_t frame_ = 0;
  void KeepBoxes(int width, int height);

  // Stamps: a small upright box (a ball, a peg, an icon, a soft dot) stands on a grid of 1/8
  // pixel, and is drawn once for each place on that grid within a pixel into a patch of its own
  // (its premultiplied pixels over clear); every box equal but for its whole-pixel place blends
  // that patch. A box is stamped or not by its own values alone, and its stamp holds what those
  // values draw, so the picture depends on the commands only, whatever was drawn before.
  struct Stamp;
  struct StampKey;
  std::vector<Stamp> stamps_;
  std::vector<std::int32_t> stampTable_;  // open addressing over stamps_, -1 empty
  // every patch: per row a span word, then its pixels (written as parts of it are first shown;
  // a new patch's pixels are left unset, only its span words are cleared)
  mutable std::vector<std::uint32_t, UnsetAllocator<std::uint32_t>> stampPixels_;
  // A patch is drawn only where it has been shown, growing to the bounds of what its boxes ask
  // for (a layer scrolling in asks a few columns more each frame). The parts to draw are drawn
  // when the frame is drawn, in jobs of a few rows, each with one or two runs of columns: a frame
  // that brings many (a world coming in) shares them over the drawing threads.
  struct PatchJob {
    int stamp, box, y0, y1;
    int xa0, xa1, xb0, xb1;  // the columns drawn: [xa0, xa1) and [xb0, xb1) (maybe empty)
  };
  mutable std::vector<PatchJob> patchJobs_;
  mutable std::vector<Command> patchBoxes_;  // the box of each part, placed in its patch
  std::uint64_t stampFrame_ = 0;             // counts Clear()s
  std::size_t stampBudget_ = 0;              // pixels the patches may hold (grows with the picture)
  ClipRect StampFor(const StampKey& key, Command& cmd, bool keep);
  std::size_t ShowStamp(const Command& cmd);
  static Command PatchBox(const Command& cmd, const StampKey& key, int px, int py);
  // Large sprites: the keys of those drawn this frame and the frame before (hash sets); only
  // one seen the frame before is kept as a stamp, others are drawn as their box where their
  // patch would stand (looseKeys_ holds their keys this frame).
  std::vector<std::uint64_t> largeSeen_, largeLast_;
  std::size_t largeAsked_ = 0;
  std::size_t largeMade_ = 0;               // pixels of large patches made this frame
  std::size_t largeShare_ = 540 * 960 / 8;  // and what a frame may make
  std::vector<StampKey> looseKeys_;
  void DrawPatches(Scratch& scratch) const;
  [[gnu::noinline]] void RunLooseStamp(const Command& cmd, const ClipRect& c,
                                       PixelBuffer& out) const;
  void TrimStamps();
  void IndexStamps();
  [[gnu::noinline]] void RunStamp(const Command& cmd, const ClipRect& c, PixelBuffer& out) const;
};

}  // namespace engine::draw
