// Animator: parsing the definition, parameters, layer steps.
//
// Sections: Enumerations, Definition parsing, Parameters, Layers and states, Update.
#include "engine/anim/animator.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/render/json_fields.h"
#include "engine/scene/game_object.h"

namespace engine {

// =============================================================================================
// Enumerations
// =============================================================================================

namespace {
// Entry i must be the name of enumerator value i: EnumName indexes the table with the value and
// ParseByName casts the index back. Reordering either side alone silently changes what a
// definition means.
constexpr std::string_view kParamTypeNames[] = {"Float", "Int", "Bool", "Trigger"};
constexpr std::string_view kUpdateModeNames[] = {"Normal", "UnscaledTime"};

// Matches without regard to case, so "float" in a definition finds "Float". On failure `out` keeps
// its old value, which LoadFields relies on to keep the current update mode when the text is
// unknown.
template <typename E, std::size_t N>
bool ParseByName(std::string_view text, const std::string_view (&names)[N], E& out) {
  for (std::size_t i = 0; i < N; ++i)
    if (EqualsIgnoreCase(text, names[i])) {
      out = static_cast<E>(i);
      return true;
    }
  return false;
}
}  // namespace

// A value beyond the table gives an empty view instead of reading past its end.
std::string_view EnumName(AnimatorParameterType t) {
  auto i = static_cast<std::size_t>(t);
  return i < std::size(kParamTypeNames) ? kParamTypeNames[i] : std::string_view{};
}
bool EnumParse(std::string_view text, AnimatorParameterType& out) {
  return ParseByName(text, kParamTypeNames, out);
}
std::string_view EnumName(AnimatorUpdateMode m) {
  auto i = static_cast<std::size_t>(m);
  return i < std::size(kUpdateModeNames) ? kUpdateModeNames[i] : std::string_view{};
}
bool EnumParse(std::string_view text, AnimatorUpdateMode& out) {
  return ParseByName(text, kUpdateModeNames, out);
}

// =============================================================================================
// Definition parsing
// =============================================================================================

namespace {

using Controller = AnimatorController;

// Keyed by the path text exactly as passed to Load, so two spellings of one file are two entries.
// A null value is a remembered failure, not an empty slot. There is no lock around it.
std::unordered_map<std::string, std::shared_ptr<const Controller>>& ControllerCache() {
  static std::unordered_map<std::string, std::shared_ptr<const Controller>> cache;
  return cache;
}

// Fills one controller in place. Parameters must run before any LayerFrom call, so that declared
// parameters take the first indices with their declared types and conditions then find them by
// name.
struct Parser {
  Controller& c;
  std::string_view source;

  void Warn(const std::string& what) const {
    Debug::LogWarning("Animator: " + std::string(source) + ": " + what);
  }

  // Gives the index of the named parameter, appending it with default 0 if it is new. For a known
  // name `type` is ignored, so a condition never changes a declared type. Entries are only
  // appended, which keeps the indices already stored in conditions valid.
  int Param(const std::string& name, AnimatorParameterType type) {
    if (int i = c.FindParameter(name); i >= 0) return i;
    c.parameters.push_back({name, type, 0});
    return static_cast<int>(c.parameters.size()) - 1;
  }

