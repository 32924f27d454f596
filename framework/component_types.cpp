#include "framework/component_types.h"

#include "engine/scene/prefab.h"
#include "framework/audio_source.h"
#include "framework/co_delegator.h"
#include "framework/crash_call_back.h"
#include "framework/launch.h"
#include "framework/sound_mgr.h"

namespace pegstorm {

void RegisterComponentTypes() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<Launch>("Launch");
  ComponentRegistry::Register<CrashCallBack>("CrashCallBack");
  ComponentRegistry::Register<CoDelegator>("CoDelegator");
  ComponentRegistry::Register<SoundMgr>("SoundMgr");
  ComponentRegistry::Register<AudioSource>("AudioSource");
}

void BeforeFirstFrame() {
  // AdManager.Init
}

}  // namespace pegstorm
