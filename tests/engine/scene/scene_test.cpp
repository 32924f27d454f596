/*
 * Checks the scene by the order in which hooks fire. Probe components append their label and hook
 * name to a shared log, and a test drives Scene::Update, LateUpdate and ProcessDestroys by hand,
 * then compares the log with the exact sequence expected. Clearing the log between steps narrows a
 * check to what came after. The scene is reached through static calls and so outlives a test,
 * which is why the fixture empties it at the end. Other tests cover transforms, weak pointers and
 * building objects from JSON templates.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/debug.h"
#include "engine/core/resources.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// Records every life-cycle call as "<name>.<hook>".
std::vector<std::string>* g_log = nullptr;

// The label is read when a hook fires, not when the component is made, so one probe can log under
// two names. With g_log null the hooks record nothing.
class Probe : public Behaviour {
 public:
  Probe() = default;
  Probe(const Probe&) = default;
  std::string label = "p";
  // The current label is the fallback, so a template that names none leaves it at "p".
  void LoadFields(const nlohmann::json& f) override { label = f.value("label", label); }

 protected:
  void Add(const char* hook) {
    if (g_log) g_log->push_back(label + "." + hook);
  }
  void Awake() override { Add("Awake"); }
  void OnEnable() override { Add("OnEnable"); }
  void Start() override { Add("Start"); }
  void Update() override { Add("Update"); }
  void LateUpdate() override { Add("LateUpdate"); }
  void OnDisable() override { Add("OnDisable"); }
  void OnDestroy() override { Add("OnDestroy"); }
  void OnApplicationQuit() override { Add("Quit"); }
};

// Update order is a property of the class, fixed before the component is added.
class EarlyProbe : public Probe {
 public:
  // Lower runs earlier: at -100 this probe goes ahead of plain ones that were created before it.
  int ExecutionOrder() const override { return -100; }
};

// A behaviour that says it has no frame steps (as drawing stand-ins do).
class QuietProbe : public Probe {
 public:
  bool HasFrameSteps() const override { return false; }
};

// Points the global log at a member. GoogleTest builds a new fixture for each test, so a test
// starts with an empty log.
class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEchoToStderr(false);
    g_log = &log;
    // Templates refer to the component by this string in their "type" entry.
    ComponentRegistry::Register<Probe>("Probe");
  }
  void TearDown() override {
    // The scene is emptied while the log is still attached, so a hook set off here has a live
    // vector to write to. The pointer is dropped before the fixture and its log die.
    Scene::Clear();
    g_log = nullptr;
  }
  template <typename P = Probe>
  P* AddProbe(GameObject* go, std::string label) {
    // On an active object Awake and OnEnable run inside AddComponent, before the label is set, so
    // they are logged as "p.Awake" and "p.OnEnable". On an inactive one they come later, under the
    // given label.
    auto* p = go->AddComponent<P>();
    p->label = std::move(label);
    return p;
  }
  std::vector<std::string> log;
};

TEST_F(SceneTest, LifeCycleOrderAcrossFrames) {
  auto* go = GameObject::Create("A");
  // label is set after Awake ran with the default label
  auto* p = go->AddComponent<Probe>();
  EXPECT_EQ(log, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
  p->label = "a";
  log.clear();
  // Start waits for the first Update and runs just before it; the second Update shows that it
  // isn't repeated.
  Scene::Update();
  Scene::LateUpdate();
  Scene::Update();
  EXPECT_EQ(log, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate", "a.Update"}));
  log.clear();
  // Disabling the component and deactivating its object give the same pair of hooks, hence two
  // identical pairs in the log. Neither way back runs Awake or Start again.
  p->SetEnabled(false);
  Scene::Update();  // disabled: no update
  p->SetEnabled(true);
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_EQ(log,
            (std::vector<std::string>{"a.OnDisable", "a.OnEnable", "a.OnDisable", "a.OnEnable"}));
  log.clear();
  Scene::ApplicationQuit();
  // Destroy only marks the object, so go may still be read on the next line. OnDisable and
  // OnDestroy wait for ProcessDestroys, after which the pointer must not be used.
  GameObject::Destroy(go);
  EXPECT_TRUE(go->IsDestroying());
  EXPECT_EQ(Scene::Find("A"), nullptr);  // no longer found once destruction was asked
  EXPECT_EQ(log, (std::vector<std::string>{"a.Quit"}));
  Scene::ProcessDestroys();
  EXPECT_EQ(log, (std::vector<std::string>{"a.Quit", "a.OnDisable", "a.OnDestroy"}));
  EXPECT_EQ(Scene::ObjectCount(), 0u);
}

TEST_F(SceneTest, InactiveObjectWakesOnFirstActivationAndUpdateOrderHonoursExecutionOrder) {
  auto* a = GameObject::Create("A");
  auto* b = GameObject::Create("B");
  // Deactivated before its probe is added, so b logs nothing yet and the log holds only the hooks
  // of a.
  b->SetActive(false);
  AddProbe(a, "a");
  AddProbe(b, "b");
  EXPECT_EQ(log, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
  log.clear();
  auto* first = GameObject::Create("First");
  AddProbe<EarlyProbe>(first, "first");
  log.clear();
  // The postponed Awake runs now, after the label was set, so it reads "b.Awake" and not
  // "p.Awake".
  b->SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"b.Awake", "b.OnEnable"}));
  log.clear();
  // All pending Starts run before the first Update. Both passes put the early probe first although
  // it was created last; a and b, equal in execution order, follow in the order they were made.
  Scene::Update();
  EXPECT_EQ(log, (std::vector<std::string>{"first.Start", "a.Start", "b.Start", "first.Update",
                                           "a.Update", "b.Update"}));
}

TEST_F(SceneTest, ABehaviourWithoutFrameStepsIsNeverWalkedButStillWakesAndSleeps) {
  auto* a = GameObject::Create("A");
  // Taken as a baseline before the probe is added, so the check is that the count doesn't grow,
  // whatever it was.
  const std::size_t walked = Scene::BehaviourCount();
  AddProbe<QuietProbe>(a, "q");
  EXPECT_EQ(Scene::BehaviourCount(), walked);
  EXPECT_EQ(log, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
  log.clear();
  Scene::Update();
  Scene::LateUpdate();
  EXPECT_TRUE(log.empty());
  // Deactivation already logs OnDisable, so the destruction that follows adds OnDestroy alone.
  a->SetActive(false);
  GameObject::Destroy(a);
  Scene::ProcessDestroys();
  EXPECT_EQ(log, (std::vector<std::string>{"q.OnDisable", "q.OnDestroy"}));
}

// Behaviours overriding one frame step each: the defaults of the others leave the walks, and
// what stays keeps its steps and its order frame after frame.
class StepProbe : public Behaviour {
 public:
  std::string label;
  // Used once: the Update that acts on it sets it back to null.
  GameObject* spawnInto = nullptr;  // adds a full probe there at its next Update
  std::vector<GameObject*> wake;    // activates these at its next Update

 protected:
  void Add(const char* hook) {
    if (g_log) g_log->push_back(label + "." + hook);
  }
};
// Logs itself before acting, so hooks set off by a spawn or an activation appear after its own
// entry in the log.
class UpdateOnly : public StepProbe {
  void Update() override {
    Add("Update");
    if (spawnInto) {
      auto* p = spawnInto->AddComponent<Probe>();
      // An active target has already woken the new probe as "p"; from its Start on it logs as
      // "new".
      p->label = "new";
      spawnInto = nullptr;
    }
    for (GameObject* go : wake) go->SetActive(true);
    wake.clear();
  }
};
class LateOnly : public StepProbe {
  void LateUpdate() override { Add("LateUpdate"); }
};
class StartOnly : public StepProbe {
  void Start() override { Add("Start"); }
};

TEST_F(SceneTest, BehavioursWithOneFrameStepKeepItEveryFrameInOrder) {
  auto* go = GameObject::Create("A");
  AddProbe(go, "a");
  auto* u = go->AddComponent<UpdateOnly>();
  u->label = "u";
  auto* l = go->AddComponent<LateOnly>();
  l->label = "l";
  go->AddComponent<StartOnly>()->label = "s";
  auto* late = GameObject::Create("Late");
  late->SetActive(false);  // wakes and starts only when activated
  auto* z = late->AddComponent<UpdateOnly>();
  z->label = "z";
  // Runs one whole frame and returns a copy of the log, so a later call can clear the log without
  // touching an earlier result.
  auto frame = [&] {
    log.clear();
    Scene::Update();
    Scene::LateUpdate();
    return log;
  };
  using V = std::vector<std::string>;
  // Only "a" and "s" override Start, so the other two add nothing there. From the next frame on
  // "s" has no step left and disappears from the log, while "z" is still asleep.
  EXPECT_EQ(frame(),
            (V{"a.Start", "s.Start", "a.Update", "u.Update", "a.LateUpdate", "l.LateUpdate"}));
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(frame(), (V{"a.Update", "u.Update", "a.LateUpdate", "l.LateUpdate"})) << i;
  // disabled for a frame, then back in its place
  l->SetEnabled(false);
  EXPECT_EQ(frame(), (V{"a.Update", "u.Update", "a.LateUpdate"}));
  l->SetEnabled(true);
  late->SetActive(true);
  // one made inside an Update joins the walks the next frame, after the older ones
  u->spawnInto = late;
  // The target is active by now, so the new probe wakes in the middle of the walk, between
  // "u.Update" and "z.Update". It gets no Start, Update or LateUpdate in this frame.
  EXPECT_EQ(frame(), (V{"a.Update", "u.Update", "p.Awake", "p.OnEnable", "z.Update", "a.LateUpdate",
                        "l.LateUpdate"}));
  EXPECT_EQ(frame(), (V{"new.Start", "a.Update", "u.Update", "z.Update", "new.Update",
                        "a.LateUpdate", "l.LateUpdate", "new.LateUpdate"}));
  // a destroyed one leaves every walk
  GameObject::Destroy(u);
  // Removing one from the middle must not disturb the relative order of those that remain.
  Scene::ProcessDestroys();
  EXPECT_EQ(frame(), (V{"a.Update", "z.Update", "new.Update", "a.LateUpdate", "l.LateUpdate",
                        "new.LateUpdate"}));
}

// Woken in the middle of a walk: updated in that same frame when its place in the order is still
// ahead, from the next frame when the walk has passed it.
TEST_F(SceneTest, AnObjectActivatedDuringTheWalkIsUpdatedWhenItsPlaceIsAhead) {
  auto probe = [](const char* name, const char* label) {
    auto* p = GameObject::Create(name)->AddComponent<UpdateOnly>();
    p->label = label;
    return p;
  };
  UpdateOnly* before = probe("Before", "b");
  UpdateOnly* waker = probe("Waker", "w");
  UpdateOnly* after = probe("After", "a");
  Scene::Update();  // all started
  before->gameObject().SetActive(false);
  after->gameObject().SetActive(false);
  // The walk order is b, w, a. When w activates both, the place of b has passed and that of a is
  // still to come, so this frame logs w and a, and the next one b, w and a.
  waker->wake = {&before->gameObject(), &after->gameObject()};
  log.clear();
  Scene::Update();
  EXPECT_EQ(log, (std::vector<std::string>{"w.Update", "a.Update"}));
  log.clear();
  Scene::Update();
  EXPECT_EQ(log, (std::vector<std::string>{"b.Update", "w.Update", "a.Update"}));
}

TEST_F(SceneTest, HierarchyActivityParentingAndSiblings) {
  auto* root = GameObject::Create("Root");
  auto* a = GameObject::Create("A", &root->transform());
  auto* b = GameObject::Create("B", &root->transform());
  auto* leaf = GameObject::Create("Leaf", &b->transform());
  // Paths are relative to the transform and separated by slashes. An empty path gives the
  // transform itself and an unknown name gives null, while Scene::Find starts from the root
  // object's own name.
  EXPECT_EQ(root->transform().Find("B/Leaf"), &leaf->transform());
  EXPECT_EQ(root->transform().Find(""), &root->transform());
  EXPECT_EQ(root->transform().Find("B/Nope"), nullptr);
  EXPECT_EQ(Scene::Find("Root/B/Leaf"), leaf);

  // Deactivating a parent leaves the child's own flag set and changes only its effective state, so
  // reactivating the root is enough to bring the leaf back.
  root->SetActive(false);
  EXPECT_TRUE(leaf->activeSelf());
  EXPECT_FALSE(leaf->activeInHierarchy());
  root->SetActive(true);
  EXPECT_TRUE(leaf->activeInHierarchy());

  EXPECT_EQ(b->transform().GetSiblingIndex(), 1);
  // Moving b to the front shifts a from index 0 to 1.
  b->transform().SetSiblingIndex(0);
  EXPECT_EQ(root->transform().GetChild(0), &b->transform());
  EXPECT_EQ(a->transform().GetSiblingIndex(), 1);
  b->transform().SetAsLastSibling();
  EXPECT_EQ(root->transform().GetChild(1), &b->transform());

  // world position kept or not when re-parenting
  root->transform().SetLocalPosition({10, 0, 0});
  root->transform().SetLocalScale({2, 2, 2});
  leaf->transform().SetLocalPosition({1, 1, 0});
  // B adds no offset or scale, so the root alone matters: x = 10 + 2 * 1 = 12 and y = 0 + 2 * 1 =
  // 2.
  Vector3 world = leaf->transform().position();
  EXPECT_EQ(world, (Vector3{12, 2, 0}));
  // Keeping the world pose without a parent folds the root's scale into the leaf, whose local
  // scale becomes 2.
  leaf->transform().SetParent(nullptr, true);
  EXPECT_EQ(leaf->transform().position(), world);
  EXPECT_EQ(leaf->transform().localScale(), (Vector3{2, 2, 2}));
  // Here the local values are kept instead, so (12, 2, 0) is read again in the root's space: x =
  // 10 + 2 * 12 = 34 and y = 2 * 2 = 4.
  leaf->transform().SetParent(&a->transform(), false);
  EXPECT_EQ(leaf->transform().localPosition(), world);
  EXPECT_EQ(leaf->transform().position(), (Vector3{10 + 2 * 12, 4, 0}));

  // a cycle is refused
  LogCapture cap;
  // The leaf is now under A, which is under the root. The refused call leaves the root without a
  // parent and logs exactly one error.
  root->transform().SetParent(&leaf->transform());
  EXPECT_EQ(root->transform().parent(), nullptr);
  EXPECT_EQ(cap.CountOf(LogLevel::Error), 1u);
}

TEST_F(SceneTest, RotationForwardAndPointConversions) {
  auto* p = GameObject::Create("P");
  p->transform().SetLocalPosition({1, 2, 3});
  p->transform().SetLocalEulerAngles({0, 0, 90});
  p->transform().SetLocalScale({2, 2, 2});
  auto* c = GameObject::Create("C", &p->transform());
  // Scale, then rotation, then translation: (1, 0, 0) becomes (2, 0, 0), a quarter turn about z
  // makes it (0, 2, 0), and adding (1, 2, 3) gives (1, 4, 3). The rotation is inexact in floats,
  // hence the tolerances.
  Vector3 w = p->transform().TransformPoint({1, 0, 0});
  EXPECT_NEAR(w.x, 1, 1e-5f);
  EXPECT_NEAR(w.y, 4, 1e-5f);
  Vector3 back = p->transform().InverseTransformPoint(w);
  EXPECT_NEAR(back.x, 1, 1e-5f);
  EXPECT_NEAR(back.y, 0, 1e-5f);
  // A world position set under a turned and scaled parent has to be converted to local values and
  // must read back unchanged.
  c->transform().SetPosition({5, 5, 5});
  Vector3 cw = c->transform().position();
  EXPECT_NEAR(cw.x, 5, 1e-5f);
  EXPECT_NEAR(cw.y, 5, 1e-5f);
  EXPECT_NEAR(cw.z, 5, 1e-5f);
  auto* launcher = GameObject::Create("L");
  // A yaw of 90 degrees turns forward from +z to +x.
  launcher->transform().SetEulerAngles({0, 90, 0});
  Vector3 f = launcher->transform().forward();
  EXPECT_NEAR(f.x, 1, 1e-5f);
  EXPECT_NEAR(f.z, 0, 1e-5f);
}

TEST_F(SceneTest, WeakPtrSeesDestructionAndFindSkipsDying) {
  auto* go = GameObject::Create("X");
  auto* p = AddProbe(go, "x");
  WeakPtr<Probe> wp(p);
  WeakPtr<GameObject> wg(go);
  EXPECT_EQ(Scene::FindObjectOfType<Probe>(), p);
  // Only the component is destroyed. Lookups skip it at once, while the weak pointer holds until
  // ProcessDestroys; the object itself lives on.
  GameObject::Destroy(p);
  EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
  EXPECT_EQ(Scene::FindObjectOfType<Probe>(), nullptr);
  EXPECT_TRUE(wp);  // still there until the end of the frame
  Scene::ProcessDestroys();
  EXPECT_FALSE(wp);
  EXPECT_TRUE(wg);
  GameObject::DestroyImmediate(go);
  EXPECT_FALSE(wg);
}

TEST_F(SceneTest, DestroyDuringUpdateIsDeferredAndChildrenGoToo) {
  class Killer : public Behaviour {
   public:
    GameObject* victim = nullptr;

   protected:
    // Runs in both frames, so the second call hits a victim already marked. No Update may follow
    // ProcessDestroys in this test, as victim would then point to a destroyed object.
    void Update() override { GameObject::Destroy(victim); }
  };
  auto* parent = GameObject::Create("Parent");
  auto* child = GameObject::Create("Child", &parent->transform());
  AddProbe(child, "child");
  auto* k = GameObject::Create("K")->AddComponent<Killer>();
  k->victim = parent;
  log.clear();
  Scene::Update();
  Scene::Update();  // destroyed objects still update until the end of the frame
  EXPECT_EQ(std::count(log.begin(), log.end(), "child.Update"), 2);
  Scene::ProcessDestroys();
  // Destroying the parent reaches the child's probe too, and only K is left in the scene.
  EXPECT_EQ(log.back(), "child.OnDestroy");
  EXPECT_EQ(Scene::ObjectCount(), 1u);
}

TEST_F(SceneTest, TemplatesInstantiateWithFieldsAndWakeAfterTheTreeIsBuilt) {
  // The process id keeps test processes running at the same time out of each other's directory.
  auto dir = std::filesystem::temp_directory_path() / ("scene_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "Prefab");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before it is loaded.
  std::ofstream(dir / "Prefab" / "Thing.json") << R"({
    "name": "Thing", "tag": "Ball", "layer": 8, "position": [1, 2, 3], "scale": [2, 2, 2],
    "components": [ { "type": "Probe", "fields": { "label": "root" } } ],
    "children": [
      { "name": "Hat", "active": false, "components": [ { "type": "Probe", "fields": { "label": "hat" } } ] },
      { "name": "Body", "components": [ { "type": "Probe", "enabled": false, "fields": { "label": "body" } } ] }
    ] })";
  Resources::SetRoot(dir);
  auto prefab = Prefab::Load("Prefab/Thing");
  ASSERT_TRUE(prefab);
  EXPECT_EQ(Prefab::Load("Prefab/Thing"), prefab);  // loaded once
  EXPECT_EQ(Prefab::Load("Prefab/Missing"), nullptr);
  auto* holder = GameObject::Create("Holder");
  // The template's position is local to the parent passed in.
  GameObject* t = Instantiate(*prefab, &holder->transform());
  EXPECT_EQ(t->name(), "Thing");
  EXPECT_EQ(t->tag(), "Ball");
  EXPECT_EQ(t->layer(), 8);
  EXPECT_EQ(t->transform().localPosition(), (Vector3{1, 2, 3}));
  EXPECT_EQ(t->transform().parent(), &holder->transform());
  // fields were read before Awake; the inactive child sleeps; the disabled one wakes without enable
  EXPECT_EQ(log, (std::vector<std::string>{"root.Awake", "root.OnEnable", "body.Awake"}));
  EXPECT_EQ(t->transform().Find("Hat")->gameObject().GetComponent<Probe>()->label, "hat");

  log.clear();
  // Copying a live object gives the same log as the template did: labels are in place before
  // Awake, and the inactive and disabled states are carried over.
  GameObject* copy = Instantiate(*t);
  EXPECT_EQ(copy->name(), "Thing");
  EXPECT_EQ(copy->transform().childCount(), 2);
  EXPECT_EQ(copy->GetComponent<Probe>()->label, "root");
  EXPECT_NE(copy->GetComponent<Probe>(), t->GetComponent<Probe>());
  EXPECT_EQ(log, (std::vector<std::string>{"root.Awake", "root.OnEnable", "body.Awake"}));

  LogCapture cap;
  // Malformed JSON yields null and one logged error rather than an exception.
  EXPECT_EQ(Prefab::Parse("{ not json", "broken.json"), nullptr);
  EXPECT_EQ(cap.CountOf(LogLevel::Error), 1u);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
