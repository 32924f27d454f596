#include "framework/crash_call_back.h"

#include "engine/core/crash_handler.h"
#include "engine/core/debug.h"
#include "engine/store/store.h"
#include "framework/local_save.h"

namespace pegstorm {

void CrashCallBack::Awake() {
  engine::Debug::Log("【CrashCallBack :Try InitCarshCallBack");
  // The crash record goes beside the save; a game without a save file (tests) records nothing.
  const auto& save = engine::Store::Active().Path();
  if (save.empty()) return;
  engine::CrashHandler::Init(
      save.parent_path() / "crash.log",
      engine::CrashHandler::InitCallback::Bind<&CrashCallBack::CarshInitCallBack>(this));
}

void CrashCallBack::CarshInitCallBack() {
  engine::Debug::Log("【CrashCallBack :InitCarshCallBack");
}

void CrashCallBack::CarshCallBack() {
  LocalSave::SaveAll();
  engine::Debug::Log("【CrashCallBack :CarshCallBack");
}

void CrashCallBack::CarshHandle() {
  LocalSave::SaveAll();
  engine::Debug::Log("【CrashCallBack :CarshHandle");
}

}  // namespace pegstorm
