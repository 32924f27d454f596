#pragma once
// The component types the game's templates name, registered once at start-up (and by tests that
// load templates). Each later layer adds its types here.

namespace pegstorm {

// Registers every game component type with engine::ComponentRegistry. Idempotent.
void RegisterComponentTypes();

// Work done after the scene is loaded and before the first frame (the advertisement facade's Init).
void BeforeFirstFrame();

}  // namespace pegstorm
