#pragma once
// The component types the game's templates name, registered once at start-up (and by tests that
// load templates). Each later layer adds its types here.

namespace pegstorm {

// Registers every game component type with engine::ComponentRegistry. Idempotent.
void RegisterComponentTypes();

// Work done after the scene is loaded and before the first frame: InstallFrameSteps, then the
// advertisement facade's Init.
void BeforeFirstFrame();

// Wires the game into the frame and the state machine: the tween step of every frame
// (engine::Tweens::Update in Application's tween slot) and the window manager behind
// GameStateMgr's window hooks. Tests that drive windows through frames call it (or
// BeforeFirstFrame).
void InstallFrameSteps();

}  // namespace pegstorm
