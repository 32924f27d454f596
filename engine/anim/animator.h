#pragma once
// Animator: a small state machine standing in for animation clips. Each layer is in one state at
// a time; a state lasts `duration` seconds (looping or not); transitions fire on parameter
// conditions (triggers, bools, floats, ints) and switch at once (no blending). The game sets
// parameters, asks which state plays, and hears when a non-looping state ends.
//
// Definition (template fields of the "Animator" component, or a file "Anim/<name>.json" named by
// "controller"):
//   { "parameters": [ {"name": "Speed", "type": "float", "default": 1} ],
//     "default": "Idle",
//     "states": [ {"name": "Idle", "duration": 0, "loop": true},
//                 {"name": "Close", "duration": 0.3, "next": "Idle"} ],
//     "transitions": [ {"from": "Any", "to": "Close", "trigger": "Close"},
//                      {"from": "Idle", "to": "Run", "bool": "Run", "value": true},
//                      {"from": "Run", "to": "Idle", "conditions": [{"bool": "Run", "value":
//                      false}]} ],
//     "layers": [ {"name": "Attack", "weight": 0, "states": [...], "transitions": [...]} ] }
// The top-level "states" and "transitions" are layer 0; each "layers" entry adds a layer after it
// (without top-level states, "layers" starts at layer 0). A state's "loop" defaults to false; a
// finished non-looping state goes to "next" when it has one, else stays on its last frame.
// "default" is the state a layer starts in (else its first). Parameters named by a condition
// need not be declared; a condition is "trigger": T, "bool": B with "value", "float": F with
// "greater" or "less", or "int": I with "equals", "notEquals", "greater" or "less".
//
// One update of a layer (in the behaviour's Update, frame time × speed):
//   1. the first transition whose conditions all hold fires: transitions from "Any" first, then
//      those from the current state, each in file order. An "Any" transition does not re-enter
//      the state it leads to unless it waits on a trigger (a second "Hit" restarts the hit) or
//      says "canTransitionToSelf". Triggers it waited on are used up after every layer updated;
//      a trigger no transition takes stays set until one does, or ResetTrigger.
//   2. the state's clock advances; a non-looping state that reaches its duration ends once:
//      onStateFinished(name) is sent, then it goes to "next" unless a handler changed the state.
// Layer weights are recorded for the drawing and for the game's questions; every layer runs
// whatever its weight.

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/fwd.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"

namespace engine {

// The parsed definition, shared by every animator made from it.
struct AnimatorController {
  struct Parameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Trigger;
    float defaultValue = 0;  // bools and triggers: 0 or 1; ints: whole numbers
  };
  struct State {
    std::string name;
    float duration = 0;  // seconds at speed 1
    bool loop = false;
    float speed = 1;
    int next = -1;  // state index in the layer, -1: none
  };
  struct Condition {
    enum class Op { Trigger, True, False, Greater, Less, Equals, NotEquals };
    Op op = Op::Trigger;
    int parameter = 0;  // index into parameters
    float threshold = 0;
  };
  struct Transition {
    int from = -1;  // -1: any state
    int to = 0;
    bool canTransitionToSelf = false;
    std::vector<Condition> conditions;
  };
  struct Layer {
    std::string name;
    float defaultWeight = 1;
    int defaultState = 0;  // -1 when the layer has no states
    std::vector<State> states;
    std::vector<Transition> transitions;
    int FindState(std::string_view name) const;
  };
  std::vector<Parameter> parameters;
  std::vector<Layer> layers;

  int FindParameter(std::string_view name) const;

  // Builds a controller from a definition object; `source` names it in messages. Bad entries
  // are skipped with a logged warning naming the source; never null.
  static std::shared_ptr<const AnimatorController> FromJson(const nlohmann::json& def,
                                                            std::string_view source);
  // nullptr (logged) when the text is not a JSON object.
  static std::shared_ptr<const AnimatorController> Parse(std::string_view text,
                                                         std::string_view source);
  // The controller file at a resource path ("Anim/Hero" -> assets/Anim/Hero.json), loaded once
  // and kept; nullptr when missing (not logged) or when it does not parse (logged).
  static std::shared_ptr<const AnimatorController> Load(std::string_view path);
  static void ClearCache();
};

class Animator : public Behaviour {
 public:
  Animator() = default;
  // A copy has the same definition, parameters and states; handlers of onStateFinished stay with
  // the original.
  Animator(const Animator& o);

  // Replaces the definition and restarts from its defaults (Rebind).
  void SetController(std::shared_ptr<const AnimatorController> c);
  const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

  // --- parameters -----------------------------------------------------------------------------
  // Setting a parameter the definition does not know creates it (no transition waits on it).
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool IsTriggerSet(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;  // false when unknown
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;  // 0 when unknown
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;  // 0 when unknown
  bool HasParameter(std::string_view name) const { return Find(name) >= 0; }

  // --- layers and states ----------------------------------------------------------------------
  int layerCount() const { return static_cast<int>(layers_.size()); }
  // Weight in 0..1 (clamped). Setting a layer past the last adds empty layers up to it, so that
  // code driving a layer works before the art defines it.
  void SetLayerWeight(int layer, float weight);
  float GetLayerWeight(int layer) const;  // 0 for a layer that does not exist

  // Switches the layer to `state` at once, at `normalizedTime` of its length; no transition and
  // no finished event for the state it leaves. Unknown state: logged warning, nothing changes.
  void Play(std::string_view state, int layer = 0, float normalizedTime = 0);
  // Back to the definition's defaults: every layer in its default state at time 0, parameters
  // and layer weights at their defaults.
  void Rebind();

  // The layer's state ("" when it has none). The view is valid until the definition changes.
  std::string_view currentStateName(int layer = 0) const;
  bool IsInState(std::string_view state, int layer = 0) const;
  // Seconds spent in the current state (scaled by the speeds).
  float stateTime(int layer = 0) const;
  // Time over the state's length: 0 at entry, 1 at the end of a non-looping state; a looping
  // state counts on (2.5 is half-way through its third round). A zero-length state reads 1 once
  // it ended (non-looping) and 0 while looping.
  float normalizedTime(int layer = 0) const;

  float speed = 1;                                             // multiplies the frame time
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;  // UnscaledTime for windows

  // Sent with the state's name when a non-looping state ends (during Update). The name lives as
  // long as the definition.
  Event<std::string_view> onStateFinished;

  // Template fields: a definition as above, or "controller": resource path; plus "speed" and
  // "updateMode" ("Normal" / "UnscaledTime").
  void LoadFields(const nlohmann::json& fields) override;

  // One update by `dt` seconds (what Update does with the frame time); for tools and tests that
  // drive an animator without a scene frame.
  void Step(float dt);

 protected:
  void Update() override;

 private:
  struct Param {
    std::string name;
    AnimatorParameterType type;
    float value;
  };
  struct LayerState {
    int state = -1;
    float time = 0;
    float weight = 1;
    bool finished = false;
    std::uint32_t entries = 0;  // counts state entries so a finished handler's change is seen
  };
  const AnimatorController::Layer* LayerDef(int layer) const;
  const AnimatorController::State* StateDef(int layer) const;
  int Find(std::string_view name) const;
  int FindOrAdd(std::string_view name, AnimatorParameterType type);
  void Enter(int layer, int state, float time);
  bool Holds(const AnimatorController::Condition& c) const;
  void StepLayer(int layer, float dt);

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<Param> params_;
  std::vector<LayerState> layers_ = std::vector<LayerState>(1);  // never empty
  std::vector<int> usedTriggers_;  // this update's used-up triggers, reset after all layers
};

}  // namespace engine
