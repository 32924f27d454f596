// The shipped board templates (assets/Prefab/Pinball/**, SceneFx/Increase): every child path and
// component the board views look up, the launch directions, the exit path against the start
// points and the arrival height, the physics of a ball among pegs, and a drawing of the board.
//
// Sections: fixture, instantiation and paths, geometry, physics, drawing.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/debug.h"
#include "engine/core/resources.h"
#include "engine/draw/frame_renderer.h"
#include "engine/draw/pixel_buffer.h"
#include "engine/draw/png_writer.h"
#include "engine/physics/physics.h"
#include "engine/physics/spline.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/screen.h"
#include "engine/render/sdl/sdl_draw_assets.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"
#include "framework/component_types.h"
#include "framework/object_pool.h"
#include "framework/singleton.h"

namespace pegstorm::testing {
namespace {

using engine::GameObject;
using engine::Vector3;

constexpr int kPinball = 8;
constexpr int kPinballUi = 10;

GameObject* Child(GameObject* root, std::string_view path) {
  engine::Transform* t = root->transform().Find(path);
  return t ? &t->gameObject() : nullptr;
}
// Whether the object carries a component of the type registered under `type` (by type, as some
// types have two names: "CircleCollider" and "SphereCollider").
bool HasComponent(const GameObject& go, std::string_view type) {
  const auto probe = engine::ComponentRegistry::Create(type);
  if (!probe) return false;
  const engine::Component& p = *probe;
  for (const auto& c : go.components()) {
    const engine::Component& have = *c;
    if (typeid(have) == typeid(p)) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Fixture: the real assets folder, every component type registered, the pool started.
// ---------------------------------------------------------------------------------------------
class BoardTemplatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Debug::SetEchoToStderr(false);
    const char* root = std::getenv("PEGSTORM_ASSETS");
    engine::Resources::SetRoot(root ? root : "assets");
    engine::Scene::Clear();
    engine::Physics::Reset();
    engine::Physics::SetGravity(engine::Physics::kDefaultGravity);
    engine::Prefab::ClearCache();
    engine::Materials::ClearCache();
    RegisterComponentTypes();
    ObjectPool::Instance().Init();
  }
  void TearDown() override {
    engine::Scene::Clear();
    engine::Physics::Reset();
    SingletonRegistry::DestroyAll();
    engine::Prefab::ClearCache();
    engine::Screen::Reset();
    engine::Resources::SetRoot({});
  }

  static GameObject* Get(std::string_view path, std::string_view name,
                         engine::Transform* parent = nullptr) {
    return parent ? ObjectPool::Instance().Get(path, name, parent, true)
                  : ObjectPool::Instance().Get(path, name, true);
  }
  static void Steps(int n) {
    for (int i = 0; i < n; ++i) engine::Physics::Step(0.02f);
  }
};

// Type-local height of the pipeline for n unlocked floors (the board view's rule).
float PipelineHeight(int n, bool wide) {
  return wide ? 8.0f - static_cast<float>(n) : 7.5f - 0.96f * static_cast<float>(n);
}

// ---------------------------------------------------------------------------------------------
// Instantiation and child paths
// ---------------------------------------------------------------------------------------------
struct TemplateName {
  std::string path, name;
};

std::vector<TemplateName> AllTemplates() {
  std::vector<TemplateName> all = {{"Pinball", "PinBall"},
                                   {"Pinball/Pill", "Floor"},
                                   {"Pinball/Pill", "Pill"},
                                   {"Pinball/Pill", "Pillar"},
                                   {"SceneFx", "Increase"}};
  for (int i = 1; i <= 20; ++i) all.push_back({"Pinball/Ball", "Pinball_" + std::to_string(i)});
  for (const char* k : {"Sword", "Heart", "Bomb", "Resurrection"})
    all.push_back({"Pinball/Ball", std::string("Pinball_") + k});
  return all;
}

TEST_F(BoardTemplatesTest, EveryTemplateInstantiatesThroughThePoolWithoutALoggedProblem) {
  engine::LogCapture log;
  for (const auto& t : AllTemplates()) {
    SCOPED_TRACE(t.path + "/" + t.name);
    GameObject* go = Get(t.path, t.name);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->name(), t.name + "(Clone)");
    EXPECT_TRUE(go->activeInHierarchy());
  }
  // a step puts every collider into the world: shapes that the solver refuses would log here
  Steps(1);
  EXPECT_EQ(log.CountOf(engine::LogLevel::Error), 0u)
      << ::testing::PrintToString(log.Texts(engine::LogLevel::Error));
  EXPECT_EQ(log.CountOf(engine::LogLevel::Warning), 0u)
      << ::testing::PrintToString(log.Texts(engine::LogLevel::Warning));
}

// One child the board code looks up: its path ("" = the root), the components it must carry, and
// the tag and layer when they matter.
struct Need {
  Need(std::string p, std::vector<std::string> c = {}, std::string t = "", int l = -1)
      : path(std::move(p)), components(std::move(c)), tag(std::move(t)), layer(l) {}
  std::string path;
  std::vector<std::string> components;
  std::string tag;  // "" = any
  int layer;        // -1 = any
};

void ExpectNeeds(GameObject* root, const std::vector<Need>& needs) {
  for (const Need& n : needs) {
    SCOPED_TRACE(root->name() + " / \"" + n.path + "\"");
    GameObject* go = n.path.empty() ? root : Child(root, n.path);
    ASSERT_NE(go, nullptr) << "missing";
    for (const auto& c : n.components) {
      EXPECT_TRUE(HasComponent(*go, c)) << "no " << c;
    }
    if (!n.tag.empty()) {
      EXPECT_EQ(go->tag(), n.tag);
    }
    if (n.layer >= 0) {
      EXPECT_EQ(go->layer(), n.layer);
    }
  }
}

std::vector<Need> BoardNeeds() {
  std::vector<Need> v = {{"FloorPar", {}},
                         {"BallPar", {}},
                         {"Type", {}},
                         {"WallLeft", {"EdgeCollider"}, "", kPinball},
                         {"WallRight", {"EdgeCollider"}, "WallRight", kPinball},
                         {"Type/DeleWall", {"BoxCollider"}, "DeleWall", kPinball},
                         {"Type/TransmitArea", {"SplinePath"}},
                         {"Type/TransmitArea/BallPar", {}}};
  for (int i = 1; i <= 3; ++i) {
    const std::string e = "Exit/Exit_" + std::to_string(i);
    v.push_back({e, {"MeshRenderer"}, "", kPinball});
    v.push_back({e + "/CreactBallPoint", {}});
    v.push_back({e + "/unlock", {"Canvas", "VelaGraphicRaycaster"}, "", kPinballUi});
    v.push_back({e + "/unlock/Yes", {}});
    v.push_back({e + "/unlock/No", {"Button"}});
    v.push_back({e + "/unlock/Expand_coin", {"Text"}});
  }
  for (int k = 1; k <= 6; ++k) {
    const std::string s = "Type/EventSquare_" + std::to_string(k);
    v.push_back({s, {"Animator"}});
    v.push_back({s + "/Pillar/pillar", {"MeshRenderer", "EdgeCollider"}});
    v.push_back({s + "/Pillar/pillar/Trigger",
                 {"BoxCollider", "EventSquareBehaviou"},
                 "EventSquare",
                 kPinball});
    v.push_back({s + "/hat/hat",
                 {"BoxCollider", "EventSquareBehaviou", "MeshRenderer"},
                 "EventSquareHat",
                 kPinball});
    v.push_back({s + "/Canvas", {"Canvas", "VelaGraphicRaycaster"}, "", kPinballUi});
    v.push_back({s + "/Canvas/txtMul", {"Text"}});
    v.push_back({s + "/Canvas/txtMul/Icon", {"Image"}});
    v.push_back({s + "/Canvas/Unlock_No", {}});
    v.push_back({s + "/Canvas/Unlock_Ui/unlock/Yes", {}});
    v.push_back({s + "/Canvas/Unlock_Ui/unlock/No/Click", {"Image", "EventTrigger"}});
    v.push_back({s + "/Canvas/Unlock_Ui/unlock/Expand_coin", {"Text"}});
    v.push_back({"Type/TransmitArea/CreactBallPoint/Point_" + std::to_string(k), {}});
  }
  return v;
}

TEST_F(BoardTemplatesTest, EveryChildPathTheBoardViewsLookUpCarriesItsComponents) {
  struct Case {
    TemplateName t;
    std::vector<Need> needs;
  };
  const std::vector<Case> cases = {
      {{"Pinball", "PinBall"}, BoardNeeds()},
      {{"Pinball/Pill", "Floor"},
       {{"", {}, "", kPinball},
        {"Pill", {}},
        {"Shelf/Frame", {"MeshRenderer"}},
        {"Shelf/Plank", {"SpriteRenderer"}},
        {"Strip", {"MeshRenderer"}},
        {"Expand", {"Canvas", "VelaGraphicRaycaster"}, "", kPinballUi},
        {"Expand/MoneyUnlock/Expand_coin", {"Text"}},
        {"Expand/MoneyUnlock/Yes", {"Button"}},
        {"Expand/MoneyUnlock/No", {}},
        {"Expand/AdUnlock/Bg", {"Button"}}}},
      {{"Pinball/Pill", "Pill"},
       {{"", {}, "", kPinball},
        {"PillPar", {}},
        {"Space", {"MeshRenderer"}},
        {"Unlock_Disable", {"MeshRenderer"}},
        {"Unlock_Buy", {"Canvas", "VelaGraphicRaycaster"}, "", kPinballUi},
        {"Unlock_Buy/Yes", {}},
        {"Unlock_Buy/No", {}},
        {"Unlock_Buy/Expand_coin", {"Text"}},
        {"Unlock_Buy/Click", {"Image", "EventTrigger"}}}},
      {{"Pinball/Pill", "Pillar"},
       {{"",
         {"CapsuleCollider", "BehaviouCollideTrigger", "PillBehaviour", "Animator", "MeshRenderer"},
         "Pillar",
         kPinball},
        {"Pillar", {"RichText"}},
        {"Synthesis", {"ParticleSystem"}},
        {"LootRay", {"ParticleSystem"}}}},
      {{"SceneFx", "Increase"}, {{"number", {"RichText"}}}},
  };
  for (const Case& c : cases) {
    GameObject* go = Get(c.t.path, c.t.name);
    ASSERT_NE(go, nullptr) << c.t.name;
    ExpectNeeds(go, c.needs);
  }
  for (int i = 1; i <= 20; ++i) {
    GameObject* go = Get("Pinball/Ball", "Pinball_" + std::to_string(i));
    ASSERT_NE(go, nullptr);
    ExpectNeeds(
        go,
        {{"", {"Rigidbody", "CircleCollider", "TriggerProxy", "MeshRenderer"}, "Ball", kPinball},
         {"smear", {"TrailRenderer"}}});
  }
  for (const char* k : {"Sword", "Heart", "Bomb", "Resurrection"}) {
    GameObject* go = Get("Pinball/Ball", std::string("Pinball_") + k);
    ASSERT_NE(go, nullptr);
    ExpectNeeds(go, {{"", {"SplineFollower", "MeshRenderer"}, "", kPinball}});
    // an attack ball climbs outside the board: nothing of it may collide
    std::vector<engine::Collider*> colliders;
    go->GetComponentsInChildren<engine::Collider>(colliders, true);
    EXPECT_TRUE(colliders.empty()) << k;
  }
}

// ---------------------------------------------------------------------------------------------
// Geometry
// ---------------------------------------------------------------------------------------------
TEST_F(BoardTemplatesTest, LaunchersShootDownwardsInTheBoardPlane) {
  GameObject* board = Get("Pinball", "PinBall");
  ASSERT_NE(board, nullptr);
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    GameObject* p = Child(board, "Exit/Exit_" + std::to_string(i) + "/CreactBallPoint");
    ASSERT_NE(p, nullptr);
    const Vector3 f = p->transform().forward();
    EXPECT_NEAR(f.z, 0.0f, 1e-4f);
    EXPECT_NEAR(f.Magnitude(), 1.0f, 1e-4f);
    EXPECT_LT(f.y, -0.9f);  // mostly down, a little sideways
    // the launch point lies inside the walls, under the cover, above the first floor
    const Vector3 at = p->transform().position();
    EXPECT_LT(std::fabs(at.x), 2.3f);
    EXPECT_GT(at.y, 0.5f);
    EXPECT_LT(at.y, 2.4f);
    // sideways towards the middle (or straight for the middle one)
    EXPECT_LE(f.x * at.x, 1e-4f);
  }
}

