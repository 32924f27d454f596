#pragma once
// Scanline rasterisation of polygons into spans, and source-over blending. Screen pixels, origin
// bottom-left; a pixel is covered when its centre is inside (no anti-aliasing: the stand-in
// shapes are flat colour and the picture stays exact for pixel probes).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/draw/pixel_buffer.h"

namespace engine::draw {

// Pixel bounds [x0, x1) x [y0, y1).
struct ClipRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

// Source-over of an RGB colour with coverage `a` (0..255) onto a pixel.
inline std::uint32_t Blend(std::uint32_t dst, int r, int g, int b, int a) {
  if (a >= 255) return PackRgba(r, g, b, 255);
  if (a <= 0) return dst;
  const int ia = 255 - a;
  // (x + 127) / 255 rounded, by the usual multiply-shift
  auto mix = [&](int s, int d) {
    int v = s * a + d * ia + 128;
    return (v + (v >> 8)) >> 8;
  };
  int da = ChannelA(dst);
  int oa = a + ((da * ia + 128 + ((da * ia + 128) >> 8)) >> 8);
  return PackRgba(mix(r, ChannelR(dst)), mix(g, ChannelG(dst)), mix(b, ChannelB(dst)),
                  oa > 255 ? 255 : oa);
}

// Source-over of one colour with coverage 1..254 along a run of pixels (the blend of Blend with
// the colour's products taken once).
inline void BlendSpan(std::uint32_t* p, int n, int r, int g, int b, int a) {
  const int ia = 255 - a;
  const int sr = r * a + 128, sg = g * a + 128, sb = b * a + 128, sa = a * 255 + 128;
  for (int i = 0; i < n; ++i) {
    const std::uint32_t d = p[i];
    int vr = sr + ChannelR(d) * ia, vg = sg + ChannelG(d) * ia, vb = sb + ChannelB(d) * ia,
        va = sa + ChannelA(d) * ia;
    p[i] = PackRgba((vr + (vr >> 8)) >> 8, (vg + (vg >> 8)) >> 8, (vb + (vb >> 8)) >> 8,
                    (va + (va >> 8)) >> 8);
  }
}

// Calls span(y, xBegin, xEnd) for every covered run of pixels of the polygon (even-odd rule, so
// concave outlines work), clipped to `clip`. `xs` is scratch kept by the caller.
template <typename Span>
void FillPolygon(const Vector2* pts, int n, const ClipRect& clip, std::vector<float>& xs,
                 Span&& span) {
  if (n < 3 || clip.Empty()) return;
  float minY = pts[0].y, maxY = pts[0].y;
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(pts[i].x) || !std::isfinite(pts[i].y)) return;
    minY = std::min(minY, pts[i].y);
    maxY = std::max(maxY, pts[i].y);
  }
  if (!(maxY > minY)) return;  // also drops NaN
  int y0 = std::max(clip.y0, static_cast<int>(std::floor(minY)));
  int y1 = std::min(clip.y1, static_cast<int>(std::ceil(maxY)));
  for (int y = y0; y < y1; ++y) {
    const float cy = static_cast<float>(y) + 0.5f;
    xs.clear();
    for (int i = 0, j = n - 1; i < n; j = i++) {
      const Vector2 a = pts[j], b = pts[i];
      if ((a.y <= cy && cy < b.y) || (b.y <= cy && cy < a.y))
        xs.push_back(a.x + (cy - a.y) * (b.x - a.x) / (b.y - a.y));
    }
    std::sort(xs.begin(), xs.end());
    for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
      // pixels whose centre x + 0.5 lies in [xs[k], xs[k+1])
      float fa = std::ceil(xs[k] - 0.5f), fb = std::ceil(xs[k + 1] - 0.5f);
      int xa = static_cast<int>(
          std::clamp(fa, static_cast<float>(clip.x0), static_cast<float>(clip.x1)));
      int xb = static_cast<int>(
          std::clamp(fb, static_cast<float>(clip.x0), static_cast<float>(clip.x1)));
      if (xa < xb) span(y, xa, xb);
    }
  }
}

}  // namespace engine::draw
