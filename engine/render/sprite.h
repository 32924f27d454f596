#pragma once
// Sprites, the textures they cut from, atlases, and the world-space SpriteRenderer.
//
// An atlas is a pair of files under the assets folder: "Atlas/<pack>.png" (the pixels) and
// "Atlas/<pack>.json" (the frame list):
//   { "image": "UI.png", "width": 64, "height": 64, "pixelsPerUnit": 100,
//     "frames": { "cross": { "x": 0, "y": 0, "w": 32, "h": 32, "pivot": [0.5, 0.5],
//                            "border": [0, 0, 0, 0] }, ... } }
// Frame rectangles are in pixels of the image with the origin at its top-left corner (as the
// PNG rows are stored); a frame outside the image is skipped. The image's size comes from its PNG
// header ("width"/"height" stand in while there is no image). "pivot" is a fraction of the frame
// (0,0 bottom-left, default the centre); "border" is left, bottom, right, top in pixels for
// nine-slicing (default none).
//
// This module only knows the sizes and the file; reading pixels belongs to the drawing backend,
// which uses Texture::file.
//
// A PNG with no frame list ("Atlas/Icons/star.png") is a sprite of the whole image, found by the
// same kind of path ("Atlas/Icons/star"). Sprite::Plain makes a one-colour sprite with no art.
//
//   auto s = engine::Sprites::Load("Atlas/UI/cross");   // nullptr when missing, nothing logged
//   image->SetSprite(s);

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

// Hash for string-keyed maps looked up by std::string_view without making a std::string.
struct TransparentStringHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// An image the sprites are cut from. `file` is empty for a generated plain-colour texture.
struct Texture {
  std::string path;  // resource path ("Atlas/UI"), or a descriptive name for generated ones
  std::string file;  // the image file on disk, "" when generated
  int width = 0, height = 0;  // pixels
};

// Nine-slice border in pixels.
struct SpriteBorder {
  float left = 0, bottom = 0, right = 0, top = 0;
  bool IsZero() const { return left == 0 && bottom == 0 && right == 0 && top == 0; }
  bool operator==(const SpriteBorder&) const = default;
};

struct Sprite {
  std::string name;
  std::shared_ptr<const Texture> texture;  // shared with the atlas; never null for a loaded one
  Rect rect;                               // pixels of the texture, origin top-left
  Vector2 pivot{0.5f, 0.5f};               // fraction of rect, (0,0) bottom-left
  float pixelsPerUnit = 100;
  SpriteBorder border;
  // A plain-colour sprite has no image file: the renderer fills rect-sized quads with `color`.
  // Loaded sprites keep white so that the drawer's tint is the only colour.
  Color color = Color::white();
  bool plain = false;

  // Size in pixels (the "native size" of an image showing it).
  Vector2 size() const { return rect.size(); }
  // Size in world units (pixels / pixelsPerUnit).
  Vector2 worldSize() const;

  // A sprite with no art: a w x h pixel block of one colour. Things draw before real art exists.
  static std::shared_ptr<const Sprite> Plain(Color color, int width = 4, int height = 4,
                                             std::string_view name = "plain");
};

// A texture with named frames, loaded once per resource path and kept.
class Atlas {
 public:
  // The atlas at a resource path ("Atlas/UI"). nullptr when the JSON file is missing; a file that
  // does not parse, or lacks a frame list, logs an error naming the file and gives nullptr.
  // A frame with bad members is skipped with a logged warning; the rest load.
  static std::shared_ptr<const Atlas> Load(std::string_view path);
  // Parses frame-list text. `path` is the atlas resource path (the image is looked up beside
  // it); `source` names the text in error messages.
  static std::shared_ptr<const Atlas> Parse(std::string_view text, std::string_view path,
                                            std::string_view source);
  // Forgets every loaded atlas (tests; a later Load reads the files again).
  static void ClearCache();

  const std::string& path() const { return path_; }
  const std::shared_ptr<const Texture>& texture() const { return texture_; }
  // The frame by name, or nullptr. Looking up allocates nothing.
  std::shared_ptr<const Sprite> Find(std::string_view name) const;
  std::size_t size() const { return sprites_.size(); }

 private:
  std::string path_;
  std::shared_ptr<const Texture> texture_;
  std::unordered_map<std::string, std::shared_ptr<const Sprite>, TransparentStringHash,
                     std::equal_to<>>
      sprites_;
};

class Sprites {
 public:
  // A sprite by resource path "Atlas/<pack>/<name>" (the last segment is the frame, the rest the
  // atlas). nullptr when the atlas or the frame is missing; nothing is logged, so the caller logs
  // its own text. Once the atlas is loaded, a lookup allocates nothing.
  static std::shared_ptr<const Sprite> Load(std::string_view path);
};

// A sprite drawn in the world at its object's transform (the board's pins, icons over units).
// Size in world units is the sprite's worldSize() times the transform's scale.
class SpriteRenderer : public Behaviour {
 public:
  bool HasFrameSteps() const override { return false; }  // drawing data only
  std::shared_ptr<const Sprite> sprite;
  Color color = Color::white();  // tint multiplied into the sprite
  // How far the tinted sprite turns white, its shape kept: 0 as it is, 1 solid white (a struck
  // figure's flash).
  float flash = 0;
  bool flipX = false, flipY = false;
  int sortingOrder = 0;  // higher draws later (on top)

  // Template fields: "sprite" (resource path), "color" [r,g,b,a], "flash", "flipX", "flipY",
  // "sortingOrder". A sprite path that finds nothing leaves the renderer without one (logged).
  void LoadFields(const nlohmann::json& fields) override;
};

// Registers the render data components by name for templates ("SpriteRenderer",
// "MeshRenderer"). Safe to call more than once.
void RegisterRenderComponents();

}  // namespace engine
