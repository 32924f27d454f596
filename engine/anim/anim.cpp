#include "engine/anim/anim.h"

#include "engine/scene/prefab.h"

namespace engine {

void RegisterAnimComponents() {
  // Registering again would replace entries that live components point at for their type name.
  static bool done = false;
  if (done) return;
  done = true;
  ComponentRegistry::Register<Animator>("Animator");
  ComponentRegistry::Register<ParticleSystem>("ParticleSystem");
  ComponentRegistry::Register<TrailRenderer>("TrailRenderer");
}

}  // namespace engine