TEST_F(BoardTemplatesTest, StartPointsSitWhereTheExitPathPassesAtTheirDistances) {
  GameObject* board = Get("Pinball", "PinBall");
  ASSERT_NE(board, nullptr);
  GameObject* area = Child(board, "Type/TransmitArea");
  ASSERT_NE(area, nullptr);
  auto* path = area->GetComponent<engine::SplinePath>();
  ASSERT_NE(path, nullptr);
  ASSERT_EQ(path->interpolation(), engine::SplineInterpolation::Linear);
  const float distance[] = {2.25f, 3.0f, 1.5f, 3.75f, 0.75f, 4.5f};
  for (int k = 1; k <= 6; ++k) {
    SCOPED_TRACE(k);
    GameObject* point = Child(area, "CreactBallPoint/Point_" + std::to_string(k));
    ASSERT_NE(point, nullptr);
    const Vector3 p = path->WorldPointAtDistance(distance[k - 1]);
    const Vector3 start = point->transform().position();
    EXPECT_NEAR(p.x, start.x, 1e-3f);
    EXPECT_LT(p.y, start.y);  // the drop goes down onto the path
    // the square the point belongs to stands right above it
    GameObject* square = Child(board, "Type/EventSquare_" + std::to_string(k));
    ASSERT_NE(square, nullptr);
    EXPECT_NEAR(square->transform().position().x, start.x, 1e-4f);
    EXPECT_GT(square->transform().position().y, start.y);
  }
  // Arrival (distance = length - L(n), with "Type" at L(n)) is at the same world height for every
  // number of open floors and either screen shape: just above the board's top.
  engine::Transform& type = Child(board, "Type")->transform();
  for (bool wide : {false, true})
    for (int n = 1; n <= 8; ++n) {
      SCOPED_TRACE(::testing::Message() << "wide " << wide << " floors " << n);
      const float l = PipelineHeight(n, wide);
      type.SetLocalPosition({0, l, 0});
      // (eight floors on a narrow screen put the row slightly above 0: the ball then arrives at
      // the path's end, a little lower)
      const Vector3 end = path->WorldPointAtDistance(std::min(path->Length() - l, path->Length()));
      const Vector3 arrival = board->transform().TransformPoint({2.95f, 3.5f, 0});
      EXPECT_NEAR(end.y, arrival.y, 0.2f);
      EXPECT_GT(end.x, board->transform().TransformPoint({2.6f, 0, 0}).x);  // outside the wall
      EXPECT_GT(path->Length() - l, 4.5f);  // every start lies before the arrival
    }
}

