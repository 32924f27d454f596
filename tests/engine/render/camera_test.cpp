/*
 * Checks how a camera turns world points into screen pixels and back, which live cameras are
 * listed and in what order, and how camera fields load from JSON. The fixture fixes the screen at
 * 540 x 960, and the expected pixels are worked out by hand from that size, the field of view or
 * orthographic size, and the viewport. Screen y counts up from the bottom, and z carries the depth
 * in front of the camera. Scene and Screen are static state, so the fixture puts them back after a
 * test; the camera order checks depend on starting with no cameras left over.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/debug.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override { Screen::SetSize(540, 960); }
  void TearDown() override {
    Scene::Clear();
    Screen::Reset();
  }
  // The game object owns the camera, so the returned pointer is good only until that object is
  // destroyed or the scene is cleared.
  Camera* Make(std::string_view name, Vector3 pos, Vector3 euler = {}) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetPosition(pos);
    go->transform().SetEulerAngles(euler);
    return go->AddComponent<Camera>();
  }
};

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Known projections: the view axis lands on the viewport centre and the top edge of the frustum on
// the top pixel row, for both projections and a viewport that covers the right half only.
TEST_F(CameraTest, KnownPointsLandOnTheExpectedPixels) {
  Camera* cam = Make("Board", {0, 4.75f, -22});
  cam->SetFieldOfView(30);
  // Half the visible height at distance 22: the field of view is the full vertical angle, so half
  // of 30 degrees goes into the tangent, giving about 5.9.
  const float top = std::tan(15 * math::kDeg2Rad) * 22;
  ExpectNear(cam->WorldToScreenPoint({0, 4.75f, 0}), {270, 480, 22});
  ExpectNear(cam->WorldToScreenPoint({0, 4.75f + top, 0}), {270, 960, 22});
  // The horizontal half extent is the vertical one times the aspect 540 / 960, so this point lies
  // on the right edge.
  ExpectNear(cam->WorldToScreenPoint({top * 540.0f / 960.0f, 4.75f, 0}), {540, 480, 22});

  cam->SetOrthographic(true);
  cam->SetOrthographicSize(5);
  // Orthographic size is half the visible height, so the half width is 5 * 0.5625 = 2.8125. Depth
  // is still measured from the camera: 3 + 22 = 25.
  ExpectNear(cam->WorldToScreenPoint({5 * 0.5625f, 4.75f + 5, 3}), {540, 960, 25});
  ExpectNear(cam->WorldToScreenPoint({-5 * 0.5625f, 4.75f - 5, 3}), {0, 0, 25});

  cam->SetRect({0.5f, 0, 0.5f, 1});  // right half: aspect 270 / 960
  // The right half spans pixels 270 to 540, so its centre is 405. The narrower aspect also shrinks
  // the half width to 5 * 270 / 960, about 1.41.
  ExpectNear(cam->WorldToScreenPoint({0, 4.75f, 0}), {405, 480, 22});
  ExpectNear(cam->WorldToScreenPoint({5 * 270.0f / 960.0f, 4.75f, 0}), {540, 480, 22});
}

struct RoundTripCase {
  const char* name;
  bool ortho;
  Rect viewport;
  Vector3 euler;
};

// Screen -> world -> screen and world -> screen -> world give back the start, for rotated cameras,
// both projections and partial viewports.
TEST_F(CameraTest, ConversionsRoundTrip) {
  const RoundTripCase cases[] = {
      {"perspective", false, {0, 0, 1, 1}, {}},
      {"perspective turned", false, {0, 0, 1, 1}, {20, 90, 0}},
      {"perspective lower viewport", false, {0.1f, 0, 0.8f, 0.5f}, {0, 0, 30}},
      {"orthographic", true, {0, 0, 1, 1}, {}},
      {"orthographic turned", true, {0.25f, 0.25f, 0.5f, 0.5f}, {-10, 45, 5}},
  };
  // Some of these pixels lie outside the partial viewports, such as (12.5, 900) where the viewport
  // ends at y 480, so the conversions must extrapolate and not clamp.
  const Vector3 screens[] = {{0, 0, 1}, {270, 480, 22}, {12.5f, 900, 7}, {539, 3, 100}};
  // For the camera turned 90 degrees, (-7, 9, 2) lies behind it, and the round trip must hold
  // there too.
  const Vector3 worlds[] = {{0, 0, 10}, {3, -2, 40}, {-7, 9, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Camera* cam = Make(c.name, {1, 2, -20}, c.euler);
    cam->SetOrthographic(c.ortho);
    cam->SetRect(c.viewport);
    for (Vector3 s : screens) ExpectNear(cam->WorldToScreenPoint(cam->ScreenToWorldPoint(s)), s);
    for (Vector3 w : worlds) {
      Vector3 s = cam->WorldToScreenPoint(w);
      ExpectNear(cam->ScreenToWorldPoint(s), w);
      // the ray through that pixel passes through the point
      Ray r = cam->ScreenPointToRay({s.x, s.y});
      EXPECT_NEAR(r.direction.Magnitude(), 1, 1e-5f);
      Vector3 along = w - r.origin;
      // With a unit direction the dot product is the distance along the ray to the point nearest
      // w. If that point equals w, the ray passes through it.
      float t = Vector3::Dot(along, r.direction);
      ExpectNear(r.GetPoint(t), w, 2e-3f);
    }
  }
}

TEST_F(CameraTest, OrthographicRaysAreParallelAndStartOnTheNearPlane) {
  Camera* cam = Make("Ortho", {0, 0, -10}, {0, 90, 0});
  cam->SetOrthographic(true);
  // Opposite corners of the screen differ in ray origin but must share the direction, which a yaw
  // of 90 degrees turns to +x.
  Ray a = cam->ScreenPointToRay({0, 0});
  Ray b = cam->ScreenPointToRay({540, 960});
  ExpectNear(a.direction, {1, 0, 0});
  ExpectNear(b.direction, {1, 0, 0});
  EXPECT_NEAR(cam->WorldToScreenPoint(a.origin).z, cam->nearClipPlane(), 1e-4f);
}

// Points behind the camera stay finite (no infinities leaking into layout or hit tests).
TEST_F(CameraTest, APointOnTheCameraPlaneGivesAFiniteScreenPoint) {
  Camera* cam = Make("Cam", {0, 0, 0});
  // The point has depth 0 for a camera at the origin, so a plain perspective divide would divide
  // by zero.
  Vector3 s = cam->WorldToScreenPoint({1, 1, 0});
  EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
}

TEST_F(CameraTest, LiveCamerasSortByDepthAndMainIsTheFirstTaggedOne) {
  Camera* ui = Make("UICamera", {});
  ui->SetDepth(5);
  Camera* board = Make("PinballCamera", {});
  board->SetDepth(-1);
  Camera* mainCam = Make("MainCamera", {});
  mainCam->gameObject().SetTag("MainCamera");
  // Sorted by rising depth, not by creation: -1, then the untouched default of the main camera,
  // then 5.
  ASSERT_EQ(Camera::AllCameras(), (std::vector<Camera*>{board, mainCam, ui}));
  EXPECT_EQ(Camera::main(), mainCam);

  mainCam->SetEnabled(false);
  // The other live cameras lack the tag and do not stand in for the main one.
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{board, ui}));
  mainCam->SetEnabled(true);
  board->gameObject().SetActive(false);
  board->SetDepth(10);  // a sleeping camera keeps its depth for when it comes back
  EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{mainCam, ui}));
  board->gameObject().SetActive(true);
  EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{mainCam, ui, board}));

  // The destroyed camera must leave the list at once, without waiting for a frame. From here on ui
  // dangles.
  GameObject::DestroyImmediate(&ui->gameObject());
  EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{mainCam, board}));
}

TEST_F(CameraTest, TemplateFieldsLoadByName) {
  RegisterCameraComponents();
  RegisterCameraComponents();  // a second call is harmless
  auto prefab = Prefab::Parse(R"({"name": "Cam", "tag": "MainCamera", "components": [
      {"type": "Camera", "fields": {"orthographic": true, "orthographicSize": 3,
       "fieldOfView": 37, "nearClipPlane": 1, "farClipPlane": 50, "rect": [0, 0.5, 1, 0.5],
       "depth": 2, "cullingMask": 5, "clearFlags": "solidcolor",
       "backgroundColor": [1, 0, 0, 1]}}]})",
                              "test");
  ASSERT_TRUE(prefab);
  GameObject* go = Instantiate(*prefab);
  Camera* cam = go->GetComponent<Camera>();
  ASSERT_TRUE(cam);
  EXPECT_TRUE(cam->orthographic());
  EXPECT_FLOAT_EQ(cam->orthographicSize(), 3);
  EXPECT_FLOAT_EQ(cam->fieldOfView(), 37);
  EXPECT_FLOAT_EQ(cam->farClipPlane(), 50);
  EXPECT_EQ(cam->rect(), (Rect{0, 0.5f, 1, 0.5f}));
  EXPECT_FLOAT_EQ(cam->depth(), 2);
  // Each bit of the mask stands for a layer: 5 is binary 101, so layers 0 and 2 are drawn and
  // layer 1 is not.
  EXPECT_TRUE(cam->DrawsLayer(0));
  EXPECT_FALSE(cam->DrawsLayer(1));
  EXPECT_TRUE(cam->DrawsLayer(2));
  EXPECT_EQ(cam->clearFlags(), CameraClearFlags::SolidColor);
  EXPECT_EQ(cam->backgroundColor(), Color::red());
  EXPECT_EQ(Camera::main(), cam);
  // The viewport starts halfway up, at 0.5 * 960 = 480 pixels.
  EXPECT_FLOAT_EQ(cam->pixelRect().y, 480);
}

TEST_F(CameraTest, BadTemplateFieldsKeepDefaultsAndWarn) {
  LogCapture cap;
  GameObject* go = GameObject::Create("Cam");
  Camera* cam = go->AddComponent<Camera>();
  // The rect has two numbers where four are needed, the flag name is unknown and the angle is
  // text. None of them may overwrite the default or throw.
  cam->LoadFields(
      nlohmann::json::parse(R"({"rect": [1, 2], "clearFlags": "Sky", "fieldOfView": "x"})"));
  EXPECT_EQ(cam->rect(), (Rect{0, 0, 1, 1}));
  EXPECT_EQ(cam->clearFlags(), CameraClearFlags::Skybox);
  EXPECT_FLOAT_EQ(cam->fieldOfView(), 60);
  EXPECT_GE(cap.CountOf(LogLevel::Warning), 2u);
}

}  // namespace
}  // namespace engine
