#pragma once
// The teardown of a whole game world, for the tests and benchmarks that build one (often more than
// one in a process: a restart on the same save, a second seed, the next benchmark).
//
//   pegstorm::test::TearDownWorld();
//   engine::Audio::Reset();  // what the caller set up on top, the caller resets
//
// The order matters:
//   1. the scene's objects first, while the managers and the bus their OnDestroy steps call still
//      exist;
//   2. the timed routines and the tweens, whose frames and callbacks point into those objects;
//   3. the single instances, newest first (the reference tables' maps with them);
//   4. the clocks, the frame loop's slots and the physics world, which nothing refers to now.
// Header only: it needs the game library, which the engine's own tests do not link.

#include "engine/app/application.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/routine/routine.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"
#include "framework/singleton.h"

namespace pegstorm::test {

inline void TearDownWorld() {
  engine::Scene::Clear();
  engine::Routines::Reset();
  engine::Tweens::Reset();
  SingletonRegistry::DestroyAll();
  engine::Time::Reset();
  engine::Application::Reset();
  engine::Physics::Reset();
}

}  // namespace pegstorm::test
