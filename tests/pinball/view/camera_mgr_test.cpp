// The board camera manager: screen classes, the scroll limit per unlocked floors, drag and edge
// scrolling with the smoothing, the control gate, and the scene's two cameras.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/physics/physics_raycaster.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "engine/ui/event_system.h"
#include "framework/component_types.h"
#include "pinball/view/camera_mgr.h"
#include "tests/pinball/model/model_fixture.h"
#include "tests/support/alloc_counter.h"
#include "ui/window_mgr.h"

namespace pegstorm::testing {
namespace {

using engine::Vector3;

constexpr float kDt = 0.02f;

class CameraMgrTest : public ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    engine::EventSystem::Reset();
  }
  void TearDown() override {
    engine::EventSystem::Reset();
    engine::Screen::Reset();
    ModelFixture::TearDown();
  }

  // The two scene cameras as plain objects, away from where Init puts them.
  void MakeCameras() {
    for (const char* name : {"MainCamera", "PinballCamera"}) {
      engine::GameObject* go = engine::GameObject::Create(name);
      go->AddComponent<engine::Camera>()->SetFieldOfView(60);
      go->transform().SetPosition({5, 5, -10});
    }
  }
  // A started game on a w x h screen: board model, cameras, then CameraMgr.Init.
  void Start(int w, int h) {
    engine::Screen::SetSize(w, h);
    MakeCameras();
    UseShippedTables();
    Build();
    Cam().Init();
  }
  // As many floors unlocked as the scroll limit reads (the shipped board starts with two).
  void SetFloors(int n) {
    Board().unlockFloorCount = n;
    Cam().SetCameraHighest();
  }

  // One frame: the pointer sample (if any), the input step, then the camera's frame.
  void Frame(float pointerY, bool down) {
    engine::EventSystem::InjectPointer({540, pointerY}, down);
    engine::Time::BeginFrame(kDt);
    engine::EventSystem::Step();
    Cam().Updata();
  }
  void Hold(float pointerY, int frames) {
    for (int i = 0; i < frames; ++i) Frame(pointerY, true);
  }
  void Release(int frames = 1) {
    for (int i = 0; i < frames; ++i) Frame(10, false);
  }

  CameraMgr& Cam() { return CameraMgr::Instance(); }
  engine::Camera& Board3D() { return *Cam().PinballCamera; }
  Vector3 BoardPos() { return Board3D().transform().position(); }
  float BoardY() { return BoardPos().y; }
};

// ---------------------------------------------------------------- start-up

struct ScreenCase {
  int w, h;
  float fov, y;
  const char* why;
};

TEST_F(CameraMgrTest, ScreenClassSetsBothCamerasFieldOfViewAndStartPosition) {
  const std::vector<ScreenCase> cases = {
      {1080, 1920, 30, 4.75f, "9:16 is normal"},
      {1080, 2340, 37, 3.5f, "ratio about 0.46 is tall"},
      {1536, 2048, 26, 4.75f, "ratio 0.75 is wide"},
      {750, 1334, 30, 4.75f, "the reference layout is normal"},
      {500, 1000, 37, 3.5f, "exactly 0.5 is tall"},
      {501, 1000, 30, 4.75f, "just above 0.5 is normal"},
      // 0.7f is 0.69999999 as a double, under 0.7: the double test keeps it normal, and the
      // float just above it (0.70000005) is above 0.7 either way, so no ratio tells the two
      // precisions apart
      {700, 1000, 30, 4.75f, "exactly 0.7 is normal"},
      {7, 10, 30, 4.75f, "7 : 10 is normal"},
      {7001, 10000, 26, 4.75f, "just above 0.7 is wide"},
  };
  UseShippedTables();
  Build();
  MakeCameras();
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(c.why);
    engine::Screen::SetSize(c.w, c.h);
    for (const char* name : {"MainCamera", "PinballCamera"}) {
      engine::Transform& t = engine::Scene::Find(name)->transform();
      t.SetPosition({5, 5, -10});
      t.gameObject().GetComponent<engine::Camera>()->SetFieldOfView(60);
    }
    Cam().Init();
    EXPECT_EQ(Cam().ratio, static_cast<float>(c.w) / static_cast<float>(c.h));
    EXPECT_EQ(Cam().defaultPos, (Vector3{0, c.y, -22}));
    EXPECT_EQ(Cam().targetPos, Cam().defaultPos);
    for (engine::Camera* cam : {Cam().MainCamera, Cam().PinballCamera}) {
      ASSERT_NE(cam, nullptr);
      EXPECT_FLOAT_EQ(cam->fieldOfView(), c.fov);
      EXPECT_EQ(cam->transform().position(), (Vector3{0, c.y, -22}));
    }
    EXPECT_FLOAT_EQ(Cam().getMoveTop, static_cast<float>(c.h) * 0.6f);
    EXPECT_FLOAT_EQ(Cam().getMoveBottom, static_cast<float>(c.h) * 0.15f);
    EXPECT_EQ(Cam().highest, c.y) << "two floors: no scrolling";
    Cam().ClearMsg();
  }
  EXPECT_EQ(Cam().MainCamera, engine::Scene::Find("MainCamera")->GetComponent<engine::Camera>());
}

