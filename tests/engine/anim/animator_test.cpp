/*
 * Builds animator state machines from JSON text, steps them through hand-made frames and checks
 * the current state, its clock, the parameters and the finished events. The fixture supplies an
 * object with a parsed controller, and a list that collects the name of each state reported as
 * finished. A test first sets triggers, bools or numbers and then runs frames, because transitions
 * are taken during an update. The frame that takes a transition also advances the new state, so
 * its clock reads one frame time afterwards. The clock and the scene are shared by all tests, so
 * setup and teardown put them back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/anim.h"
#include "engine/core/debug.h"
#include "engine/core/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// Frame times are binary fractions so that state lengths are reached on an exact frame.
constexpr float kDt = 0.125f;

// The tip window's appear/close machine and the hero's two layers, as templates give them.
constexpr const char* kTip = R"({
  "states": [ {"name": "Appear", "duration": 0.25, "next": "Idle"},
              {"name": "Idle", "loop": true},
              {"name": "Close", "duration": 0.375} ],
  "transitions": [ {"from": "Any", "to": "Close", "trigger": "Close"} ] })";

// Layer 0 holds movement and death, layer 1 holds the attack and starts at weight 0. The trigger
// Die appears in both layers, so setting it once moves both. Speed starts at 1, which keeps the
// Any to Idle condition (below 0.5) false until a test lowers it. The bool Run is not among the
// declared parameters, yet it can be set and read like the others.
constexpr const char* kHero = R"({
  "parameters": [ {"name": "IsDie", "type": "bool"}, {"name": "Speed", "type": "float", "default": 1} ],
  "default": "Idle",
  "states": [ {"name": "Run", "duration": 0.5, "loop": true}, {"name": "Idle", "loop": true},
              {"name": "Die", "duration": 0.25, "next": "Dead"}, {"name": "Dead", "loop": true} ],
  "transitions": [
    {"from": "Idle", "to": "Run", "bool": "Run", "value": true},
    {"from": "Run", "to": "Idle", "bool": "Run", "value": false},
    {"from": "Any", "to": "Die", "trigger": "Die"},
    {"from": "Dead", "to": "Idle", "bool": "IsDie", "value": false},
    {"from": "Any", "to": "Idle", "conditions": [ {"float": "Speed", "less": 0.5} ]} ],
  "layers": [ {"name": "Attack", "weight": 0, "default": "Empty",
               "states": [ {"name": "Empty", "loop": true}, {"name": "Attack", "duration": 0.25, "next": "Empty"} ],
               "transitions": [ {"from": "Any", "to": "Attack", "trigger": "Attack"},
                                {"from": "Any", "to": "Attack", "trigger": "Die"} ] } ] })";

class AnimatorTest : public ::testing::Test {
 public:
  // Public because each test body is a class derived from the fixture, and C++ does not let a
  // derived class take the address of a protected base member through the base's name. The name is
  // copied into a string, so the list does not depend on the storage behind the view.
  void Finished(std::string_view s) { finished.emplace_back(s); }

 protected:
  void SetUp() override {
    Debug::SetEchoToStderr(false);
    Time::Reset();
    RegisterAnimComponents();
  }
  // Runs while the fixture still exists, so the animators, whose handlers point at it, are cleared
  // first.
  void TearDown() override {
    Scene::Clear();
    Time::Reset();
  }
  // The handler is attached after the controller is set and points at the fixture. Animators made
  // in the same test therefore write to the same list, in the order their states end.
  Animator* Make(const char* def, std::string_view name = "Thing") {
    auto* go = GameObject::Create(name);
    auto* a = go->AddComponent<Animator>();
    auto c = AnimatorController::Parse(def, "test");
    EXPECT_TRUE(c);
    a->SetController(c);
    a->onStateFinished += Delegate<void(std::string_view)>::Bind<&AnimatorTest::Finished>(this);
    return a;
  }
  // The clock must move first, since the updates read the frame time it sets. With the default
  // step, two frames make exactly 0.25 s and three make 0.375 s, the state lengths used above.
  void Frames(int n, float dt = kDt) {
    for (int i = 0; i < n; ++i) {
      Time::BeginFrame(dt);
      Scene::Update();
      Scene::LateUpdate();
    }
  }
  std::vector<std::string> finished;
};

TEST_F(AnimatorTest, TriggerSwitchesStateAndFinishedIsSentAfterTheDuration) {
  Animator* a = Make(kTip);
  EXPECT_EQ(a->currentStateName(), "Appear");
  Frames(1);
  EXPECT_TRUE(a->IsInState("Appear"));
  // One frame of 0.125 s is half of Appear's 0.25 s.
  EXPECT_FLOAT_EQ(a->normalizedTime(), 0.5f);
  Frames(1);  // 0.25 s: Appear ends and hands over to Idle
  EXPECT_EQ(finished, std::vector<std::string>{"Appear"});
  EXPECT_EQ(a->currentStateName(), "Idle");

  a->SetTrigger("Close");
  Frames(1);
  EXPECT_EQ(a->currentStateName(), "Close");
  EXPECT_FALSE(a->IsTriggerSet("Close"));  // used up by the transition
  // The frame that took the trigger already counts for Close, so the state ends on the third frame
  // after SetTrigger, not on the fourth.
  EXPECT_FLOAT_EQ(a->stateTime(), kDt);
  Frames(1);
  EXPECT_EQ(finished.size(), 1u);
  Frames(1);  // 3 x 0.125 = 0.375 s in Close
  EXPECT_EQ(finished, (std::vector<std::string>{"Appear", "Close"}));
  // without a next state it holds its last frame and does not finish again
  Frames(4);
  EXPECT_EQ(a->currentStateName(), "Close");
  EXPECT_FLOAT_EQ(a->normalizedTime(), 1.0f);
  EXPECT_EQ(finished.size(), 2u);

  // a second trigger restarts the state it leads to; Rebind plays the appear state again
  a->SetTrigger("Close");
  Frames(1);
  EXPECT_FLOAT_EQ(a->stateTime(), kDt);
  // Rebind works at once, without a frame, so the clock still reads 0 here.
  a->Rebind();
  EXPECT_EQ(a->currentStateName(), "Appear");
  EXPECT_FLOAT_EQ(a->stateTime(), 0);
}

TEST_F(AnimatorTest, UntakenTriggerWaitsAndResetTriggerDropsIt) {
  // a trigger no transition of the current state takes stays set for a later one
  Animator* a = Make(R"({ "states": [ {"name": "A", "loop": true}, {"name": "B", "loop": true},
                                      {"name": "C", "loop": true} ],
                          "transitions": [ {"from": "B", "to": "C", "trigger": "Go"} ] })");
  a->SetTrigger("Go");
  Frames(3);
  EXPECT_TRUE(a->IsInState("A"));
  EXPECT_TRUE(a->IsTriggerSet("Go"));
  // Play changes the state but leaves the waiting trigger alone, so the next update finds Go set
  // and moves from B to C.
  a->Play("B");
  Frames(1);
  EXPECT_TRUE(a->IsInState("C"));
  a->Play("B");
  // The move to C used up the first Go, so it is set again here and dropped before a frame can
  // take it.
  a->SetTrigger("Go");
  a->ResetTrigger("Go");
  Frames(1);
  EXPECT_TRUE(a->IsInState("B"));
}

TEST_F(AnimatorTest, BoolsDriveRunAndIdleAndAnyStateDoesNotReenterOnABool) {
  Animator* a = Make(kHero);
  EXPECT_TRUE(a->IsInState("Idle"));
  a->SetBool("Run", true);
  EXPECT_TRUE(a->GetBool("Run"));
  Frames(1);
  EXPECT_TRUE(a->IsInState("Run"));
  Frames(5);  // a looping state counts on past 1
  // The frame that entered Run counts as the first, so five more give 6 x 0.125 = 0.75 s, and 0.75
  // / 0.5 = 1.5. The value is not wrapped back below 1.
  EXPECT_FLOAT_EQ(a->normalizedTime(), 6 * kDt / 0.5f);
  a->SetBool("Run", false);
  Frames(1);
  EXPECT_TRUE(a->IsInState("Idle"));

  // Any -> Idle on a float: entered once, then the state's clock runs on
  a->SetFloat("Speed", 0.25f);
  Frames(3);
  EXPECT_TRUE(a->IsInState("Idle"));
  // Idle was already current when Speed fell, so the condition, though true in each update, does
  // not enter it again. One frame from the return to Idle plus three here make 0.5 s; a restart
  // per frame would leave 0.125 s.
  EXPECT_FLOAT_EQ(a->stateTime(), 4 * kDt);
  EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 0.25f);
}

TEST_F(AnimatorTest, ATriggerTakenByTwoLayersInOneUpdateReachesBoth) {
  Animator* a = Make(kHero);
  a->SetTrigger("Die");
  // Dead leaves for Idle when IsDie is false, so the bool is held true to keep the hero there
  // until the revival below.
  a->SetBool("IsDie", true);
  Frames(1);
  EXPECT_TRUE(a->IsInState("Die", 0));
  // The trigger has to stay readable until both layers have been looked at. If the base layer
  // cleared it on taking it, layer 1 would remain in Empty.
  EXPECT_TRUE(a->IsInState("Attack", 1));
  EXPECT_FALSE(a->IsTriggerSet("Die"));
  Frames(1);  // both 0.25 s states end in the same update, base layer first
  EXPECT_EQ(finished, (std::vector<std::string>{"Die", "Attack"}));
  EXPECT_TRUE(a->IsInState("Dead", 0));
  EXPECT_TRUE(a->IsInState("Empty", 1));
  a->SetBool("IsDie", false);  // revival
  Frames(1);
  EXPECT_TRUE(a->IsInState("Idle"));
}

TEST_F(AnimatorTest, LayerWeightsAreClampedAndMissingLayersAppearOnDemand) {
  Animator* a = Make(kHero);
  EXPECT_EQ(a->layerCount(), 2);
  EXPECT_FLOAT_EQ(a->GetLayerWeight(0), 1);
  EXPECT_FLOAT_EQ(a->GetLayerWeight(1), 0);  // the definition's weight
  a->SetLayerWeight(1, 1);
  a->SetTrigger("Attack");
  Frames(1);
  EXPECT_FLOAT_EQ(a->GetLayerWeight(1), 1);
  EXPECT_TRUE(a->IsInState("Attack", 1));
  EXPECT_TRUE(a->IsInState("Idle", 0));  // the base layer does not take "Attack"
  // Weights are held to 0..1: -2 becomes 0 and 7 becomes 1. NaN has its own case because it
  // compares false with both limits, so a plain clamp could let it through; it must come out as 0.
  struct Case {
    float set, expect;
  } cases[] = {{-2, 0}, {0.25f, 0.25f}, {7, 1}, {std::nanf(""), 0}};
  for (auto c : cases) {
    a->SetLayerWeight(1, c.set);
    EXPECT_FLOAT_EQ(a->GetLayerWeight(1), c.expect) << c.set;
  }
  // Reading a weight outside the layers, above or below, gives 0 and creates nothing: the count
  // checked below is 4, not 5.
  EXPECT_FLOAT_EQ(a->GetLayerWeight(4), 0);
  EXPECT_FLOAT_EQ(a->GetLayerWeight(-1), 0);
  // Setting a weight does create layers. Index 3 on a two-layer animator adds 2 and 3, and these
  // have no states, so their current state name is empty.
  a->SetLayerWeight(3, 0.5f);
  EXPECT_EQ(a->layerCount(), 4);
  EXPECT_FLOAT_EQ(a->GetLayerWeight(3), 0.5f);
  EXPECT_EQ(a->currentStateName(3), "");
  Frames(1);  // an empty layer steps without trouble

  // a bare animator (no art yet) keeps weights and parameters too
  auto* bare = GameObject::Create("Bare")->AddComponent<Animator>();
  bare->SetLayerWeight(1, 1);
  bare->SetTrigger("Attack");
  Frames(1);
  EXPECT_FLOAT_EQ(bare->GetLayerWeight(1), 1);
  // With no controller there is no transition to use the trigger up, so it is still set after the
  // frame.
  EXPECT_TRUE(bare->IsTriggerSet("Attack"));
}

TEST_F(AnimatorTest, ConditionsOnFloatsAndInts) {
  // Each row is one condition, the value given to its parameter and whether A should move to B.
  // The rows with a value equal to the limit (0.5 and 2) show that greater is strict. Integers are
  // kept as floats here and cast when set.
  struct Case {
    const char* condition;
    const char* param;
    float value;
    bool moves;
  } cases[] = {
      {R"({"float": "F", "greater": 0.5})", "F", 0.75f, true},
      {R"({"float": "F", "greater": 0.5})", "F", 0.5f, false},
      {R"({"float": "F", "less": 0.5})", "F", 0.25f, true},
      {R"({"int": "I", "equals": 2})", "I", 2, true},
      {R"({"int": "I", "equals": 2})", "I", 3, false},
      {R"({"int": "I", "notEquals": 2})", "I", 3, true},
      {R"({"int": "I", "greater": 2})", "I", 2, false},
  };
  for (const auto& c : cases) {
    std::string def =
        std::string(R"({ "states": [ {"name": "A", "loop": true}, {"name": "B", "loop": true} ],
        "transitions": [ {"from": "A", "to": "B", "conditions": [ )") +
        c.condition + "] } ] }";
    Animator* a = Make(def.c_str());
    // The parameter's first letter picks the setter, so a new row must name its parameter with F
    // for a float and something else for an integer.
    if (c.param[0] == 'F')
      a->SetFloat(c.param, c.value);
    else
      a->SetInteger(c.param, static_cast<int>(c.value));
    Frames(1);
    EXPECT_EQ(a->IsInState("B"), c.moves) << c.condition << " with " << c.value;
    // The object is removed after each row, so the next row's frame steps only its own animator.
    GameObject::Destroy(&a->gameObject());
    Scene::ProcessDestroys();
  }
}

TEST_F(AnimatorTest, UnscaledAnimatorsRunWhileTheGameIsPaused) {
  Animator* game = Make(kTip, "Game");
  Animator* window = Make(kTip, "Window");
  window->updateMode = AnimatorUpdateMode::UnscaledTime;
  Time::SetTimeScale(0);
  // At time scale 0 the scaled frame time is 0, so the first animator stays at the start of
  // Appear. The other one gets the full 2 x 0.125 = 0.25 s and reaches Idle.
  Frames(2);
  EXPECT_TRUE(game->IsInState("Appear"));
  EXPECT_FLOAT_EQ(game->stateTime(), 0);
  EXPECT_TRUE(window->IsInState("Idle"));
  // speed multiplies the frame time; a negative speed holds still
  Time::SetTimeScale(1);
  // At speed 2 a single frame counts as 0.25 s, the whole of Appear.
  game->speed = 2;
  Frames(1);
  EXPECT_TRUE(game->IsInState("Idle"));
  window->Play("Close");
  window->speed = -1;
  Frames(1);
  EXPECT_FLOAT_EQ(window->stateTime(), 0);
}

TEST_F(AnimatorTest, AFinishedHandlerThatPlaysAnotherStateWinsOverNext) {
  Animator* a = Make(kTip);
  struct Redirect {
    Animator* a;
    void On(std::string_view s) {
      // The last argument is a fraction of the state's length, so Close starts half way, at 0.1875
      // of its 0.375 s. Appear ends in the second frame; were its next state applied after this
      // handler ran, the animator would end up in Idle.
      if (s == "Appear") a->Play("Close", 0, 0.5f);
    }
  } redirect{a};
  a->onStateFinished += Delegate<void(std::string_view)>::Bind<&Redirect::On>(&redirect);
  Frames(2);
  EXPECT_TRUE(a->IsInState("Close"));
  EXPECT_FLOAT_EQ(a->normalizedTime(), 0.5f);
  // The delegate points at a local variable that is gone once the body returns, while the animator
  // lives until TearDown, so it is unbound here.
  a->onStateFinished -= Delegate<void(std::string_view)>::Bind<&Redirect::On>(&redirect);
}

TEST_F(AnimatorTest, PlayOfAnUnknownStateIsLoggedAndChangesNothing) {
  Animator* a = Make(kTip, "Tip");
  Frames(1);
  LogCapture cap;
  a->Play("Nope");
  EXPECT_TRUE(a->IsInState("Appear"));
  EXPECT_FLOAT_EQ(a->stateTime(), kDt);
  EXPECT_TRUE(
      cap.Contains(LogLevel::Warning, "Animator.Play: state \"Nope\" not found in layer 0 of Tip"));
  // Appear does exist in layer 0, so this second warning is due to the missing layer 5 alone.
  a->Play("Appear", 5);
  EXPECT_EQ(cap.CountOf(LogLevel::Warning), 2u);
}

TEST_F(AnimatorTest, TemplateFieldsBuildTheMachineAndCopiesLeaveHandlersBehind) {
  // The machine's definition is spliced in as the component's fields, so the template needs no
  // separate controller file.
  auto prefab = Prefab::Parse(std::string(R"({ "name": "Tip", "components": [ { "type": "Animator",
      "fields": )") + kTip + R"( } ] })",
                              "tip.json");
  ASSERT_TRUE(prefab);
  GameObject* go = Instantiate(*prefab);
  auto* a = go->GetComponent<Animator>();
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->IsInState("Appear"));
  a->onStateFinished += Delegate<void(std::string_view)>::Bind<&AnimatorTest::Finished>(this);
  Frames(1);
  // The copy is made half way through Appear. It shares the controller and takes over the clock,
  // but has no subscribers, so both animators end Appear in the next frame and only one event
  // arrives.
  GameObject* copy = Instantiate(*go);
  auto* b = copy->GetComponent<Animator>();
  EXPECT_EQ(b->controller(), a->controller());
  EXPECT_FLOAT_EQ(b->stateTime(), kDt);  // the copy is where the original was
  EXPECT_EQ(b->onStateFinished.Count(), 0u);
  Frames(1);
  EXPECT_EQ(finished, std::vector<std::string>{"Appear"});  // once: the original's only
  EXPECT_TRUE(b->IsInState("Idle"));
}

TEST_F(AnimatorTest, BadDefinitionEntriesAreSkippedWithWarnings) {
  LogCapture cap;
  auto c = AnimatorController::Parse(R"({
      "parameters": [ {"name": "X"} ],
      "states": [ {"name": "A", "loop": true}, {"duration": 1}, {"name": "A"},
                  {"name": "B", "duration": -3, "next": "Nowhere"} ],
      "transitions": [ {"from": "A", "to": "Z", "trigger": "T"}, {"from": "Any", "to": "B"},
                       {"from": "A", "to": "B", "float": "F"} ] })",
                                     "bad.json");
  ASSERT_TRUE(c);
  ASSERT_EQ(c->layers.size(), 1u);
  const auto& layer = c->layers[0];
  // The entry without a name and the second A are left out, so B moves up to index 1.
  EXPECT_EQ(layer.states.size(), 2u);
  // A negative duration is stored as 0, and a next state that does not exist becomes -1, meaning
  // none.
  EXPECT_EQ(layer.states[1].duration, 0);
  EXPECT_EQ(layer.states[1].next, -1);
  // only the transition A -> B remains, and the float condition without a comparison is
  // dropped from it, so it has no conditions and fires once A is current
  ASSERT_EQ(layer.transitions.size(), 1u);
  EXPECT_TRUE(layer.transitions[0].conditions.empty());
  EXPECT_EQ(cap.CountOf(LogLevel::Warning), 7u);
  // Text that is not JSON gives no controller at all and is logged as an error, whereas bad
  // entries inside valid JSON cost only themselves and a warning.
  EXPECT_EQ(AnimatorController::Parse("nope", "nope.json"), nullptr);
  EXPECT_EQ(cap.CountOf(LogLevel::Error), 1u);
}

}  // namespace
}  // namespace engine
