#include "framework/crash_call_back.h"

#include "engine/core/debug.h"
#include "framework/local_save.h"

namespace pegstorm {

void CrashCallBack::Awake() {
  engine::Debug::Log("【CrashCallBack :Try InitCarshCallBack");
  // the crash-handler layer is installed here once it exists
  CarshInitCallBack();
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
