// Raycasts through a camera onto colliders at several depths, and the pointer raycaster.

#include <vector>

#include "engine/physics/physics_raycaster.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/event_system.h"
#include "physics_fixture.h"

namespace engine::phystest {
namespace {

// Projects world points to screen pixels through a perspective camera at z = -10, then casts rays
// back from those pixels and checks which colliders they meet. The fixture rebuilds the same scene
// for each test: two overlapping panels at different depths and a pillar clear of both. The tests
// call Physics directly first, then go through the EventSystem with a raycaster on the camera.
class RaycastTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    // The screen size is shared state that pixel conversions depend on, so it is fixed here and
    // put back in TearDown.
    Screen::SetSize(540, 960);
    GameObject* go = GameObject::Create("BoardCamera");
    go->transform().SetPosition({0, 0, -10});
    cam = go->AddComponent<Camera>();
    // Two panels overlapping on screen around x = 0 (the nearer one at z = -2), a pillar apart.
    back = Box("Back", {0, 0, 0}, {2, 2});
    front = Box("Front", {0.5f, 0, -2}, {1, 1});
    pillar = GameObject::Create("Pillar");
    pillar->transform().SetPosition({-1.5f, 1, 0});
    pillar->AddComponent<CapsuleCollider>()->SetRadius(0.3f);
  }
  void TearDown() override {
    Screen::Reset();
    PhysicsTest::TearDown();
  }
  // Drops the depth, so a ray through the result meets everything along that line of sight, not
  // just the aimed point.
  Vector2 ScreenOf(Vector3 world) const {
    const Vector3 s = cam->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  Camera* cam = nullptr;
  GameObject* back = nullptr;
  GameObject* front = nullptr;
  GameObject* pillar = nullptr;
};

TEST_F(RaycastTest, CameraRayHitsTheNearestColliderUnderThePoint) {
  struct Case {
    Vector3 aim;
    const char* expected;  // nullptr: nothing
  };
  // The ray through (0.5, 0, -2) reaches z = 0 at x = 0.5 * 10 / 8 = 0.625, still inside Back, so
  // Front wins by depth alone. The one for Back crosses z = -2 at x = -0.56, left of Front's edge
  // at 0.
  const Case cases[] = {
      {{0.5f, 0, -2}, "Front"},     // in front of Back
      {{-0.7f, -0.5f, 0}, "Back"},  // only Back there
      {{-1.5f, 1.6f, 0}, "Pillar"},
      {{3, 3, 0}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected ? c.expected : "none");
    const Ray ray = cam->ScreenPointToRay(ScreenOf(c.aim));
    PhysicsRaycastHit hit;
    const bool found = Physics::Raycast(ray, 100, Physics::kAllLayers, hit);
    ASSERT_EQ(found, c.expected != nullptr);
    // A miss has no hit object to compare.
    if (!found) continue;
    EXPECT_EQ(hit.gameObject->name(), c.expected);
    EXPECT_NEAR(hit.point.x, c.aim.x, 1e-3f);
    EXPECT_NEAR(hit.point.y, c.aim.y, 1e-3f);
    EXPECT_NEAR(hit.distance, Vector3::Distance(ray.origin, c.aim), 1e-3f);
  }
}

TEST_F(RaycastTest, LayerMaskTriggersAndDistanceLimitTheHits) {
  front->SetLayer(5);
  const Ray ray = cam->ScreenPointToRay(ScreenOf({0.5f, 0, -2}));
  PhysicsRaycastHit hit;
  // Clearing bit 5 hides Front, so the ray goes on to Back.
  ASSERT_TRUE(Physics::Raycast(ray, 100, ~(1 << 5), hit));
  EXPECT_EQ(hit.gameObject, back);
  std::vector<PhysicsRaycastHit> all;
  EXPECT_EQ(Physics::RaycastAll(ray, 100, Physics::kAllLayers, all), 2);
  EXPECT_EQ(all[0].gameObject, front);
  EXPECT_EQ(all[1].gameObject, back);
  EXPECT_FALSE(Physics::Raycast(ray, 5, Physics::kAllLayers, hit));  // both planes further away
  front->GetComponent<BoxCollider>()->SetIsTrigger(true);
  // The last argument leaves triggers out, and Front has just become one.
  ASSERT_TRUE(Physics::Raycast(ray, 100, Physics::kAllLayers, hit, false));
  EXPECT_EQ(hit.gameObject, back);
}

TEST_F(RaycastTest, PointerRaycasterReportsCollidersToTheEventSystem) {
  auto* raycaster = cam->gameObject().AddComponent<PhysicsRaycaster>();
  EXPECT_EQ(raycaster->eventCamera(), cam);
  PointerEventData e;
  e.position = ScreenOf({0.5f, 0, -2});
  std::vector<RaycastResult> out;
  EventSystem::RaycastAll(e, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].gameObject, front);  // nearer first
  EXPECT_EQ(out[1].gameObject, back);
  EXPECT_EQ(out[0].module, raycaster);
  EXPECT_LT(out[0].distance, out[1].distance);

  // Layers outside the camera's culling mask are not seen.
  cam->SetCullingMask(~(1 << 5));
  front->SetLayer(5);
  out.clear();
  EventSystem::RaycastAll(e, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].gameObject, back);

  // A pillar moved under the pointer is found there at once.
  pillar->transform().SetPosition({0.5f, 0, -1});
  // All bits set, so Front on layer 5 is seen again. At z = -1 the ray is at x = 0.5625, within
  // the pillar's 0.3 radius, which puts the pillar between Front and Back.
  cam->SetCullingMask(-1);
  out.clear();
  EventSystem::RaycastAll(e, out);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out[0].gameObject, front);
  EXPECT_EQ(out[1].gameObject, pillar);
}

}  // namespace
}  // namespace engine::phystest
