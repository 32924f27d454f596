/*
 * Turns resource paths into shared sprites. A path is split at its last slash: the front names an
 * atlas, which is parsed once into named frames over one shared texture, and the tail names the
 * frame. When no atlas frame answers, a PNG at the full path becomes a whole-image sprite. Two
 * function-level caches hold the results, failures included, until ClearCache empties both. Only
 * PNG headers are interpreted here, to learn image sizes; no pixels are decoded.
 */
#include "engine/render/sprite.h"

#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/core/debug.h"
#include "engine/core/resources.h"
#include "engine/render/json_fields.h"

namespace engine {
namespace {

// Atlases by resource path. A missing atlas is remembered as nullptr so that a sprite setter
// asking every frame does not search the disk every frame; ClearCache forgets both.
template <typename T>
using Cache = std::unordered_map<std::string, std::shared_ptr<const T>, TransparentStringHash,
                                 std::equal_to<>>;

Cache<Atlas>& AtlasCache() {
  static Cache<Atlas> cache;
  return cache;
}
// Single-image sprites ("Atlas/Icons/star" -> assets/Atlas/Icons/star.png), same rule.
Cache<Sprite>& ImageCache() {
  static Cache<Sprite> cache;
  return cache;
}

std::uint32_t BigEndian32(const unsigned char* p) {
  // Each byte is widened to 32 unsigned bits before the shift, so a top byte of 0x80 or more never
  // reaches an int's sign bit. The bytes 00 00 01 00 give 256.
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}

// Width and height from a PNG's header chunk (signature, IHDR length and type, then the sizes).
bool PngSize(const std::string& bytes, int& w, int& h) {
  static constexpr unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // 24 bytes cover the signature (8), chunk length (4), chunk type (4), width (4) and height (4),
  // so the reads up to p[23] stay in bounds.
  if (bytes.size() < 24) return false;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  for (int i = 0; i < 8; ++i)
    if (p[i] != kSig[i]) return false;
  if (bytes.compare(12, 4, "IHDR") != 0) return false;
  std::uint32_t uw = BigEndian32(p + 16), uh = BigEndian32(p + 20);
  // A side of 65536 still passes and 65537 does not, which also keeps both casts to int in range.
  // On any failure w and h are left untouched.
  if (uw == 0 || uh == 0 || uw > 1u << 16 || uh > 1u << 16) return false;
  w = static_cast<int>(uw);
  h = static_cast<int>(uh);
  return true;
}

}  // namespace

// =============================================================================================
// Sprite
// =============================================================================================

Vector2 Sprite::worldSize() const {
  // A zero or negative scale counts as 100, so the division is always defined: a 32 pixel side at
  // 100 is 0.32 units.
  float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
  return {rect.width / ppu, rect.height / ppu};
}

std::shared_ptr<const Sprite> Sprite::Plain(Color color, int width, int height,
                                            std::string_view name) {
  // Sizes below 1 are raised to 1, so the rect is never empty. The texture's file stays empty,
  // which marks it as generated.
  if (width < 1) width = 1;
  if (height < 1) height = 1;
  auto tex = std::make_shared<Texture>();
  tex->path = "plain:" + std::string(name);
  tex->width = width;
  tex->height = height;
  auto s = std::make_shared<Sprite>();
  s->name = name;
  s->texture = std::move(tex);
  s->rect = {0, 0, static_cast<float>(width), static_cast<float>(height)};
  s->color = color;
  s->plain = true;
  return s;
}

// =============================================================================================
// Atlas
// =============================================================================================

std::shared_ptr<const Atlas> Atlas::Parse(std::string_view text, std::string_view path,
                                          std::string_view source) {
  // With exceptions off, malformed text comes back as a discarded value, so bad JSON and a
  // non-object root share one error path.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) {
    Debug::LogError("Atlas: " + std::string(source) + " is not a JSON object");
    return nullptr;
  }
  auto frames = doc.find("frames");
  if (frames == doc.end() || !frames->is_object()) {
    Debug::LogError("Atlas: " + std::string(source) + " has no \"frames\" object");
    return nullptr;
  }

