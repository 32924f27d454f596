/*
 * Packs float colours into pixel values and fills a whole picture with one such value.
 */
#include "engine/draw/pixel_buffer.h"

namespace engine {

std::uint32_t PackColor(Color c) {
  auto ch = [](float v) { return static_cast<int>(math::Clamp01(v) * 255.0f + 0.5f); };
  return PackRgba(ch(c.r), ch(c.g), ch(c.b), ch(c.a));
}

void PixelBuffer::Fill(std::uint32_t value) {
  for (auto& p : pixels) p = value;
}

}  // namespace engine
