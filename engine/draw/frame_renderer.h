#pragma once
// FrameRenderer: draws the current scene into a PixelBuffer in software, with no display.
//
// Order of one frame:
//   1. each live camera by depth (Camera::AllCameras): clear its viewport (SolidColor and Skybox
//      fill the background colour), then the world objects on layers it sees — MeshRenderer
//      shapes, SpriteRenderers, trails, particles, RichTexts on world objects — by
//      sortingOrder, then far to near, then scene order; then the camera and world-space
//      canvases that it shows;
//   2. the overlay canvases.
// The walk records drawing commands (draw_list.h); they are then drawn into the picture, in bands
// of rows on several threads when SetThreads asks for more than one. Every edge is anti-aliased;
// shapes and images take a ShapeStyle (rounded corners, linear or radial gradient, soft shadow);
// sprites are filtered bilinearly (mip levels when drawn small); sliced images keep their corners.
// Canvases go by sortingLayer, then sortingOrder, then the order they came alive; inside one, the
// hierarchy order (later children on top). Images draw their sprite (or their colour) with fill
// amount and method, tinted, with the alpha of their canvas groups; Text and RichText lay out
// with wrapping, alignment and <color=#..> markup.
//
// Glyphs and images come from DrawAssets and are cached for the renderer's life: the second frame
// of unchanged texts rasterises no glyph (stats().glyphsRasterized == 0). Once warm a frame
// allocates nothing.
//
//   engine::FrameRenderer renderer(&assets);   // assets may be null: shapes and colours only
//   renderer.Render(buffer);                    // buffer sized to Screen
//   engine::WritePng(buffer, "shot.png");

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/draw/draw_assets.h"
#include "engine/draw/pixel_buffer.h"

namespace engine {

struct DrawStats {
  int cameras = 0;
  int worldItems = 0;  // shapes, sprites, trails, particle effects, world texts drawn
  int images = 0;
  int texts = 0;
  int glyphsDrawn = 0;
  int glyphsRasterized = 0;  // asked of DrawAssets this frame (0 once the texts are cached)
  int commands = 0;          // drawing commands recorded
  // Wall time of the last frame's two passes, in milliseconds: walking the scene into commands,
  // and drawing the commands into the picture.
  double recordMs = 0;
  double executeMs = 0;
};

class FrameRenderer {
 public:
  explicit FrameRenderer(DrawAssets* assets = nullptr);
  ~FrameRenderer();
  FrameRenderer(const FrameRenderer&) = delete;
  FrameRenderer& operator=(const FrameRenderer&) = delete;

  // Draws one frame of the current scene; `out` is resized to the Screen size.
  void Render(PixelBuffer& out);
  // Threads that draw a frame, the caller counted (1, the default: all on the calling thread).
  // More share the picture's rows in bands; the picture is the same whatever the count.
  void SetThreads(int threads);
  int threads() const;
  // Counts of the last Render.
  const DrawStats& stats() const;
  // Glyphs asked of DrawAssets since the renderer was made.
  std::size_t totalGlyphsRasterized() const;
  // Forgets cached images and glyphs (a font or asset change).
  void ClearCaches();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
