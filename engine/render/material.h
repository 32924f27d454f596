#pragma once
// Materials (how a mesh is coloured) and the MeshRenderer stand-in that wears one.
//
// A material file is "Atlas/Materials/<name>.json":
//   { "name": "Exit", "color": [0.2, 0.8, 0.3, 1] or "#33CC4D", "texture": "Atlas/UI/white",
//     "transparent": false, "unlit": false, "emission": [0, 0, 0, 1] }
// Every member may be left out; "name" defaults to the file's name. Materials are shared:
// Materials::Load gives the same object to every caller. A renderer that needs its own changes
// takes a copy with MeshRenderer::material().
//
// The renderer draws a MeshRenderer as a flat shape in the board's x-y plane at its transform
// (the meshes of the board are art; these shapes stand in for them until the art exists).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/shape_style.h"
#include "engine/scene/component.h"

namespace engine {

struct Material {
  std::string name;
  Color color = Color::white();
  std::string texture;  // resource path of a sprite to draw with ("" = plain colour)
  Color emission = Color::clear();
  bool transparent = false;  // blend by colour alpha
  bool unlit = false;        // ignore the renderer's shading

  // Parses material text; `name` is used when the text gives none, `source` names it in errors.
  // nullptr (logged) when the text is not a JSON object.
  static std::shared_ptr<const Material> Parse(std::string_view text, std::string_view name,
                                               std::string_view source);
};

class Materials {
 public:
  // The material at a resource path ("Atlas/Materials/Exit"), loaded once and kept. nullptr
  // when there is no such file (not logged: callers leave their renderer without a material);
  // a file that does not parse logs an error naming it and gives nullptr.
  static std::shared_ptr<const Material> Load(std::string_view path);
  // Forgets every loaded material (tests).
  static void ClearCache();
};

enum class MeshShape { Box = 0, Circle = 1, Capsule = 2, Polygon = 3 };

std::string_view EnumName(MeshShape s);
bool EnumParse(std::string_view text, MeshShape& out);  // ignoring case

class MeshRenderer : public Behaviour {
 public:
  MeshRenderer() = default;
  MeshRenderer(const MeshRenderer& o);  // the copy shares the material, not the own copy
  bool HasFrameSteps() const override { return false; }  // drawing data only

  // The shared material (nullptr: none; the renderer then draws `color` untextured).
  const std::shared_ptr<const Material>& sharedMaterial() const { return shared_; }
  // Wears `m` (nullptr: none) and drops any own copy made by material().
  void SetSharedMaterial(std::shared_ptr<const Material> m);
  void SetMaterial(std::shared_ptr<const Material> m) { SetSharedMaterial(std::move(m)); }
  // This renderer's own copy of its material, made from the shared one on first use (or a
  // default material when it has none); changes to it affect this renderer only. The reference
  // stays valid until the next SetSharedMaterial.
  Material& material();
  // What the renderer draws with: the own copy when there is one, else the shared material.
  const Material* drawMaterial() const;

  // --- the stand-in shape -------------------------------------------------------------------
  MeshShape shape = MeshShape::Box;
  // Box: width and height; Circle: diameter in x; Capsule: width (diameter) and total height.
  // World units before the transform's scale.
  Vector2 size{1, 1};
  std::vector<Vector2> points;   // Polygon: corners in local units, counter-clockwise
  Color color = Color::white();  // multiplied with the material's colour
  int sortingOrder = 0;          // higher draws later (on top)
  // Rounded corners (Box), gradient and soft shadow; lengths in object units before scale.
  ShapeStyle style;

  // Template fields: "material" (resource path), "shape" (Box/Circle/Capsule/Polygon), "size"
  // [w,h], "points" [[x,y],...], "color", "sortingOrder", "style" (see shape_style.h). A material
  // path that finds nothing leaves the renderer without one (logged as a warning naming the path).
  void LoadFields(const nlohmann::json& fields) override;

 private:
  std::shared_ptr<const Material> shared_;
  std::shared_ptr<Material> own_;
};

// Registers "SpriteRenderer" and "MeshRenderer" for templates (also declared in sprite.h).
void RegisterRenderComponents();

}  // namespace engine