TEST_F(BoardTemplatesTest, SquaresAnimateOnTheirTwoTriggersAndGoBackToRest) {
  GameObject* board = Get("Pinball", "PinBall");
  ASSERT_NE(board, nullptr);
  for (int k = 1; k <= 6; ++k) {
    auto* anim =
        Child(board, "Type/EventSquare_" + std::to_string(k))->GetComponent<engine::Animator>();
    ASSERT_NE(anim, nullptr);
    const std::string_view rest = anim->currentStateName();
    for (const char* trigger : {"Event", "hat"}) {
      SCOPED_TRACE(trigger);
      anim->SetTrigger(trigger);
      anim->Step(0.02f);
      EXPECT_NE(anim->currentStateName(), rest);
      anim->Step(1.0f);
      anim->Step(0.02f);
      EXPECT_EQ(anim->currentStateName(), rest);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Physics
// ---------------------------------------------------------------------------------------------
// A ball of each end of the style range, dropped onto a staggered block of pegs (slots of a
// 5-slot floor over a 4-slot floor, 1 unit apart), bounces off and falls through within a few
// seconds: it never comes to rest on a peg.
TEST_F(BoardTemplatesTest, ABallBouncesDownARowOfPillarsWithoutSticking) {
  struct Drop {
    const char* style;
    float x;  // offset from the top of the middle peg
    Vector3 launch;
  };
  const Drop drops[] = {{"Pinball_1", 0.03f, {}},
                        {"Pinball_20", -0.05f, {}},
                        {"Pinball_10", 0.002f, {}},  // almost dead centre: the balance is unstable
                        {"Pinball_5", 0.4f, {0, -250, 0}}};
  for (const Drop& d : drops) {
    SCOPED_TRACE(d.style);
    GameObject* board = Get("Pinball", "PinBall");
    ASSERT_NE(board, nullptr);
    // in the board's own units (walls at +-2.6), like the pegs placed below
    board->transform().SetLocalPosition({0, 0, 0});
    board->transform().SetLocalScale({1, 1, 1});
    Child(board, "Type")->transform().SetLocalPosition({0, -30, 0});  // the square row far away
    std::vector<GameObject*> pegs;
    const float odd[] = {-2, -1, 0, 1, 2}, even[] = {-1.5f, -0.5f, 0.5f, 1.5f};
    for (int row = 0; row < 4; ++row) {
      const bool isOdd = row % 2 == 0;
      for (int i = 0; i < (isOdd ? 5 : 4); ++i) {
        GameObject* peg = Get("Pinball/Pill", "Pillar");
        peg->transform().SetPosition({isOdd ? odd[i] : even[i], -static_cast<float>(row), 0});
        pegs.push_back(peg);
      }
    }
    GameObject* ball = Get("Pinball/Ball", d.style);
    ASSERT_NE(ball, nullptr);
    ball->transform().SetPosition({d.x, 1.0f, 0});
    auto* rb = ball->GetComponent<engine::Rigidbody>();
    ASSERT_NE(rb, nullptr);
    if (d.launch.y != 0) rb->AddForce(d.launch);  // Force mode: 5 units/s downwards
    bool bounced = false;
    int steps = 0;
    for (; steps < 200 && ball->transform().position().y > -4.5f; ++steps) {
      engine::Physics::Step(0.02f);
      bounced = bounced || rb->velocity().y > 0.2f;
    }
    EXPECT_TRUE(bounced) << "the ball should hop off the pegs";
    EXPECT_LT(steps, 200) << "stuck at " << ::testing::PrintToString(ball->transform().position());
    EXPECT_LT(std::fabs(ball->transform().position().x), 2.6f);
    ObjectPool::Instance().Recycle(ball, true);
    for (GameObject* p : pegs) ObjectPool::Instance().Recycle(p, true);
    ObjectPool::Instance().Recycle(board, true);
  }
}

// A ball launched from each launcher with the weakest and the strongest push ends on a square or
// a hat: it never rests on the walls, funnels or pegs, nor leaves the board.
TEST_F(BoardTemplatesTest, LaunchedBallsReachTheSquareRow) {
  GameObject* board = Get("Pinball", "PinBall");
  ASSERT_NE(board, nullptr);
  engine::Transform* floorPar =
      Child(board, "FloorPar") ? &Child(board, "FloorPar")->transform() : nullptr;
  ASSERT_NE(floorPar, nullptr);
  // two open floors full of level-1 pegs, the pipeline where two open floors put it
  for (int f = 1; f <= 2; ++f) {
    GameObject* floor = Get("Pinball/Pill", "Floor", floorPar);
    floor->transform().SetLocalPosition({0, -static_cast<float>(f - 1), 0});
    const std::vector<float> xs = f % 2 == 1 ? std::vector<float>{-2, -1, 0, 1, 2}
                                             : std::vector<float>{-1.5f, -0.5f, 0.5f, 1.5f};
    for (float x : xs) {
      GameObject* slot = Get("Pinball/Pill", "Pill", &Child(floor, "Pill")->transform());
      slot->transform().SetLocalPosition({x, 0, 0});
      Get("Pinball/Pill", "Pillar", &Child(slot, "PillPar")->transform());
    }
  }
  Child(board, "Type")->transform().SetLocalPosition({0, PipelineHeight(2, false), 0});
  const float rowY = Child(board, "Type/EventSquare_1")->transform().position().y;
  for (int i = 1; i <= 3; ++i)
    for (float force : {200.0f, 299.0f}) {
      SCOPED_TRACE(::testing::Message() << "launcher " << i << " force " << force);
      engine::Transform& point =
          Child(board, "Exit/Exit_" + std::to_string(i) + "/CreactBallPoint")->transform();
      GameObject* ball = Get("Pinball/Ball", "Pinball_3", &Child(board, "BallPar")->transform());
      ball->transform().SetPosition(point.position());
      auto* rb = ball->GetComponent<engine::Rigidbody>();
      rb->AddForce(point.forward() * force);
      int steps = 0;
      for (; steps < 300 && ball->transform().position().y > rowY + 0.6f; ++steps)
        engine::Physics::Step(0.02f);
      EXPECT_LT(steps, 300) << "stuck at "
                            << ::testing::PrintToString(ball->transform().position());
      EXPECT_LT(std::fabs(ball->transform().position().x), 2.6f);
      ObjectPool::Instance().Recycle(ball, true);
    }
}

// ---------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------
// The board through the board camera at start-up (0, 4.75, -22), fov 30 on 750 x 1334, with two
// floors of pegs placed by hand, then scrolled down to the square row. The PNGs go to a temporary
// folder (kept when BOARD_PNG_DIR names one, to look at them).
TEST_F(BoardTemplatesTest, TheBoardDrawsItsPegsWhereTheCameraProjectsThem) {
  engine::Screen::SetSize(750, 1334);
  GameObject* camGo = GameObject::Create("PinballCamera");
  camGo->transform().SetPosition({0, 4.75f, -22});
  auto* cam = camGo->AddComponent<engine::Camera>();
  cam->SetFieldOfView(30);
  cam->SetClearFlags(engine::CameraClearFlags::SolidColor);
  cam->SetBackgroundColor({0.09f, 0.11f, 0.16f, 1});
  cam->SetCullingMask((1 << kPinball) | (1 << kPinballUi));

  GameObject* board = Get("Pinball", "PinBall");
  ASSERT_NE(board, nullptr);
  engine::Transform& floorPar = Child(board, "FloorPar")->transform();
  std::vector<GameObject*> pillars;
  for (int f = 1; f <= 3; ++f) {
    GameObject* floor = Get("Pinball/Pill", "Floor", &floorPar);
    floor->transform().SetLocalPosition({0, -static_cast<float>(f - 1), 0});
    if (f == 3) {  // the next floor to buy: its panel, no slots
      Child(floor, "Expand")->SetActive(true);
      Child(floor, "Expand/MoneyUnlock/Expand_coin")->GetComponent<engine::Text>()->SetText("400");
      continue;
    }
    const std::vector<float> xs =
        f == 1 ? std::vector<float>{-2, -1, 0, 1, 2} : std::vector<float>{-1.5f, -0.5f, 0.5f, 1.5f};
    int level = f;
    for (float x : xs) {
      GameObject* slot = Get("Pinball/Pill", "Pill", &Child(floor, "Pill")->transform());
      slot->transform().SetLocalPosition({x, 0, 0});
      if (x == 1.5f) {  // a closed slot that can be bought: base hidden, price tag shown
        Child(slot, "Space")->SetActive(false);
        Child(slot, "Unlock_Buy")->SetActive(true);
        Child(slot, "Unlock_Buy/Expand_coin")->GetComponent<engine::Text>()->SetText("120");
        continue;
      }
      Child(slot, "Unlock_Disable")->SetActive(false);
      GameObject* p = Get("Pinball/Pill", "Pillar", &Child(slot, "PillPar")->transform());
      p->transform().SetLocalPosition({});
      Child(p, "Pillar")->GetComponent<engine::RichText>()->SetText(std::to_string(level++));
      pillars.push_back(p);
    }
  }
  // launcher 3 locked with its price tag; squares 1 and 2 open, the others capped
  Child(board, "Exit/Exit_3")
      ->GetComponent<engine::MeshRenderer>()
      ->SetSharedMaterial(engine::Materials::Load("Atlas/Materials/Disabled"));
  Child(board, "Exit/Exit_3/unlock")->SetActive(true);
  Child(board, "Exit/Exit_3/unlock/Expand_coin")->GetComponent<engine::Text>()->SetText("10K");
  Child(board, "Type")->transform().SetLocalPosition({0, PipelineHeight(2, false), 0});
  for (int k = 1; k <= 6; ++k) {
    const std::string s = "Type/EventSquare_" + std::to_string(k);
    const bool open = k <= 2;
    Child(board, s + "/hat/hat")->SetActive(!open);
    Child(board, s + "/Canvas/txtMul")->SetActive(open);
    Child(board, s + "/Canvas/Unlock_No")->SetActive(!open && k != 3);
    Child(board, s + "/Canvas/Unlock_Ui")->SetActive(k == 3);
    if (open)
      Child(board, s + "/Canvas/txtMul")
          ->GetComponent<engine::Text>()
          ->SetText(k == 1 ? "×1" : "×2.5");
    if (!open)
      Child(board, s + "/Pillar/pillar")
          ->GetComponent<engine::MeshRenderer>()
          ->SetSharedMaterial(engine::Materials::Load("Atlas/Materials/Disabled"));
  }
  Child(board, "Type/EventSquare_3/Canvas/Unlock_Ui/unlock/Expand_coin")
      ->GetComponent<engine::Text>()
      ->SetText("250");
  // an attack ball on its way up
  GameObject* attack =
      Get("Pinball/Ball", "Pinball_Bomb", &Child(board, "Type/TransmitArea/BallPar")->transform());
  auto* follower = attack->GetComponent<engine::SplineFollower>();
  follower->SetPath(Child(board, "Type/TransmitArea")->GetComponent<engine::SplinePath>());
  follower->SetDistance(8.0f);

  engine::SdlDrawAssets assets;
  engine::FrameRenderer renderer(&assets);
  engine::PixelBuffer buffer;
  const char* keep = std::getenv("BOARD_PNG_DIR");
  const std::filesystem::path dir = keep ? std::filesystem::path(keep)
                                         : std::filesystem::temp_directory_path() /
                                               ("pegstorm_board_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);

  renderer.Render(buffer);
  EXPECT_TRUE(engine::WritePng(buffer, (dir / "board_top.png").string()));
  // each peg shows at its projected centre ring (the number sits in the middle): in the peg's own
  // colour, lit by its gradient from its near colour to its rim colour, not the background
  const engine::Color bg = cam->backgroundColor();
  auto near = [](std::uint32_t px, engine::Color a, engine::Color b) {
    // within the box the two colours span, with a margin for the blend and the dithering
    const int ch[3] = {static_cast<int>(px & 0xff), static_cast<int>((px >> 8) & 0xff),
                       static_cast<int>((px >> 16) & 0xff)};
    const float ca[3] = {a.r, a.g, a.b}, cb[3] = {b.r, b.g, b.b};
    for (int k = 0; k < 3; ++k) {
      const float lo = std::min(ca[k], cb[k]) * 255 - 14, hi = std::max(ca[k], cb[k]) * 255 + 14;
      if (ch[k] < lo || ch[k] > hi) return false;
    }
    return true;
  };
  for (GameObject* p : pillars) {
    const Vector3 s = cam->WorldToScreenPoint(p->transform().position() + Vector3{0.1f, 0, 0});
    const auto* peg = p->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(peg, nullptr);
    const std::uint32_t px = buffer.At(static_cast<int>(s.x), static_cast<int>(s.y));
    EXPECT_TRUE(near(px, peg->color, peg->style.gradientColor))
        << "pillar at " << ::testing::PrintToString(p->transform().position());
    EXPECT_FALSE(near(px, bg, bg));
  }
  // and the background between two pegs
  const Vector3 gap = cam->WorldToScreenPoint({0.5f, 0, 0});
  EXPECT_TRUE(near(buffer.At(static_cast<int>(gap.x), static_cast<int>(gap.y)), bg, bg));

  // scrolled down to the square row
  camGo->transform().SetPosition({0, 1.0f, -22});
  renderer.Render(buffer);
  EXPECT_TRUE(engine::WritePng(buffer, (dir / "board_squares.png").string()));
  if (!keep) std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace pegstorm::testing