  auto atlas = std::make_shared<Atlas>();
  atlas->path_ = path;
  auto tex = std::make_shared<Texture>();
  tex->path = path;
  // The image sits beside the frame list; its name defaults to the pack's.
  std::string folder, pack(path);
  // "Atlas/UI" splits into folder "Atlas/" and pack "UI", giving "Atlas/UI.png" by default.
  // Without a slash the folder stays empty.
  if (auto slash = pack.rfind('/'); slash != std::string::npos) {
    folder = pack.substr(0, slash + 1);
    pack = pack.substr(slash + 1);
  }
  std::string image = pack + ".png";
  ReadString(doc, "image", image);
  if (auto found = Resources::Find(folder + image, {""}))
    tex->file = found->string();
  else
    Debug::LogWarning("Atlas: image " + folder + image + " of " + std::string(source) +
                      " not found");
  ReadInt(doc, "width", tex->width);
  ReadInt(doc, "height", tex->height);
  // The image's own header is the truth about its size; the list's numbers only stand in when
  // the image cannot be read yet.
  if (!tex->file.empty()) {
    int w = 0, h = 0;
    if (auto bytes = Resources::ReadFile(tex->file); bytes && PngSize(*bytes, w, h)) {
      // A listed side of 0 means the size is unknown, so it raises no mismatch warning.
      if ((tex->width && tex->width != w) || (tex->height && tex->height != h))
        Debug::LogWarning("Atlas: " + std::string(source) + " says " + std::to_string(tex->width) +
                          "x" + std::to_string(tex->height) + " but its image is " +
                          std::to_string(w) + "x" + std::to_string(h));
      tex->width = w;
      tex->height = h;
    }
  }
  float ppu = 100;
  // A scale that is zero or negative goes back to 100 for the whole atlas.
  if (ReadFloat(doc, "pixelsPerUnit", ppu) && !(ppu > 0)) ppu = 100;

  for (auto it = frames->begin(); it != frames->end(); ++it) {
    const nlohmann::json& f = it.value();
    int x = 0, y = 0, w = 0, h = 0;
    // The upper bounds are tested only when the texture size is known, so the size must be settled
    // before this loop. In a 64 wide image, x 32 with w 32 ends at 64 and passes; x 40 with w 32
    // ends at 72 and is skipped.
    if (!f.is_object() || !ReadInt(f, "x", x) || !ReadInt(f, "y", y) || !ReadInt(f, "w", w) ||
        !ReadInt(f, "h", h) || w <= 0 || h <= 0 || x < 0 || y < 0 ||
        (tex->width > 0 && x + w > tex->width) || (tex->height > 0 && y + h > tex->height)) {
      Debug::LogWarning("Atlas: frame \"" + it.key() + "\" of " + std::string(source) +
                        " needs x, y, w, h inside the image; skipped");
      continue;
    }
    auto s = std::make_shared<Sprite>();
    s->name = it.key();
    // Every frame shares this one texture object, so a sprite keeps it alive even after the atlas
    // is gone.
    s->texture = tex;
    s->rect = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
               static_cast<float>(h)};
    s->pixelsPerUnit = ppu;
    if (auto p = f.find("pivot"); p != f.end()) ReadVector2(*p, s->pivot);
    if (auto b = f.find("border"); b != f.end()) {
      Color lbrt;  // four numbers; the colour reader takes exactly that shape
      // The four numbers arrive as left, bottom, right, top in r, g, b, a. An array of any other
      // length leaves the border at zero.
      if (b->is_array() && b->size() == 4 && ReadColor(*b, lbrt))
        s->border = {lbrt.r, lbrt.g, lbrt.b, lbrt.a};
    }
    atlas->sprites_.emplace(it.key(), std::move(s));
  }
  // Moved only after the loop, because each frame copies the pointer.
  atlas->texture_ = std::move(tex);
  return atlas;
}

