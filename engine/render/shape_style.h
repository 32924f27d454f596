#pragma once
// ShapeStyle: how a drawn shape is filled beyond its flat colour — rounded corners, a gradient
// towards a second colour, and a soft shadow under it. MeshRenderer shapes and interface Images
// carry one; the default is a plain shape.
//
// Template member "style" (every member optional):
//   { "cornerRadius": 0.1,
//     "gradient": "Linear" | "Radial" | "None", "gradientColor": [1, 1, 1, 1],
//     "gradientAngle": 90, "gradientCenter": [0, 0], "gradientRadius": 1,
//     "shadowColor": [0, 0, 0, 0.4], "shadowOffset": [0, -0.05], "shadowBlur": 0.1 }
// Lengths are in the shape's own units (world units before scale for a mesh, canvas units for an
// image).

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "engine/core/math.h"

namespace engine {

enum class GradientKind { None = 0, Linear = 1, Radial = 2 };

std::string_view EnumName(GradientKind g);
bool EnumParse(std::string_view text, GradientKind& out);  // ignoring case

struct ShapeStyle {
  float cornerRadius = 0;  // boxes and images; clamped to half the shorter side
  GradientKind gradient = GradientKind::None;
  // The colour at the far end of the gradient, multiplied by the renderer's tint as its own colour
  // is (the near end is the shape's colour).
  Color gradientColor = Color::white();
  float gradientAngle = 90;            // Linear: degrees from +x; 90 runs bottom to top
  Vector2 gradientCenter{0, 0};        // Radial: the centre as a fraction of the half size (-1..1)
  float gradientRadius = 1;            // Radial: the radius as a fraction of the half size
  Color shadowColor = Color::clear();  // alpha 0: no shadow
  Vector2 shadowOffset{0, 0};
  float shadowBlur = 0;

  bool HasShadow() const { return shadowColor.a > 0; }
  // Reads the members present in `j` (an object); unknown gradient names are logged with `owner`.
  void Read(const nlohmann::json& j, std::string_view owner);
};

}  // namespace engine