  void Parameters(const nlohmann::json& def) {
    auto it = def.find("parameters");
    if (it == def.end()) return;
    if (!it->is_array()) return Warn("\"parameters\" is not a list");
    for (const auto& p : *it) {
      std::string name, type;
      AnimatorParameterType t{};
      if (!ReadString(p, "name", name) || name.empty() || !ReadString(p, "type", type) ||
          !EnumParse(type, t)) {
        Warn("a parameter needs a \"name\" and a \"type\" (float, int, bool, trigger)");
        continue;
      }
      // A name declared twice shares one slot: Param returns the first index, then the type and
      // default below overwrite it, so the last declaration wins.
      int i = Param(name, t);
      c.parameters[i].type = t;
      float dv = 0;
      if (auto d = p.find("default"); d != p.end() && d->is_boolean())
        dv = d->get<bool>() ? 1.0f : 0.0f;
      else
        ReadFloat(p, "default", dv);
      // Truncates toward zero, so a default of 2.9 becomes 2 and -2.9 becomes -2.
      if (t == AnimatorParameterType::Int) dv = static_cast<float>(static_cast<int>(dv));
      // Flags are stored as exactly 0 or 1; a default of 0.5 becomes 1.
      if (t == AnimatorParameterType::Bool || t == AnimatorParameterType::Trigger)
        dv = dv != 0 ? 1.0f : 0.0f;
      c.parameters[i].defaultValue = dv;
    }
  }

  // One condition from an object with "trigger", "bool", "float" or "int"; false when it has none.
  bool Condition(const nlohmann::json& j, Controller::Condition& out) {
    using Op = Controller::Condition::Op;
    std::string name;
    // The kinds are tried in the order trigger, bool, float, int and the first one found is the
    // only one used. An object naming both a trigger and a bool yields just the trigger; to
    // require both, list them separately under "conditions".
    if (ReadString(j, "trigger", name)) {
      out = {Op::Trigger, Param(name, AnimatorParameterType::Trigger), 0};
      return true;
    }
    if (ReadString(j, "bool", name)) {
      // Without "value" the condition waits for true, so {"bool": "Run"} holds while Run is set.
      bool value = true;
      ReadBool(j, "value", value);
      out = {value ? Op::True : Op::False, Param(name, AnimatorParameterType::Bool), 0};
      return true;
    }
    for (auto type : {AnimatorParameterType::Float, AnimatorParameterType::Int}) {
      if (!ReadString(j, type == AnimatorParameterType::Float ? "float" : "int", name)) continue;
      // The parameter is created before the comparison is looked for, so it exists even when the
      // condition is then rejected.
      out.parameter = Param(name, type);
      static constexpr std::pair<const char*, Op> kOps[] = {{"greater", Op::Greater},
                                                            {"less", Op::Less},
                                                            {"equals", Op::Equals},
                                                            {"notEquals", Op::NotEquals}};
      // Takes the first comparison in table order. With "greater": 1 and "less": 5 in one object
      // only "greater" counts; a range needs two entries in "conditions".
      for (auto [key, op] : kOps)
        if (ReadFloat(j, key, out.threshold)) {
          out.op = op;
          return true;
        }
      Warn("condition on \"" + name + "\" needs greater, less, equals or notEquals");
      return false;
    }
    return false;
  }

