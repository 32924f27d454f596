// Fuzz target: arbitrary text as an object template (the JSON of Prefab/ and Scenes/). Parsing
// either gives a template or logs why not; a template instantiates with the game's components
// and is destroyed again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/debug.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene.h"
#include "framework/component_types.h"

namespace pegstorm::fuzz {

int Templates(const std::uint8_t* data, std::size_t size) {
  static const bool registered = (RegisterComponentTypes(), true);
  (void)registered;
  engine::Debug::SetEchoToStderr(false);
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto prefab = engine::Prefab::Parse(text, "fuzz")) {
    engine::Instantiate(*prefab);
    engine::Scene::Clear();
  }
  engine::Debug::ResetCounts();
  return 0;
}

}  // namespace pegstorm::fuzz

#ifdef PEGSTORM_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return pegstorm::fuzz::Templates(data, size);
}
#endif
