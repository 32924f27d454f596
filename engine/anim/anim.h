#pragma once
// The animation module: the animator state machine and the particle and trail stand-ins.

#include "engine/anim/animator.h"
#include "engine/anim/particle_system.h"
#include "engine/anim/trail_renderer.h"

namespace engine {

// Registers "Animator", "ParticleSystem" and "TrailRenderer" for templates. Safe to call more
// than once.
void RegisterAnimComponents();

}  // namespace engine