  // Works in the order states, "next" links, default, transitions, because each later step turns
  // state names into indices of the list built first. Those indices are final once the first loop
  // ends.
  void LayerFrom(const nlohmann::json& def, Controller::Layer& layer) {
    if (auto it = def.find("states"); it != def.end() && it->is_array()) {
      for (const auto& s : *it) {
        Controller::State st;
        if (!ReadString(s, "name", st.name) || st.name.empty()) {
          Warn("a state needs a \"name\"");
          continue;
        }
        if (layer.FindState(st.name) >= 0) {
          Warn("state \"" + st.name + "\" is defined twice; the first is kept");
          continue;
        }
        ReadFloat(s, "duration", st.duration);
        // Written as a negated comparison so that NaN as well as a negative length becomes 0.
        if (!(st.duration >= 0)) st.duration = 0;
        ReadBool(s, "loop", st.loop);
        ReadFloat(s, "speed", st.speed);
        // Only NaN and infinities are replaced. A negative speed is kept and plays the state
        // backwards, which StepLayer stops at time 0.
        if (!std::isfinite(st.speed)) st.speed = 1;
        layer.states.push_back(std::move(st));
      }
      // "next" may name a state defined later, so it is resolved once all are known.
      std::size_t k = 0;
      // Walks the same entries again, with k as the index of the next state that was kept. For A,
      // B, A, C the kept indices are 0, 1, 2: the second A finds index 0 while k is 2 and is
      // passed over, then C finds 2 and matches. Unnamed entries were not kept, so they must not
      // advance k.
      for (const auto& s : *it) {
        std::string name, next;
        if (!ReadString(s, "name", name) || name.empty()) continue;
        int self = layer.FindState(name);
        if (self != static_cast<int>(k)) continue;  // a skipped duplicate
        ++k;
        if (!ReadString(s, "next", next) || next.empty()) continue;
        // An unknown name leaves -1, which means no next state: the state then holds its last
        // frame.
        layer.states[self].next = layer.FindState(next);
        if (layer.states[self].next < 0)
          Warn("state \"" + name + "\": next state \"" + next + "\" does not exist");
      }
    }
    // The first state is the fallback, and it also stays in force when "default" names an unknown
    // state.
    layer.defaultState = layer.states.empty() ? -1 : 0;
    if (std::string d; ReadString(def, "default", d)) {
      if (int i = layer.FindState(d); i >= 0)
        layer.defaultState = i;
      else
        Warn("default state \"" + d + "\" does not exist");
    }
    auto it = def.find("transitions");
    if (it == def.end() || !it->is_array()) return;
    for (const auto& t : *it) {
      std::string from = "Any", to;
      ReadString(t, "from", from);
      Controller::Transition tr;
      // -1 stands both for "Any" and for a state that was not found, so the check below compares
      // the text too before it treats -1 as an error.
      tr.from = from == "Any" ? -1 : layer.FindState(from);
      tr.to = ReadString(t, "to", to) ? layer.FindState(to) : -1;
      if ((from != "Any" && tr.from < 0) || tr.to < 0) {
        Warn("transition " + from + " -> " + to + " names a state that does not exist; skipped");
        continue;
      }
      Controller::Condition cond;
      // A condition written directly in the transition and those in its "conditions" list are
      // joined, and all of them must hold.
      if (Condition(t, cond)) tr.conditions.push_back(cond);
      if (auto cs = t.find("conditions"); cs != t.end() && cs->is_array())
        for (const auto& cj : *cs)
          if (Condition(cj, cond)) tr.conditions.push_back(cond);
      bool waitsOnTrigger = false;
      for (const auto& cd : tr.conditions)
        waitsOnTrigger |= cd.op == Controller::Condition::Op::Trigger;
      // This is only the default; an explicit "canTransitionToSelf" read next overrides it in
      // either direction.
      tr.canTransitionToSelf = waitsOnTrigger;
      ReadBool(t, "canTransitionToSelf", tr.canTransitionToSelf);
      // A transition from a named state may have no condition. It then fires on the first step in
      // that state in which no earlier transition does.
      if (tr.conditions.empty() && tr.from < 0) {
        // would fire on every update and hold the layer in one state forever
        Warn("transition Any -> " + to + " has no condition; skipped");
        continue;
      }
      layer.transitions.push_back(std::move(tr));
    }
  }
};

}  // namespace

// Exact, case-sensitive match. Returns -1 when absent, the value the definition also uses for
// "none".
int AnimatorController::Layer::FindState(std::string_view name) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

std::shared_ptr<const AnimatorController> AnimatorController::FromJson(const nlohmann::json& def,
                                                                       std::string_view source) {
  auto c = std::make_shared<AnimatorController>();
  if (!def.is_object()) return c;
  Parser p{*c, source};
  p.Parameters(def);
  // The top-level states must be added before the "layers" entries, because position in the vector
  // is the layer number callers pass.
  if (def.contains("states")) {
    c->layers.emplace_back().name = "Base Layer";
    p.LayerFrom(def, c->layers.back());
  }
  if (auto it = def.find("layers"); it != def.end() && it->is_array()) {
    for (const auto& lj : *it) {
      // This reference lasts only for the current round, since the next emplace_back may move the
      // vector's elements. LayerFrom adds no layers, so it stays valid until then.
      Controller::Layer& layer = c->layers.emplace_back();
      // The fallback name carries the layer's index: the first entry is "Layer 1" after a base
      // layer and "Layer 0" without one.
      layer.name = "Layer " + std::to_string(c->layers.size() - 1);
      ReadString(lj, "name", layer.name);
      ReadFloat(lj, "weight", layer.defaultWeight);
      layer.defaultWeight =
          layer.defaultWeight < 0 ? 0 : (layer.defaultWeight > 1 ? 1 : layer.defaultWeight);
      p.LayerFrom(lj, layer);
    }
  }
  return c;
}

std::shared_ptr<const AnimatorController> AnimatorController::Parse(std::string_view text,
                                                                    std::string_view source) {
  // With exceptions off, malformed text comes back as a discarded value, which the next check
  // turns into a logged error and null.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) {
    Debug::LogError("Animator: " + std::string(source) + " is not a JSON object");
    return nullptr;
  }
  return FromJson(doc, source);
}

