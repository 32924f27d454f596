#pragma once
// CrashCallBack: registers the game with the crash handler when it is created.
//
// The crash handler records a crash and lets the process die; it does not save, because calling
// the store from inside a crash is unsafe (the crash may be inside the store) and every frame is
// already committed. The two crash callbacks remain for a handler that reports a crash from a
// safe place (such as at the next start): each saves and logs its text.

#include "framework/singleton_mono_behavior.h"

namespace pegstorm {

class CrashCallBack : public engine::Behaviour {
 public:
  CrashCallBack() = default;
  CrashCallBack(const CrashCallBack&) = default;

  // Called by the crash handler once it is installed.
  void CarshInitCallBack();
  // Called for a crash reported from a safe context: save at once and log.
  void CarshCallBack();
  void CarshHandle();

 protected:
  void Awake() override;
};

}  // namespace pegstorm