std::shared_ptr<const Atlas> Atlas::Load(std::string_view path) {
  auto& cache = AtlasCache();
  // A hit may hold nullptr, which is returned as a remembered failure. The lookup uses the view
  // itself; a std::string key is built only on a miss.
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  std::shared_ptr<const Atlas> atlas;
  if (auto file = Resources::Find(path, {".json"})) {
    if (auto text = Resources::ReadFile(*file))
      atlas = Parse(*text, path, file->string());
    else
      Debug::LogError("Atlas: cannot read " + file->string());
  }
  // Stored whatever the outcome, so a missing, unreadable or malformed file is tried, and its
  // error logged, once until ClearCache.
  cache.emplace(std::string(path), atlas);
  return atlas;
}

void Atlas::ClearCache() {
  // Sprites and atlases held elsewhere stay valid, since the caches only drop their own
  // references. A later Load builds new objects, so pointers from before and after differ for the
  // same path.
  AtlasCache().clear();
  ImageCache().clear();
}

std::shared_ptr<const Sprite> Atlas::Find(std::string_view name) const {
  auto it = sprites_.find(name);
  return it == sprites_.end() ? nullptr : it->second;
}

// =============================================================================================
// Sprites
// =============================================================================================

std::shared_ptr<const Sprite> Sprites::Load(std::string_view path) {
  auto slash = path.rfind('/');
  // Both parts must be non-empty: "Atlas/UI/cross" gives "Atlas/UI" and "cross", while "cross",
  // "/cross" and "Atlas/UI/" are refused before any cache is touched.
  if (slash == std::string_view::npos || slash == 0 || slash + 1 == path.size()) return nullptr;
  // An atlas frame wins over a loose PNG at the same path. An atlas that lacks the frame falls
  // through to the PNG as well.
  if (auto atlas = Atlas::Load(path.substr(0, slash)))
    if (auto s = atlas->Find(path.substr(slash + 1))) return s;

  // Not in an atlas: a PNG of its own at the path serves as one whole-image sprite.
  auto& cache = ImageCache();
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  std::shared_ptr<const Sprite> sprite;
  if (auto file = Resources::Find(path, {".png"})) {
    int w = 0, h = 0;
    // An unreadable file or a bad header leaves the sprite null, the same result as no file.
    if (auto bytes = Resources::ReadFile(*file); bytes && PngSize(*bytes, w, h)) {
      auto tex = std::make_shared<Texture>();
      tex->path = path;
      tex->file = file->string();
      tex->width = w;
      tex->height = h;
      auto s = std::make_shared<Sprite>();
      s->name = path.substr(slash + 1);
      s->texture = std::move(tex);
      s->rect = {0, 0, static_cast<float>(w), static_cast<float>(h)};
      sprite = std::move(s);
    }
  }
  // The null result is kept too, so a PNG added later is not seen until ClearCache.
  cache.emplace(std::string(path), sprite);
  return sprite;
}

// =============================================================================================
// SpriteRenderer
// =============================================================================================

void SpriteRenderer::LoadFields(const nlohmann::json& fields) {
  if (!fields.is_object()) return;
  // Without a string here the current sprite stays; a path that finds nothing replaces it with
  // null.
  if (auto it = fields.find("sprite"); it != fields.end() && it->is_string()) {
    sprite = Sprites::Load(it->get<std::string>());
    if (!sprite)
      Debug::LogWarning("SpriteRenderer: sprite " + it->get<std::string>() + " not found");
  }
  if (auto it = fields.find("color"); it != fields.end()) ReadColor(*it, color);
  ReadFloat(fields, "flash", flash);
  ReadBool(fields, "flipX", flipX);
  ReadBool(fields, "flipY", flipY);
  ReadInt(fields, "sortingOrder", sortingOrder);
}

}  // namespace engine
