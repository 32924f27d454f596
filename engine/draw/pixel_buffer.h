#pragma once
// PixelBuffer: the off-screen picture a frame is drawn into. RGBA, 8 bits a channel, one uint32_t
// a pixel whose bytes in memory are R, G, B, A (what a PNG row and an ABGR8888 texture hold).
// Rows run from the top of the picture down, as PNG stores them; drawing code works in screen
// pixels with the origin at the bottom-left and flips y once (Row()).
//
//   engine::PixelBuffer buf;  buf.Resize(540, 960);
//   std::uint32_t c = buf.At(270, 480);   // screen pixel (origin bottom-left)

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// R, G, B, A bytes of a pixel value (little-endian memory order).
constexpr std::uint32_t PackRgba(int r, int g, int b, int a) {
  return static_cast<std::uint32_t>(r) | static_cast<std::uint32_t>(g) << 8 |
         static_cast<std::uint32_t>(b) << 16 | static_cast<std::uint32_t>(a) << 24;
}
constexpr int ChannelR(std::uint32_t p) {
  return static_cast<int>(p & 0xFF);
}
constexpr int ChannelG(std::uint32_t p) {
  return static_cast<int>(p >> 8 & 0xFF);
}
constexpr int ChannelB(std::uint32_t p) {
  return static_cast<int>(p >> 16 & 0xFF);
}
constexpr int ChannelA(std::uint32_t p) {
  return static_cast<int>(p >> 24 & 0xFF);
}
// A colour of 0..1 floats as a pixel value (clamped, rounded).
std::uint32_t PackColor(Color c);

struct PixelBuffer {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // width * height, top row first

  // Keeps the memory when the size does not grow (a resized window reuses it).
  void Resize(int w, int h) {
    width = w < 1 ? 1 : w;
    height = h < 1 ? 1 : h;
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  }
  void Fill(std::uint32_t value);
  // Row `y` of screen pixels (origin bottom-left).
  std::uint32_t* Row(int y) {
    return pixels.data() + static_cast<std::size_t>(height - 1 - y) * width;
  }
  const std::uint32_t* Row(int y) const {
    return pixels.data() + static_cast<std::size_t>(height - 1 - y) * width;
  }
  // The pixel at screen coordinates (origin bottom-left); 0 outside.
  std::uint32_t At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return Row(y)[x];
  }
};

// An image loaded for sampling (sprite textures): same layout as PixelBuffer, top row first.
struct RgbaImage {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  // Texel at image coordinates (origin top-left, as sprite rectangles are given), clamped.
  std::uint32_t Texel(int x, int y) const {
    x = x < 0 ? 0 : (x >= width ? width - 1 : x);
    y = y < 0 ? 0 : (y >= height ? height - 1 : y);
    return pixels[static_cast<std::size_t>(y) * width + x];
  }
};

}  // namespace engine
