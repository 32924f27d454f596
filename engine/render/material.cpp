/*
 * Loads materials from JSON, shares them through a cache keyed by resource path, and lets a mesh
 * renderer wear one. Loading looks in the cache first, then finds, reads and parses the file, and
 * stores the result. A renderer holds the shared material and, once a caller asks to change it, a
 * private copy that takes precedence when drawing. Setting another shared material discards that
 * copy.
 */
#include "engine/render/material.h"

#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "engine/core/resources.h"
#include "engine/render/json_fields.h"
#include "engine/render/sprite.h"
#include "engine/scene/prefab.h"

namespace engine {
namespace {

// Materials by resource path; a missing one is remembered as nullptr (launchers and squares ask
// again on every refresh) until ClearCache.
using Cache = std::unordered_map<std::string, std::shared_ptr<const Material>,
                                 TransparentStringHash, std::equal_to<>>;
Cache& MaterialCache() {
  static Cache cache;
  return cache;
}

// Indexed by the MeshShape value, so the order here must match the enum for both EnumName and
// EnumParse.
constexpr std::string_view kShapeNames[] = {"Box", "Circle", "Capsule", "Polygon"};

}  // namespace

// =============================================================================================
// Material
// =============================================================================================

std::shared_ptr<const Material> Material::Parse(std::string_view text, std::string_view name,
                                                std::string_view source) {
  // With exceptions turned off, malformed text yields a discarded value instead of a throw, so the
  // next line has to test for it.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) {
    Debug::LogError("Material: " + std::string(source) + " is not a JSON object");
    return nullptr;
  }
  auto m = std::make_shared<Material>();
  // The fallback name goes in first; ReadString replaces it only if the document has a string
  // "name".
  m->name = name;
  ReadString(doc, "name", m->name);
  // A missing colour keeps the default silently, while one that is present but malformed keeps it
  // and logs a warning.
  if (auto it = doc.find("color"); it != doc.end() && !ReadColor(*it, m->color))
    Debug::LogWarning("Material: " + std::string(source) + ": \"color\" is not a colour");
  if (auto it = doc.find("emission"); it != doc.end() && !ReadColor(*it, m->emission))
    Debug::LogWarning("Material: " + std::string(source) + ": \"emission\" is not a colour");
  ReadString(doc, "texture", m->texture);
  ReadBool(doc, "transparent", m->transparent);
  ReadBool(doc, "unlit", m->unlit);
  return m;
}

std::shared_ptr<const Material> Materials::Load(std::string_view path) {
  auto& cache = MaterialCache();
  // A stored nullptr counts as a hit too, so a file added after a failed lookup is not noticed
  // until ClearCache.
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  std::shared_ptr<const Material> m;
  if (auto file = Resources::Find(path, {".json"})) {
    // Takes the part after the last slash, so "Atlas/Materials/Exit" gives "Exit"; a path without
    // a slash is used whole.
    std::string_view name =
        path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1);
    if (auto text = Resources::ReadFile(*file))
      m = Material::Parse(*text, name, file->string());
    else
      Debug::LogError("Material: cannot read " + file->string());
  }
  // Stores the result whether or not loading worked, so a broken file logs its error once rather
  // than on every request.
  cache.emplace(std::string(path), m);
  return m;
}

// Drops only the cache's references. Renderers keep the material they hold through their
// shared_ptr, and the next Load of that path builds a separate object.
void Materials::ClearCache() {
  MaterialCache().clear();
}

// =============================================================================================
// MeshShape
// =============================================================================================

std::string_view EnumName(MeshShape s) {
  // A negative enum value becomes a huge index here, so the single upper bound check covers both
  // ends and gives an empty name.
  auto i = static_cast<std::size_t>(s);
  return i < std::size(kShapeNames) ? kShapeNames[i] : std::string_view{};
}

bool EnumParse(std::string_view text, MeshShape& out) {
  for (std::size_t i = 0; i < std::size(kShapeNames); ++i)
    if (EqualsIgnoreCase(text, kShapeNames[i])) {
      out = static_cast<MeshShape>(i);
      return true;
    }
  return false;
}

// =============================================================================================
// MeshRenderer
// =============================================================================================

MeshRenderer::MeshRenderer(const MeshRenderer& o)
    : Behaviour(o),
      shape(o.shape),
      size(o.size),
      points(o.points),
      color(o.color),
      sortingOrder(o.sortingOrder),
      style(o.style),
      shared_(o.shared_),
      // a copied object gets its own copy of a changed material, as the original had one
      own_(o.own_ ? std::make_shared<Material>(*o.own_) : nullptr) {}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<const Material> m) {
  shared_ = std::move(m);
  // Without this the old private copy would still win in drawMaterial() and the new material would
  // not show.
  own_.reset();
}

// The copy is made on the first call only, so later calls return the same object with earlier
// changes intact. Calling it just to read also detaches the renderer from its shared material;
// drawMaterial() reads without copying.
Material& MeshRenderer::material() {
  if (!own_) {
    own_ = shared_ ? std::make_shared<Material>(*shared_) : std::make_shared<Material>();
    // Marks the copy by name: "Exit" becomes "Exit (Instance)". A default material made for a
    // renderer without one keeps its empty name.
    if (shared_) own_->name = shared_->name + " (Instance)";
  }
  return *own_;
}

const Material* MeshRenderer::drawMaterial() const {
  return own_ ? own_.get() : shared_.get();
}

void MeshRenderer::LoadFields(const nlohmann::json& fields) {
  if (!fields.is_object()) return;
  std::string text;
  if (ReadString(fields, "material", text)) {
    // A failed load still replaces the previous material and drops any private copy, leaving the
    // renderer with none.
    SetSharedMaterial(Materials::Load(text));
    if (!shared_) Debug::LogWarning("MeshRenderer: material " + text + " not found");
  }
  if (ReadString(fields, "shape", text) && !EnumParse(text, shape))
    Debug::LogWarning("MeshRenderer: unknown shape " + text);
  if (auto it = fields.find("size"); it != fields.end()) ReadVector2(*it, size);
  if (auto it = fields.find("points"); it != fields.end() && it->is_array()) {
    // The list in the template replaces the old corners rather than adding to them. Malformed
    // entries are skipped, so the result can have fewer corners than the JSON array; a "points"
    // that is not an array leaves the old ones.
    points.clear();
    for (const auto& p : *it) {
      Vector2 v;
      if (ReadVector2(p, v)) points.push_back(v);
    }
  }
  if (auto it = fields.find("color"); it != fields.end()) ReadColor(*it, color);
  ReadInt(fields, "sortingOrder", sortingOrder);
  if (auto it = fields.find("style"); it != fields.end()) style.Read(*it, "MeshRenderer");
}

// =============================================================================================
// Registration
// =============================================================================================

void RegisterRenderComponents() {
  // Registering again would replace entries that live components point at for their type name.
  static bool done = false;
  if (done) return;
  done = true;
  ComponentRegistry::Register<SpriteRenderer>("SpriteRenderer");
  ComponentRegistry::Register<MeshRenderer>("MeshRenderer");
}

}  // namespace engine
