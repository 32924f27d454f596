/*
 * Runs each physics test between two wipes of the scene and the physics world, and turns the
 * callbacks an object hears into text a test can compare. Tests place objects with the builders,
 * add a Probe to those they want to listen to, advance the world in fixed steps, then read the
 * log, which keeps order of arrival.
 */
#pragma once
// Shared set-up of the physics tests: a clean scene and world per test, a listener that logs the
// events it receives ("Enter:Box", "TriggerStay:Zone"), and small builders for balls and boxes.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine::phystest {

class Probe : public Behaviour, public PhysicsListener {
 public:
  std::vector<std::string> log;
  // Runs on each event after logging it (a test's reaction inside the dispatch).
  std::function<void(const std::string& kind, GameObject& other)> react;
  Collision lastCollision;

  void OnCollisionEnter(const Collision& c) override { Add("Enter", c); }
  void OnCollisionStay(const Collision& c) override { Add("Stay", c); }
  void OnCollisionExit(const Collision& c) override { Add("Exit", c); }
  void OnTriggerEnter(Collider& o) override { Add("TriggerEnter", o.gameObject()); }
  void OnTriggerStay(Collider& o) override { Add("TriggerStay", o.gameObject()); }
  void OnTriggerExit(Collider& o) override { Add("TriggerExit", o.gameObject()); }

  // Matches whole entries: "Enter:Box" counts neither "TriggerEnter:Box" nor "Enter:Box2", but
  // objects sharing a name count together.
  int Count(const std::string& entry) const {
    int n = 0;
    for (const auto& e : log) n += e == entry;
    return n;
  }

 private:
  // Stored before logging so that `react` can already read it; trigger events leave
  // `lastCollision` unchanged. `c.gameObject` must not be null.
  void Add(const std::string& kind, const Collision& c) {
    lastCollision = c;
    Add(kind, *c.gameObject);
  }
  void Add(const std::string& kind, GameObject& other) {
    log.push_back(kind + ":" + other.name());
    // Called after the push, so a Count made inside `react` includes the current event.
    if (react) react(kind, other);
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Scene::Clear();
    Physics::Reset();
    // Set for every test, so gravity changed by one does not carry into the next.
    Physics::SetGravity(Physics::kDefaultGravity);
  }
  void TearDown() override {
    Scene::Clear();
    Physics::Reset();
  }
  // Simulated time is n x 0.02 s: 50 steps make one second.
  static void Steps(int n) {
    for (int i = 0; i < n; ++i) Physics::Step(0.02f);
  }
  static GameObject* Ball(const char* name, Vector3 pos, float radius = 0.25f, float mass = 1) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetPosition(pos);
    go->AddComponent<Rigidbody>()->SetMass(mass);
    go->AddComponent<CircleCollider>()->SetRadius(radius);
    return go;
  }
  // Unlike Ball, adds no Rigidbody; a test that needs one on the box adds it to the returned
  // object.
  static GameObject* Box(const char* name, Vector3 pos, Vector2 size, bool trigger = false) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetPosition(pos);
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    return go;
  }
};

}  // namespace engine::phystest