struct LimitCase {
  int w, h, floors;
  float highest;
};

TEST_F(CameraMgrTest, ScrollLimitFollowsTheUnlockedFloorsAndTheScreenClass) {
  const std::vector<LimitCase> cases = {
      // wide: 4.75 - 0.7 n - 1 from three floors on
      {1536, 2048, 1, 4.75f},
      {1536, 2048, 2, 4.75f},
      {1536, 2048, 3, 1.65f},
      {1536, 2048, 8, -1.85f},
      // normal: 4.75 - 0.5 n - 1
      {1080, 1920, 1, 4.75f},
      {1080, 1920, 2, 4.75f},
      {1080, 1920, 3, 2.25f},
      {1080, 1920, 8, -0.25f},
      // tall: 3.5 - 0.5 n - 1
      {1080, 2340, 1, 3.5f},
      {1080, 2340, 2, 3.5f},
      {1080, 2340, 3, 1.0f},
      {1080, 2340, 8, -1.5f},
  };
  UseShippedTables();
  Build();
  MakeCameras();
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " floors " << c.floors);
    engine::Screen::SetSize(c.w, c.h);
    Cam().Init();
    SetFloors(c.floors);
    EXPECT_NEAR(Cam().highest, c.highest, 1e-5f);
    Cam().ClearMsg();
  }
}

TEST_F(CameraMgrTest, MissingCameraObjectsAreLoggedAndTheCameraStaysStill) {
  engine::Screen::SetSize(1080, 1920);
  UseShippedTables();
  Build();
  Cam().Init();
  EXPECT_EQ(Cam().MainCamera, nullptr);
  EXPECT_EQ(Cam().PinballCamera, nullptr);
  EXPECT_EQ(log.CountOf(engine::LogLevel::Error), 2u);
  EXPECT_FALSE(Cam().CanCtrl());
  EXPECT_EQ(Cam().defaultPos, (Vector3{0, 4.75f, -22}));  // the screen class still holds
  Frame(500, true);
  Hold(900, 3);  // no camera: nothing to move, nothing to crash
  EXPECT_EQ(Cam().targetPos, Cam().defaultPos);
}

// ---------------------------------------------------------------- scrolling

TEST_F(CameraMgrTest, DragScrollsAgainstTheFingerTwentyUnitsPerScreenWithinTheLimits) {
  Start(1080, 1920);
  SetFloors(8);  // limits [-0.25, 4.75]
  struct Step {
    float pointerY;
    float target;
  };
  // press at 500; 192 px = a tenth of the screen = 2 units
  const std::vector<Step> drag = {
      {500, 4.75f},       // the press itself moves nothing
      {692, 2.75f},       // finger up: camera down
      {1076, -0.25f},     // 5.75 below the top would be -1.0: clamped to the limit
      {500 - 192, 4.75f}  // finger below the press: 6.75 clamped to the top
  };
  Frame(drag[0].pointerY, true);
  EXPECT_EQ(Cam().downPos, (engine::Vector2{540, 500}));
  EXPECT_EQ(Cam().lastPos, Cam().defaultPos);
  for (const Step& s : drag) {
    SCOPED_TRACE(s.pointerY);
    const float before = BoardY();
    Frame(s.pointerY, true);
    EXPECT_NEAR(Cam().targetPos.y, s.target, 1e-4f);
    EXPECT_EQ(Cam().inputPos, (engine::Vector2{540, s.pointerY}));
    if (s.target != before) {  // smoothed: part of the way in one frame, not all of it
      EXPECT_NE(BoardY(), before);
      EXPECT_NE(BoardY(), s.target);
    }
    Hold(s.pointerY, 90);
    EXPECT_NEAR(BoardY(), s.target, 1e-3f);
    EXPECT_GE(BoardY(), -0.25f - 1e-4f);
    EXPECT_LE(BoardY(), 4.75f + 1e-4f);
    EXPECT_EQ(BoardPos().x, 0);
    EXPECT_EQ(BoardPos().z, -22);
  }
  // the main camera never follows
  EXPECT_EQ(Cam().MainCamera->transform().position(), (Vector3{0, 4.75f, -22}));
}

