#pragma once
// A small board for the board-view and ball tests: templates written here as JSON and handed to
// the object pool (the board "PinBall" with three launchers, six event squares, the walls, the
// bottom trigger and the exit area; floors, slots, pillars, the ball "Pinball_1", the attack balls
// and the "Increase" text), built on the real board model (shipped tables, temporary save), then
// PinballViewMgr.Init as start-up does. Frames run the physics step, the view, the routines and
// the tweens with a chosen delta time.
//
// Board layout (world, board at the origin): floor i at y = -(i - 1), slots of a 5-slot floor at
// x = 0, -1, 1, -2, 2 for slots 1..5; squares under the "Type" node at local y -7.6, square k at
// x(k) (5, 3, 1, 2, 4, 6 from left to right, 0.75 apart); right wall at x = 2.6, left at -2.6;
// the bottom trigger at Type-local y -9.5.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "battle/battlefield_view_mgr.h"
#include "engine/core/format.h"
#include "engine/physics/physics.h"
#include "engine/render/screen.h"
#include "engine/scene/prefab.h"
#include "engine/tween/tween.h"
#include "framework/component_types.h"
#include "framework/object_pool.h"
#include "pinball/view/ball_view_info.h"
#include "pinball/view/camera_mgr.h"
#include "pinball/view/event_square_view.h"
#include "pinball/view/floor_view.h"
#include "pinball/view/pill_view.h"
#include "pinball/view/piller_view_info.h"
#include "pinball/view/pinball_mouth_view.h"
#include "pinball/view/pinball_view.h"
#include "pinball/view/pinball_view_mgr.h"
#include "pinball/view/skill_ball_view_info.h"
#include "pinball/view/transmit_area_view.h"
#include "tests/pinball/model/model_fixture.h"

namespace pegstorm::testing {

inline float SquareX(int k) {
  static constexpr float xs[] = {0, -0.375f, 0.375f, -1.125f, 1.125f, -1.875f, 1.875f};
  return xs[k];
}

// "{0}", "{1}" replaced in JSON text (the composite formatter would read "}}" as an escape).
inline std::string Fill(std::string text, std::string_view a, std::string_view b = {}) {
  for (auto [key, value] :
       {std::pair{std::string_view("{0}"), a}, std::pair{std::string_view("{1}"), b}})
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at))
      text.replace(at, key.size(), value);
  return text;
}

inline std::string SquareJson(int k) {
  return Fill(
      R"({"name": "EventSquare_{0}", "position": [{1}, -7.6, 0], "components": [{"type": "Animator"}],
  "children": [
    {"name": "Pillar", "children": [
      {"name": "pillar", "layer": 8, "components": [{"type": "MeshRenderer"},
        {"type": "EdgeCollider", "fields": {"points": [[-0.375, 0.3], [-0.375, -0.3], [0.375, -0.3], [0.375, 0.3]]}}],
       "children": [{"name": "Trigger", "tag": "EventSquare", "layer": 8, "components": [
         {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [0.6, 0.4]}},
         {"type": "EventSquareBehaviou"}]}]}]},
    {"name": "hat", "children": [
      {"name": "hat", "tag": "EventSquareHat", "layer": 8, "position": [0, 0.35, 0], "components": [
        {"type": "BoxCollider", "fields": {"size": [0.75, 0.1]}}, {"type": "EventSquareBehaviou"},
        {"type": "MeshRenderer"}]}]}]})",
      std::to_string(k), engine::FormatGeneral(SquareX(k)));
}

inline std::string LauncherJson(int k, float x) {
  // Euler x 90 turns the point's forward (0, 0, 1) straight down the board.
  return Fill(
      R"({"name": "Exit_{0}", "position": [{1}, 1.9, 0], "components": [{"type": "MeshRenderer"}],
  "children": [{"name": "CreactBallPoint", "rotation": [90, 0, 0]}]})",
      std::to_string(k), engine::FormatGeneral(x));
}

