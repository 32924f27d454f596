// The board-space raycaster: the owner's camera when set, else the canvas's own event camera,
// which is then remembered.
#include "ui/vela_graphic_raycaster.h"

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace pegstorm {
namespace {

TEST(VelaGraphicRaycasterTest, UsesTheTargetCameraOrRemembersTheDefault) {
  auto* mainCam = engine::GameObject::Create("MainCamera");
  mainCam->SetTag("MainCamera");
  engine::Camera* main = mainCam->AddComponent<engine::Camera>();
  engine::Camera* board =
      engine::GameObject::Create("PinballCamera")->AddComponent<engine::Camera>();
  auto* panel = engine::GameObject::Create("UnlockPanel");
  panel->AddComponent<engine::RectTransform>();
  auto* canvas = panel->AddComponent<engine::Canvas>();
  canvas->SetRenderMode(engine::RenderMode::WorldSpace);
  auto* ray = panel->AddComponent<VelaGraphicRaycaster>();
  EXPECT_EQ(ray->canvas, canvas);
  // nothing set: the world canvas's default, the main camera, is used and kept
  EXPECT_EQ(ray->eventCamera(), main);
  EXPECT_EQ(ray->TargetCamera.Get(), main);
  ray->TargetCamera = board;
  EXPECT_EQ(ray->eventCamera(), board);
  // a target camera that went away falls back to the default again
  engine::GameObject::Destroy(&board->gameObject());
  engine::Scene::ProcessDestroys();
  EXPECT_EQ(ray->eventCamera(), main);
  engine::Scene::Clear();
}

}  // namespace
}  // namespace pegstorm