TEST_F(CameraMgrTest, ANewPressContinuesFromTheTargetWhereTheLastDragLeftIt) {
  Start(1080, 1920);
  SetFloors(8);
  Frame(500, true);
  Hold(692, 30);  // target 2.75
  Release(3);     // the camera keeps gliding after the release
  EXPECT_NEAR(Cam().targetPos.y, 2.75f, 1e-4f);
  Frame(1500, true);  // a new press far from the first: nothing jumps
  EXPECT_EQ(Cam().lastPos.y, Cam().targetPos.y);
  Frame(1596, true);  // 96 px = 1 unit further down
  EXPECT_NEAR(Cam().targetPos.y, 1.75f, 1e-4f);
}

TEST_F(CameraMgrTest, WithTwoFloorsTheBoardCannotScrollAndTheThirdFloorAllowsItAtOnce) {
  Start(1080, 1920);
  ASSERT_EQ(Board().unlockFloorCount, 2);
  Frame(500, true);
  Hold(1460, 20);  // 4.8 screen-tenths up: would be 4.75 - 10
  EXPECT_EQ(Cam().targetPos.y, 4.75f);
  EXPECT_EQ(BoardY(), 4.75f);
  Board().GetFloor(3)->UnlockFloor(true);  // the UnlockFloor message
  ASSERT_EQ(Board().unlockFloorCount, 3);
  EXPECT_FLOAT_EQ(Cam().highest, 2.25f);
  Frame(1460, true);  // the same drag, still held
  EXPECT_FLOAT_EQ(Cam().targetPos.y, 2.25f);
  Hold(1460, 60);
  EXPECT_NEAR(BoardY(), 2.25f, 1e-3f);
}

TEST_F(CameraMgrTest, ADraggedPillarNearAnEdgeScrollsHalfAUnitPerFrame) {
  Start(1080, 1920);  // edges: up at >= 1152 px, down at <= 288 px
  SetFloors(8);
  Cam().pinballCameraMovetype = false;
  // bottom edge, exactly at its height: the target runs half a unit under the camera each frame
  Frame(288, true);
  float lastTarget = Cam().targetPos.y;
  int frames = 0;
  while (Cam().targetPos.y > -0.25f && frames < 200) {
    const float camY = BoardY();
    Frame(288, true);
    EXPECT_FLOAT_EQ(Cam().targetPos.y, std::max(camY - 0.5f, -0.25f)) << "frame " << frames;
    EXPECT_LE(Cam().targetPos.y, lastTarget);
    lastTarget = Cam().targetPos.y;
    ++frames;
  }
  EXPECT_EQ(Cam().targetPos.y, -0.25f);
  EXPECT_LT(frames, 200);
  Hold(288, 60);
  EXPECT_NEAR(BoardY(), -0.25f, 1e-3f);
  // in between the edges the target stays where it is
  Hold(700, 5);
  EXPECT_EQ(Cam().targetPos.y, -0.25f);
  // top edge, exactly at its height, until the start height
  frames = 0;
  while (Cam().targetPos.y < 4.75f && frames < 200) {
    const float camY = BoardY();
    Frame(1152, true);
    EXPECT_FLOAT_EQ(Cam().targetPos.y, std::min(camY + 0.5f, 4.75f)) << "frame " << frames;
    ++frames;
  }
  EXPECT_EQ(Cam().targetPos.y, 4.75f);
  Hold(1152, 60);
  EXPECT_NEAR(BoardY(), 4.75f, 1e-3f);
  EXPECT_LE(BoardY(), 4.75f);
  // one pixel inside either edge does nothing
  const float held = Cam().targetPos.y;
  Hold(1151, 3);
  Hold(289, 3);
  EXPECT_EQ(Cam().targetPos.y, held);
}

// ---------------------------------------------------------------- the control gate

