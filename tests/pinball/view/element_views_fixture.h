#pragma once
// The least world the board's element views need: the real models on the shipped tables and a
// temporary save, small templates of the slot, pillar, floor and attack balls handed to the object
// pool (the names of the board's templates), the board camera with its physics raycaster, and a
// frame step that runs the whole engine frame and then the views' per-frame calls.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/app/application.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_raycaster.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/screen.h"
#include "engine/scene/prefab.h"
#include "engine/tween/tween.h"
#include "engine/ui/event_system.h"
#include "framework/component_types.h"
#include "framework/object_pool.h"
#include "pinball/view/camera_mgr.h"
#include "pinball/view/floor_view.h"
#include "tests/pinball/model/model_fixture.h"

namespace pegstorm::testing {

// Slot "Pill": base, marker, price tag; the pillar goes under "PillPar".
inline constexpr std::string_view kSlotTemplate = R"({"name": "Pill", "layer": 8, "children": [
  {"name": "PillPar"}, {"name": "Space"}, {"name": "Unlock_Disable"},
  {"name": "Unlock_Buy", "layer": 10, "components": [{"type": "RectTransform"},
      {"type": "Canvas"}, {"type": "VelaGraphicRaycaster"}],
    "children": [{"name": "Yes", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
                 {"name": "No", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
                 {"name": "Expand_coin", "components": [{"type": "RectTransform"},
                                                        {"type": "Text"}]},
                 {"name": "Click", "components": [{"type": "RectTransform"}, {"type": "Image"},
                                                  {"type": "EventTrigger"}]}]}]})";
// Pillar "Pillar": the round post balls strike and fingers press.
inline constexpr std::string_view kPillarTemplate = R"({"name": "Pillar", "tag": "Pillar",
  "layer": 8, "components": [
    {"type": "CapsuleCollider", "fields": {"radius": 0.15, "height": 0.3, "direction": 2}},
    {"type": "BehaviouCollideTrigger"}, {"type": "PillBehaviour"}, {"type": "Animator"},
    {"type": "MeshRenderer"}],
  "children": [{"name": "Pillar", "components": [{"type": "RichText"}]},
               {"name": "Synthesis", "components": [{"type": "ParticleSystem",
                                                     "fields": {"playOnAwake": false}}]},
               {"name": "LootRay", "components": [{"type": "ParticleSystem",
                                                   "fields": {"playOnAwake": false}}]}]})";
// Floor "Floor": the slots' parent and the unlock panel.
inline constexpr std::string_view kFloorTemplate = R"({"name": "Floor", "layer": 8, "children": [
  {"name": "Pill"},
  {"name": "Expand", "layer": 10, "components": [{"type": "RectTransform"}, {"type": "Canvas"},
                                                {"type": "VelaGraphicRaycaster"}],
   "children": [
     {"name": "MoneyUnlock", "components": [{"type": "RectTransform"}], "children": [
       {"name": "Expand_coin", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
       {"name": "Yes", "components": [{"type": "RectTransform"}, {"type": "Image"},
                                      {"type": "Button"}]},
       {"name": "No", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]},
     {"name": "AdUnlock", "components": [{"type": "RectTransform"}], "children": [
       {"name": "Bg", "components": [{"type": "RectTransform"}, {"type": "Image"},
                                     {"type": "Button"}]}]}]}]})";
// Attack ball: a follower on the root, nothing else the views use.
inline constexpr std::string_view kAttackBallTemplate =
    R"({"name": "Pinball_Kind", "layer": 8, "components": [{"type": "SplineFollower"}]})";

class ElementViewsFixture : public ModelFixture {
 protected:
  static constexpr float kDt = 0.02f;

  void SetUp() override {
    ModelFixture::SetUp();
    RegisterComponentTypes();
    InstallFrameSteps();
    engine::Screen::SetSize(750, 1334);
    engine::EventSystem::Reset();
    LoadBoardTables();
    Build();
    ObjectPool::Instance().Init();
    Template("Pill", kSlotTemplate);
    Template("Pillar", kPillarTemplate);
    Template("Floor", kFloorTemplate);
    for (const char* kind :
         {"Pinball_Sword", "Pinball_Heart", "Pinball_Bomb", "Pinball_Resurrection"}) {
      std::string text(kAttackBallTemplate);
      text.replace(text.find("Pinball_Kind"), 12, kind);
      Template(kind, text);
    }
    engine::GameObject* cam = engine::GameObject::Create("PinballCamera");
    cam->transform().SetPosition({0, 4.75f, -22});
    boardCamera = cam->AddComponent<engine::Camera>();
    boardCamera->SetFieldOfView(30);
    cam->AddComponent<engine::PhysicsRaycaster>();
    CameraMgr::Instance().PinballCamera = boardCamera;
    CameraMgr::Instance().ratio = 750.0f / 1334.0f;
    floorPar = engine::GameObject::Create("FloorPar");
    Msgs().Clear();
  }
  void TearDown() override {
    floors.clear();
    engine::Tweens::Reset();
    engine::EventSystem::Reset();
    engine::Prefab::ClearCache();
    engine::Materials::ClearCache();
    engine::Application::Reset();
    engine::Screen::Reset();
    ModelFixture::TearDown();
    engine::Physics::Reset();
  }

  // The tables the board is built from: the shipped ones unless a test writes its own.
  virtual void LoadBoardTables() { UseShippedTables(); }

  // A template handed to the pool under its name, as if loaded from "Prefab/<path>/<name>".
  static void Template(std::string_view name, std::string_view text) {
    auto prefab = engine::Prefab::Parse(text, name);
    ASSERT_TRUE(prefab) << name;
    ObjectPool::Instance().GODic.insert_or_assign(std::string(name), prefab);
  }

  // Every floor of the board model, built as the board view builds them.
  void BuildFloors() {
    for (auto& [index, floor] : Board().FloorInfoDic) {
      engine::GameObject* go =
          ObjectPool::Instance().Get("Pinball/Pill", "Floor", &floorPar->transform(), true);
      auto view = std::make_unique<FloorView>(go);
      view->SetData(floor.get());
      floors.push_back(std::move(view));
    }
  }
  FloorView& Floor(int index) { return *floors.at(static_cast<std::size_t>(index - 1)); }
  PillView& Slot(int floor, int slot) { return **Floor(floor).PillViewDic.Find(slot); }

  // One whole engine frame, then the views' per-frame calls (the board view's part of it).
  void Frame(float dt = kDt) {
    engine::Application::Frame(dt);
    for (auto& f : floors) f->Updata();
  }
  void Frames(int n, float dt = kDt) {
    for (int i = 0; i < n; ++i) Frame(dt);
  }

  engine::Camera* boardCamera = nullptr;
  engine::GameObject* floorPar = nullptr;
  std::vector<std::unique_ptr<FloorView>> floors;
};

}  // namespace pegstorm::testing
