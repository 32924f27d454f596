/*
 * Fills a style from a JSON template and converts gradient kinds to and from their names. Read
 * lays the members it finds over the current values, so defaults or an earlier style show through
 * wherever the template is silent.
 */
#include "engine/render/shape_style.h"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/debug.h"
#include "engine/render/json_fields.h"

namespace engine {

std::string_view EnumName(GradientKind g) {
  switch (g) {
    case GradientKind::Linear:
      return "Linear";
    case GradientKind::Radial:
      return "Radial";
    default:
      return "None";
  }
}

bool EnumParse(std::string_view text, GradientKind& out) {
  auto same = [&](std::string_view name) {
    if (name.size() != text.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(name[i])) !=
          std::tolower(static_cast<unsigned char>(text[i])))
        return false;
    return true;
  };
  // Names come from EnumName, so both directions share one spelling: "radial" fails against None
  // and Linear, then matches Radial. `out` changes only on a match.
  for (GradientKind g : {GradientKind::None, GradientKind::Linear, GradientKind::Radial})
    if (same(EnumName(g))) {
      out = g;
      return true;
    }
  return false;
}

void ShapeStyle::Read(const nlohmann::json& j, std::string_view owner) {
  if (!j.is_object()) return;
  ReadFloat(j, "cornerRadius", cornerRadius);
  std::string text;
  // An unknown name keeps the gradient already set, and reading goes on with the other members.
  if (ReadString(j, "gradient", text) && !EnumParse(text, gradient))
    Debug::LogWarning(std::string(owner) + ": unknown gradient " + text);
  if (auto it = j.find("gradientColor"); it != j.end()) ReadColor(*it, gradientColor);
  ReadFloat(j, "gradientAngle", gradientAngle);
  if (auto it = j.find("gradientCenter"); it != j.end()) ReadVector2(*it, gradientCenter);
  ReadFloat(j, "gradientRadius", gradientRadius);
  if (auto it = j.find("shadowColor"); it != j.end()) ReadColor(*it, shadowColor);
  if (auto it = j.find("shadowOffset"); it != j.end()) ReadVector2(*it, shadowOffset);
  ReadFloat(j, "shadowBlur", shadowBlur);
}

}  // namespace engine