std::shared_ptr<const AnimatorController> AnimatorController::Load(std::string_view path) {
  auto& cache = ControllerCache();
  std::string key(path);
  // A hit may be null: a path that failed before returns null again without touching the disk or
  // logging.
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  std::shared_ptr<const AnimatorController> c;
  if (auto file = Resources::Find(path, {".json"})) {
    if (auto text = Resources::ReadFile(*file))
      c = Parse(*text, file->string());
    else
      Debug::LogError("Animator: cannot read " + file->string());
  }
  // Failures are stored as well, so a file added or repaired later is seen only after ClearCache.
  cache.emplace(std::move(key), c);
  return c;
}

// Drops only the cache's references. Animators keep the controllers they hold, and the next Load
// of a path reads the file again.
void AnimatorController::ClearCache() {
  ControllerCache().clear();
}

// =============================================================================================
// Parameters
// =============================================================================================

Animator::Animator(const Animator& o)
    : Behaviour(o),
      speed(o.speed),
      updateMode(o.updateMode),
      controller_(o.controller_),
      params_(o.params_),
      layers_(o.layers_) {}

int Animator::Find(std::string_view name) const {
  for (std::size_t i = 0; i < params_.size(); ++i)
    if (params_[i].name == name) return static_cast<int>(i);
  return -1;
}

// `type` matters only for a new parameter. The Set* calls write to an existing one whatever its
// declared type, since every kind shares one float value.
int Animator::FindOrAdd(std::string_view name, AnimatorParameterType type) {
  if (int i = Find(name); i >= 0) return i;
  params_.push_back({std::string(name), type, 0});
  return static_cast<int>(params_.size()) - 1;
}

