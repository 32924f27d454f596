/*
 * Fills a Shadow from a template's JSON object, and an Outline too through inheritance; any other
 * JSON value changes nothing.
 */
#include "engine/ui/text_effect.h"

#include "engine/ui/detail/json_read.h"

namespace engine {

void Shadow::LoadFields(const nlohmann::json& f) {
  if (!f.is_object()) return;
  detail::ReadColorField(f, "effectColor", effectColor, "Shadow");
  detail::ReadVec2(f, "effectDistance", effectDistance, "Shadow");
  ReadBool(f, "useGraphicAlpha", useGraphicAlpha);
}

}  // namespace engine
