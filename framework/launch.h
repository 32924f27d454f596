#pragma once
// Launch: the entry component. When created it fixes the process settings and adds the routine
// host and the sound manager; before the first frame it loads the tables, initialises every
// manager in the fixed start-up order and switches to the main state; every frame it drives the
// managers' per-frame steps in the fixed order; on quit it tells two managers to store their state.

#include <string>
#include <vector>

#include "framework/singleton_mono_behavior.h"

namespace pegstorm {

class Launch : public SingletonMonoBehavior<Launch> {
 public:
  static constexpr const char* kTypeName = "Launch";
  static constexpr const char* kVersionLine = " VelaFrameWork Version:0.2.4";

  // The entry component updates before every other behaviour.
  int ExecutionOrder() const override { return -1000; }

  // Names of the managers initialised at start-up, in order (for the start-up report and tests).
  const std::vector<std::string>& InitialisedManagers() const { return initialised_; }
  // Names of the per-frame steps, in the order Update calls them.
  static const std::vector<std::string>& FrameOrder();
  // Called with each step's name just before Update runs it (tests; nullptr: none).
  void SetStepHook(void (*hook)(const char* step)) { stepHook_ = hook; }

 protected:
  // Its own creation step: replaces the duplicate check of SingletonMonoBehavior.
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationQuit() override;

 private:
  void InitClient();
  void InitLogic();
  std::vector<std::string> initialised_;
  void (*stepHook_)(const char*) = nullptr;
};

}  // namespace pegstorm
