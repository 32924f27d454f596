#pragma once
// Small typed handles for things that come and go (routines, tweens, bodies): index plus
// generation, zero is null. A handle whose slot was reused has an older generation and is stale.
// One Tag type per kind, so a tween handle cannot be passed where a routine handle is expected.

#include <cstdint>

namespace engine {

template <typename Tag>
struct Handle {
  std::uint32_t index = 0;       // slot + 1; 0 is null
  std::uint32_t generation = 0;  // bumped each time the slot is reused

  constexpr bool IsNull() const { return index == 0; }
  constexpr explicit operator bool() const { return index != 0; }
  constexpr bool operator==(const Handle&) const = default;
};

}  // namespace engine