inline std::string BoardJson() {
  std::string squares;
  for (int k = 1; k <= 6; ++k) squares += SquareJson(k) + ",";
  std::string points;
  for (int k = 1; k <= 6; ++k)
    points += Fill(R"({"name": "Point_{0}", "position": [{1}, 0, 0]})", std::to_string(k),
                   engine::FormatGeneral(SquareX(k))) +
              (k < 6 ? "," : "");
  return R"({"name": "PinBall", "layer": 8, "children": [
  {"name": "FloorPar"}, {"name": "BallPar"},
  {"name": "Exit", "children": [)" +
         LauncherJson(1, 0) + "," + LauncherJson(2, -1.5f) + "," + LauncherJson(3, 1.5f) +
         R"(]},
  {"name": "WallLeft", "layer": 8, "components": [{"type": "EdgeCollider", "fields": {"points": [[-2.6, 2.6], [-2.6, -11]]}}]},
  {"name": "WallRight", "tag": "WallRight", "layer": 8, "components": [
    {"type": "EdgeCollider", "fields": {"friction": 0, "points": [[2.6, 2.6], [2.6, -11]]}}]},
  {"name": "Type", "children": [)" +
         squares + R"(
    {"name": "DeleWall", "tag": "DeleWall", "layer": 8, "position": [0, -9.5, 0], "components": [
      {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [6, 0.5]}}]},
    {"name": "TransmitArea", "position": [0, -8, 0], "components": [
      {"type": "SplinePath", "fields": {"interpolation": "Linear", "points": [[-2.625, -1.7, 0], [2.95, -1.7, 0], [2.95, 11.5, 0]]}}],
     "children": [{"name": "BallPar"}, {"name": "CreactBallPoint", "children": [)" +
         points + R"(]}]}]}]})";
}

constexpr const char* kFloorJson =
    R"({"name": "Floor", "layer": 8, "children": [{"name": "Pill"}, {"name": "Shelf"}, {"name": "Strip"}]})";
constexpr const char* kSlotJson =
    R"({"name": "Pill", "layer": 8, "children": [{"name": "PillPar"}, {"name": "Space"}, {"name": "Unlock_Disable"}]})";
constexpr const char* kPillarJson =
    R"({"name": "Pillar", "tag": "Pillar", "layer": 8, "components": [
  {"type": "CapsuleCollider", "fields": {"radius": 0.15, "height": 0.3, "direction": 2}},
  {"type": "BehaviouCollideTrigger"}, {"type": "PillBehaviour"}, {"type": "Animator"}, {"type": "MeshRenderer"}],
  "children": [{"name": "Pillar", "components": [{"type": "RichText"}]},
    {"name": "Synthesis", "components": [{"type": "ParticleSystem"}]},
    {"name": "LootRay", "components": [{"type": "ParticleSystem"}]}]})";
// Friction 0 so that a wall contact changes a ball's velocity by the game's push alone.
constexpr const char* kBallJson =
    R"({"name": "Pinball_1", "tag": "Ball", "layer": 8, "components": [
  {"type": "Rigidbody", "fields": {"mass": 1}},
  {"type": "CircleCollider", "fields": {"radius": 0.12, "friction": 0}},
  {"type": "TriggerProxy"}],
  "children": [{"name": "smear", "components": [{"type": "TrailRenderer"}]}]})";
constexpr const char* kIncreaseJson =
    R"({"name": "Increase", "children": [{"name": "number", "components": [{"type": "RichText"}]}]})";

class BallBoardTest : public ModelFixture {
 protected:
  static constexpr float kDt = 0.02f;

  void SetUp() override {
    ModelFixture::SetUp();
    engine::Physics::Reset();
    engine::Physics::SetGravity(engine::Physics::kDefaultGravity);
    engine::Tweens::Reset();
    RegisterComponentTypes();
    engine::Screen::SetSize(750, 1334);
    UseShippedTables();
    Build();
    CameraMgr::Instance().ratio = 750.0f / 1334.0f;
    ObjectPool::Instance().Init();
    AddTemplate("PinBall", BoardJson());
    AddTemplate("Floor", kFloorJson);
    AddTemplate("Pill", kSlotJson);
    AddTemplate("Pillar", kPillarJson);
    AddTemplate("Pinball_1", kBallJson);
    AddTemplate("Increase", kIncreaseJson);
    for (const char* kind : {"Sword", "Heart", "Bomb", "Resurrection"})
      AddTemplate(
          std::string("Pinball_") + kind,
          engine::Format(R"({"name": "Pinball_{0}", "components": [{"type": "SplineFollower"}]})",
                         kind));
    PinballViewMgr::Instance().Init();
  }
  void TearDown() override {
    ModelFixture::TearDown();
    engine::Tweens::Reset();
    engine::Physics::Reset();
    engine::Prefab::ClearCache();
  }

  static void AddTemplate(const std::string& name, const std::string& json) {
    auto prefab = engine::Prefab::Parse(json, name);
    ASSERT_TRUE(prefab) << name << "\n" << json;
    ObjectPool::Instance().GODic[name] = prefab;
  }

  // One frame: the fixed physics step, the behaviours, the board view, the routines, the tweens.
  void Frame(int frames = 1, float dt = kDt) {
    for (int i = 0; i < frames; ++i) {
      engine::Time::BeginFrame(dt);
      engine::Physics::Step(dt);
      engine::Scene::Update();
      PinballViewMgr::Instance().Updata();
      engine::Routines::Tick();
      engine::Tweens::Update(dt, dt);
    }
  }

  PinballView& View() { return *PinballViewMgr::Instance().pinballView; }
  // A ball from launcher 1 through the message, as a launcher's burst sends it.
  BallViewInfo* Launch(int mouth = 1) {
    const std::size_t before = View().ballViewInfos.size();
    Send::SendMsg(SendType::CreactBall, mouth);
    if (View().ballViewInfos.size() != before + 1) return nullptr;
    return View().ballViewInfos.back();
  }
  // Puts a live ball at a world point with a velocity (the launch push is dropped: placed at
  // once, before any step).
  static void Place(BallViewInfo* ball, engine::Vector3 at, engine::Vector3 v = {}) {
    ball->itemGo->transform().SetPosition(at);
    // Sleeping drops the launch push still waiting for the next step.
    ball->rigidbody->Sleep();
    ball->rigidbody->WakeUp();
    ball->rigidbody->SetVelocity(v);
  }
  EventSquareView& Square(int k) { return **View().EventSquaraViewDic.Find(k); }
  PillView& Slot(int floor, int slot) {
    return **(*View().FloorViewDic.Find(floor))->PillViewDic.Find(slot);
  }
  // A pillar of `level` in slot (floor, slot), the slot opened first.
  PillerViewInfo& Pillar(int floor, int slot, int level) {
    PillView& s = Slot(floor, slot);
    s.pillInfo->SetIsUnlock(true);
    s.pillInfo->SetPillLevel(level);
    return *s.pillerViewInfo;
  }
};

}  // namespace pegstorm::testing