TEST_F(CameraMgrTest, APopUpWindowFreezesTheCameraWhereItIsEvenMidGlide) {
  Start(1080, 1920);
  SetFloors(8);
  WindowMgr::Instance().openList = {"MainWindow"};  // the main window alone does not count
  ASSERT_TRUE(Cam().CanCtrl());
  Frame(500, true);
  Hold(692, 3);  // target 2.75, still gliding
  const Vector3 at = BoardPos();
  const Vector3 vel = Cam().velocity;
  ASSERT_GT(at.y, 2.8f);
  ASSERT_NE(vel, Vector3::zero());
  WindowMgr::Instance().openList.push_back("RatingWindow");
  EXPECT_FALSE(Cam().CanCtrl());
  Hold(1000, 10);  // a drag does nothing either
  EXPECT_EQ(BoardPos(), at);
  EXPECT_EQ(Cam().velocity, vel);
  EXPECT_NEAR(Cam().targetPos.y, 2.75f, 1e-4f);
  Release();
  Frame(300, true);  // a press while frozen is not seen
  EXPECT_EQ(Cam().downPos, (engine::Vector2{540, 500}));
  Release();
  WindowMgr::Instance().openList.pop_back();
  Release(60);  // closed again: the glide resumes to the old target
  EXPECT_NEAR(BoardY(), 2.75f, 1e-3f);
}

TEST_F(CameraMgrTest, ADisabledBoardCameraIsNotMoved) {
  Start(1080, 1920);
  SetFloors(8);
  Board3D().SetEnabled(false);
  EXPECT_FALSE(Cam().CanCtrl());
  Frame(500, true);
  Hold(692, 30);
  EXPECT_EQ(BoardY(), 4.75f);
  EXPECT_EQ(Cam().targetPos.y, 4.75f);
  Board3D().SetEnabled(true);
  EXPECT_TRUE(Cam().CanCtrl());
}

TEST_F(CameraMgrTest, ScrollingFramesAllocateNothing) {
  Start(1080, 1920);
  SetFloors(8);
  Frame(500, true);
  Hold(692, 2);
  const std::size_t before = engine::test::AllocCount();
  for (int i = 0; i < 20; ++i) Cam().Updata();
  Cam().pinballCameraMovetype = false;
  for (int i = 0; i < 20; ++i) Cam().Updata();
  EXPECT_EQ(engine::test::AllocCount() - before, 0u);
}

// ---------------------------------------------------------------- the scene's cameras

TEST_F(CameraMgrTest, TheMainSceneHasBothCamerasAndTheBoardCameraRaycastsTheBoard) {
  RegisterComponentTypes();
  engine::Screen::SetSize(1080, 1920);
  ASSERT_TRUE(engine::Scene::Load("Scenes/Main"));
  UseShippedTables();
  Build();
  Cam().Init();
  ASSERT_NE(Cam().MainCamera, nullptr);
  ASSERT_NE(Cam().PinballCamera, nullptr);
  engine::Camera& main = *Cam().MainCamera;
  engine::Camera& board = Board3D();
  EXPECT_FALSE(main.orthographic());
  EXPECT_FALSE(board.orthographic());
  EXPECT_EQ(engine::Camera::main(), &main);
  // The board is drawn first and the battlefield over it: where the board camera scrolls down,
  // the battlefield's opaque backdrop covers the board's top instead of the board covering the
  // battle.
  EXPECT_LT(board.depth(), main.depth());
  EXPECT_EQ(board.clearFlags(), engine::CameraClearFlags::SolidColor);
  EXPECT_EQ(main.clearFlags(), engine::CameraClearFlags::Depth);
  const int pinball = engine::GameObject::NameToLayer("Pinball");
  const int battle = engine::GameObject::NameToLayer("Battle");
  const int pinballUi = engine::GameObject::NameToLayer("PinballUI");
  EXPECT_EQ(pinball, 8);
  EXPECT_EQ(battle, 9);
  EXPECT_EQ(pinballUi, 10);
  EXPECT_EQ(main.cullingMask(), (1 << 0) | (1 << battle));
  EXPECT_EQ(board.cullingMask(), (1 << pinball) | (1 << pinballUi));
  auto* raycaster = board.gameObject().GetComponent<engine::PhysicsRaycaster>();
  ASSERT_NE(raycaster, nullptr);
  EXPECT_EQ(raycaster->eventCamera(), &board);
  // the board plane (z = 0) is inside both cameras' clip range from the start position
  for (engine::Camera* cam : {&main, &board}) {
    const float depth = cam->WorldToScreenPoint({0, 4.75f, 0}).z;
    EXPECT_FLOAT_EQ(depth, 22);
    EXPECT_LT(cam->nearClipPlane(), depth);
    EXPECT_GT(cam->farClipPlane(), depth);
  }
}

}  // namespace
}  // namespace pegstorm::testing
