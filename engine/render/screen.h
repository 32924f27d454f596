#pragma once
// Screen: the size of the drawing surface in pixels. The window layer (or a test) sets it; cameras,
// canvases and the pointer system read it. Pixel coordinates have their origin at the bottom-left
// corner, x to the right and y up. Default 540 x 960 (a portrait phone at half size).

namespace engine {

class Screen {
 public:
  static int width() { return width_; }
  static int height() { return height_; }
  // Sizes below 1 pixel are raised to 1 so that aspect ratios never divide by zero.
  static void SetSize(int w, int h) {
    width_ = w < 1 ? 1 : w;
    height_ = h < 1 ? 1 : h;
  }
  // Back to the default size (tests).
  static void Reset() { SetSize(kDefaultWidth, kDefaultHeight); }

  static constexpr int kDefaultWidth = 540;
  static constexpr int kDefaultHeight = 960;

 private:
  static inline int width_ = kDefaultWidth;
  static inline int height_ = kDefaultHeight;
};

}  // namespace engine