// The value stays 1 across steps until a transition uses it, ResetTrigger clears it or the
// parameters are reset. Setting it twice before a step counts once.
void Animator::SetTrigger(std::string_view name) {
  params_[FindOrAdd(name, AnimatorParameterType::Trigger)].value = 1;
}
// Unlike the setters, this does not create an unknown parameter.
void Animator::ResetTrigger(std::string_view name) {
  if (int i = Find(name); i >= 0) params_[i].value = 0;
}
bool Animator::IsTriggerSet(std::string_view name) const {
  int i = Find(name);
  return i >= 0 && params_[i].value != 0;
}
void Animator::SetBool(std::string_view name, bool value) {
  params_[FindOrAdd(name, AnimatorParameterType::Bool)].value = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(std::string_view name) const {
  int i = Find(name);
  return i >= 0 && params_[i].value != 0;
}
void Animator::SetFloat(std::string_view name, float value) {
  params_[FindOrAdd(name, AnimatorParameterType::Float)].value = value;
}
float Animator::GetFloat(std::string_view name) const {
  int i = Find(name);
  return i >= 0 ? params_[i].value : 0.0f;
}
void Animator::SetInteger(std::string_view name, int value) {
  // Stored as a float, so whole numbers are exact only up to 16777216 in magnitude; 16777217 would
  // read back as 16777216.
  params_[FindOrAdd(name, AnimatorParameterType::Int)].value = static_cast<float>(value);
}
int Animator::GetInteger(std::string_view name) const {
  int i = Find(name);
  // Drops the fraction when the parameter holds one: 2.7 reads as 2.
  return i >= 0 ? static_cast<int>(params_[i].value) : 0;
}

// =============================================================================================
// Layers and states
// =============================================================================================

void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
  controller_ = std::move(c);
  // The declared parameters come first, in the definition's order, so that a condition's index
  // is also the parameter's index here; parameters made up later by Set* calls follow.
  params_.clear();
  // The 0 is a placeholder; Rebind below fills in the declared defaults.
  if (controller_)
    for (const auto& p : controller_->parameters) params_.push_back({p.name, p.type, 0});
  // At least one layer is kept even for a null or empty definition, so layer 0 can always be
  // indexed.
  layers_.assign(controller_ && !controller_->layers.empty() ? controller_->layers.size() : 1,
                 LayerState{});
  // Must come last, as it walks the parameters and layers sized just above.
  Rebind();
}

void Animator::Rebind() {
  std::size_t declared = controller_ ? controller_->parameters.size() : 0;
  // Relies on declared parameters coming first. Those made up by Set* calls have no default, so
  // they stay in the list and drop to 0.
  for (std::size_t i = 0; i < params_.size(); ++i)
    params_[i].value = i < declared ? controller_->parameters[i].defaultValue : 0.0f;
  for (std::size_t i = 0; i < layers_.size(); ++i) {
    const auto* def = LayerDef(static_cast<int>(i));
    layers_[i] = LayerState{};
    // Layer 0 starts at full weight whatever its definition says. Layers added by SetLayerWeight
    // beyond the definition have no entry and return to 0.
    layers_[i].weight = i == 0 ? 1.0f : (def ? def->defaultWeight : 0.0f);
    if (def && def->defaultState >= 0) Enter(static_cast<int>(i), def->defaultState, 0);
  }
}

// Null is an ordinary result: there may be no controller, or SetLayerWeight may have added layers
// the definition lacks.
const AnimatorController::Layer* Animator::LayerDef(int layer) const {
  if (!controller_ || layer < 0 || layer >= static_cast<int>(controller_->layers.size()))
    return nullptr;
  return &controller_->layers[layer];
}

// A result that is not null also guarantees that `layer` is a valid index into layers_, which
// stateTime and normalizedTime depend on.
const AnimatorController::State* Animator::StateDef(int layer) const {
  const auto* def = LayerDef(layer);
  if (!def || layer >= layerCount()) return nullptr;
  int s = layers_[layer].state;
  return s >= 0 && s < static_cast<int>(def->states.size()) ? &def->states[s] : nullptr;
}

// `time` is in seconds, not normalized. Entering the same state again still raises `entries`,
// which is how StepLayer notices that a handler restarted a state. The caller must pass a valid
// layer.
void Animator::Enter(int layer, int state, float time) {
  LayerState& l = layers_[layer];
  l.state = state;
  l.time = time;
  l.finished = false;
  ++l.entries;
}

void Animator::SetLayerWeight(int layer, float weight) {
  if (layer < 0) return;
  // Added layers have no state and weight 0, not the struct's default of 1. With one layer, a call
  // for layer 3 makes four, and layers 1 and 2 stay silent. The resize can move the elements, so
  // references to a LayerState do not survive this call.
  if (layer >= layerCount()) layers_.resize(layer + 1, LayerState{-1, 0, 0, false, 0});
  // NaN fails both comparisons, so it is tested separately and becomes 0.
  layers_[layer].weight = weight < 0 ? 0 : (weight > 1 ? 1 : (std::isnan(weight) ? 0 : weight));
}

