// A bomb's shake: the camera leaves its resting place, fades, and stands exactly where it stood
// when the shake ends; a second blast during a shake keeps the same resting place; the same
// frames shake the same way.
#include <gtest/gtest.h>

#include <vector>

#include "battle/camera_shake.h"
#include "engine/app/application.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace pegstorm {
namespace {

std::vector<engine::Vector3> ShakeOnce(bool twice) {
  engine::Scene::Clear();
  engine::Time::Reset();
  engine::GameObject* go = engine::GameObject::Create("MainCamera");
  go->transform().SetLocalPosition({0, 4.75f, -22});
  auto* cam = go->AddComponent<engine::Camera>();
  CameraShake::Play(cam, 0.2f);
  std::vector<engine::Vector3> path;
  for (int f = 0; f < 40; ++f) {
    if (twice && f == 8) CameraShake::Play(cam, 0.1f);
    engine::Application::Frame(1.0f / 60);
    path.push_back(go->transform().localPosition());
  }
  EXPECT_EQ(go->GetComponent<CameraShake>()->rest(), (engine::Vector3{0, 4.75f, -22}));
  return path;
}

TEST(CameraShakeTest, ShakesAroundItsRestAndStopsExactlyThere) {
  const engine::Vector3 rest{0, 4.75f, -22};
  for (bool twice : {false, true}) {
    const std::vector<engine::Vector3> path = ShakeOnce(twice);
    float early = 0, late = 0;
    for (int f = 0; f < 6; ++f) early = std::max(early, engine::Vector3::Distance(path[f], rest));
    for (int f = 14; f < 20; ++f) late = std::max(late, engine::Vector3::Distance(path[f], rest));
    EXPECT_GT(early, 0.05f) << twice;
    EXPECT_LT(late, early) << twice;
    EXPECT_LE(early, 0.2f + 1e-5f) << twice;
    EXPECT_EQ(path.back(), rest) << twice;  // exactly, not nearly
    for (const engine::Vector3& p : path) EXPECT_FLOAT_EQ(p.z, rest.z);
  }
  EXPECT_EQ(ShakeOnce(false), ShakeOnce(false));
  engine::Scene::Clear();
}

}  // namespace
}  // namespace pegstorm