float Animator::GetLayerWeight(int layer) const {
  return layer >= 0 && layer < layerCount() ? layers_[layer].weight : 0.0f;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
  const auto* def = LayerDef(layer);
  int s = def ? def->FindState(state) : -1;
  if (s < 0) {
    Debug::LogWarning("Animator.Play: state \"" + std::string(state) + "\" not found in layer " +
                      std::to_string(layer) + " of " +
                      (IsAttached() ? gameObject().name() : std::string("(unattached)")));
    return;
  }
  // Converts to seconds: 0.5 of a 0.3 second state starts at 0.15. Negative values and NaN start
  // at 0. There is no upper limit, so a looping state can start in a later round, while a
  // non-looping one started at 1 or more ends on its next forward step.
  float t = normalizedTime > 0 ? normalizedTime * def->states[s].duration : 0.0f;
  Enter(layer, s, t);
}

std::string_view Animator::currentStateName(int layer) const {
  const auto* st = StateDef(layer);
  return st ? std::string_view(st->name) : std::string_view{};
}

bool Animator::IsInState(std::string_view state, int layer) const {
  const auto* st = StateDef(layer);
  return st && st->name == state;
}

float Animator::stateTime(int layer) const {
  return StateDef(layer) ? layers_[layer].time : 0.0f;
}

float Animator::normalizedTime(int layer) const {
  const auto* st = StateDef(layer);
  if (!st) return 0;
  // Avoids dividing by a zero length; the finished flag decides between 0 and 1 instead.
  if (st->duration <= 0) return (!st->loop && layers_[layer].finished) ? 1.0f : 0.0f;
  return layers_[layer].time / st->duration;
}

// =============================================================================================
// Update
// =============================================================================================

bool Animator::Holds(const AnimatorController::Condition& c) const {
  using Op = AnimatorController::Condition::Op;
  // The condition's index is used directly on params_, which works because SetController copies
  // the declared parameters in the definition's order.
  if (c.parameter < 0 || c.parameter >= static_cast<int>(params_.size())) return false;
  float v = params_[c.parameter].value;
  switch (c.op) {
    case Op::Trigger:
    // A trigger is tested just like a true bool; the difference is that StepLayer records a
    // trigger as used.
    case Op::True:
      return v != 0;
    case Op::False:
      return v == 0;
    case Op::Greater:
      return v > c.threshold;
    case Op::Less:
      return v < c.threshold;
    case Op::Equals:
      return v == c.threshold;
    case Op::NotEquals:
      return v != c.threshold;
  }
  return false;
}

// Runs one layer for one step. `dt` already includes the animator's speed and is not negative; the
// state's own speed is applied here. Called through Step, which keeps the definition alive and
// clears the used triggers afterwards.
void Animator::StepLayer(int layer, float dt) {
  const auto* def = LayerDef(layer);
  if (!def) return;
  LayerState& l = layers_[layer];

  // 1. at most one transition per update: any-state ones first, then the current state's
  for (int pass = 0; pass < 2; ++pass) {
    bool fired = false;
    for (const auto& tr : def->transitions) {
      // Pass 0 takes only any-state transitions, pass 1 only those from the current state. The
      // l.state < 0 test matters because a layer without a state also holds -1, which would
      // otherwise match the any-state marker.
      if (pass == 0 ? tr.from != -1 : tr.from != l.state || l.state < 0) continue;
      if (pass == 0 && tr.to == l.state && !tr.canTransitionToSelf) continue;
      // Stays true for an empty condition list, which makes an unconditional transition fire.
      bool all = true;
      for (const auto& c : tr.conditions) all = all && Holds(c);
      if (!all) continue;
      // Triggers are noted here rather than cleared, so that later layers can react to the same
      // trigger in this step. Clearing one here would make the result depend on layer order.
      for (const auto& c : tr.conditions)
        if (c.op == AnimatorController::Condition::Op::Trigger)
          usedTriggers_.push_back(c.parameter);
      // The clock below still runs for the state just entered: with a dt of 0.1 and speed 1 it
      // ends this step at 0.1, and a non-looping state of zero length also finishes in this step.
      Enter(layer, tr.to, 0);
      fired = true;
      break;
    }
    if (fired) break;
  }

  // 2. the clock
  if (l.state < 0) return;
  const auto& st = def->states[l.state];
  if (!st.loop && l.finished) return;  // holds its last frame
  l.time += dt * st.speed;
  if (l.time < 0) l.time = 0;  // a state played backwards rests at its start
  // A looping state's time is never wrapped, which lets normalizedTime count rounds: 1.5 seconds
  // in a 0.6 second loop reads 2.5.
  if (st.loop || l.time < st.duration) return;
  // Overshoot is dropped, not carried over: reaching 0.35 in a 0.3 second state sets 0.3, and the
  // next state starts at 0.
  l.time = st.duration;
  // Set before the event so that a handler asking for normalizedTime of a zero-length state
  // already reads 1.
  l.finished = true;
  // Copied before the event because a handler may resize or replace layers_, leaving `l` dangling.
  // After Invoke the layer is looked up again by index for the same reason.
  std::uint32_t entries = l.entries;
  int next = st.next;
  onStateFinished.Invoke(st.name);
  // a handler may have played another state (or replaced the definition); that choice stands
  if (layer < layerCount() && LayerDef(layer) == def && layers_[layer].entries == entries &&
      next >= 0)
    Enter(layer, next, 0);
}

void Animator::Step(float dt) {
  // Negative and NaN times become 0. A step of 0 still evaluates transitions and can enter a
  // state; only the clock stands still.
  if (!(dt > 0)) dt = 0;
  dt *= speed;
  if (!(dt >= 0)) dt = 0;  // a negative or NaN speed holds the animator still
  // a finished handler may replace the definition; the one being stepped stays alive until done
  std::shared_ptr<const AnimatorController> keep = controller_;
  usedTriggers_.clear();
  // The count is read again each round, since a finished handler may add layers or replace the
  // definition with one that has fewer.
  for (int i = 0; i < layerCount(); ++i) StepLayer(i, dt);
  if (controller_ != keep) return;  // the parameters were rebuilt for the new definition
  // A trigger used by several layers is listed more than once, which does no harm. One that a
  // finished handler sets again in the same step is cleared too if a transition used it.
  for (int p : usedTriggers_)
    if (p < static_cast<int>(params_.size())) params_[p].value = 0;
}

void Animator::Update() {
  Step(updateMode == AnimatorUpdateMode::UnscaledTime ? Time::UnscaledDeltaTime()
                                                      : Time::DeltaTime());
}

void Animator::LoadFields(const nlohmann::json& fields) {
  if (!fields.is_object()) return;
  std::string text;
  // "controller" takes precedence: inline states or layers beside it are ignored. With none of the
  // three keys the current definition stays, so a lone "parameters" list has no effect.
  if (ReadString(fields, "controller", text)) {
    auto c = AnimatorController::Load(text);
    if (!c) Debug::LogError("Animator: controller " + text + " not found");
    // A failed load still replaces the definition, leaving one layer without a state and no
    // parameters.
    SetController(std::move(c));
  } else if (fields.contains("states") || fields.contains("layers")) {
    std::string source = "template";
    // The object's name is asked for only when attached, because an unattached component has no
    // game object to name.
    if (IsAttached()) source = "template of " + gameObject().name();
    SetController(AnimatorController::FromJson(fields, source));
  }
  // SetController leaves the speed alone, so this value multiplies the per-state speeds from the
  // definition: 2 here and 0.5 on a state play it at normal rate.
  ReadFloat(fields, "speed", speed);
  if (ReadString(fields, "updateMode", text) && !EnumParse(text, updateMode))
    Debug::LogWarning("Animator: unknown updateMode " + text);
}

}  // namespace engine
