// World drawing: objects seen through perspective and orthographic cameras at the points the
// cameras compute, camera depth order and culling masks, sorting orders, trails, particles.

#include "engine/anim/particle_system.h"
#include "engine/anim/trail_renderer.h"
#include "engine/render/material.h"
#include "tests/engine/draw/draw_fixture.h"

namespace engine::drawtest {
namespace {

MeshRenderer* MakeShape(std::string_view name, MeshShape shape, Vector3 at, Vector2 size,
                        Color color, int layer = 0) {
  GameObject* go = GameObject::Create(name);
  go->SetLayer(layer);
  go->transform().SetPosition(at);
  auto* m = go->AddComponent<MeshRenderer>();
  m->shape = shape;
  m->size = size;
  m->color = color;
  return m;
}

TEST_F(DrawTest, WorldObjectAppearsWhereTheCameraProjectsIt) {
  for (bool ortho : {false, true}) {
    SCOPED_TRACE(ortho ? "orthographic" : "perspective");
    Camera* cam = MakeCamera("Camera", {0, 0, -10}, ortho);
    const Vector3 at{1.5f, -2, 0};
    // big enough that the probes below stay a pixel clear of the anti-aliased rim
    MakeShape("Ball", MeshShape::Circle, at, {1.2f, 1.2f}, Color::red());
    Draw();
    const Vector3 s = cam->WorldToScreenPoint(at);
    EXPECT_EQ(At({s.x, s.y}), kRed);
    // the ball's edge sits one radius out, at the camera's scale
    const Vector3 edge = cam->WorldToScreenPoint(at + Vector3{0.6f, 0, 0});
    const float r = edge.x - s.x;
    EXPECT_EQ(At({s.x + r * 0.8f, s.y}), kRed);
    EXPECT_EQ(At({s.x + r * 1.3f, s.y}), kBlack);
    EXPECT_EQ(At({s.x + r * 0.85f, s.y + r * 0.85f}), kBlack) << "round, not square";
    Scene::Clear();
  }
}

TEST_F(DrawTest, ShapesBoxCapsulePolygonAndRotation) {
  Camera* cam = MakeCamera("Camera", {0, 0, -10}, true);
  cam->SetOrthographicSize(8);  // 10 pixels a world unit on a 160-pixel-high screen
  MeshRenderer* box = MakeShape("Wall", MeshShape::Box, {-3, 4, 0}, {4, 1}, Color::green());
  box->transform().SetEulerAngles({0, 0, 90});  // now 1 wide, 4 high
  MakeShape("Pillar", MeshShape::Capsule, {3, 0, 0}, {2, 6}, Color::blue());
  MeshRenderer* tri = MakeShape("Tri", MeshShape::Polygon, {0, -5, 0}, {1, 1}, Color::white());
  tri->points = {{-2, 0}, {2, 0}, {0, 2}};
  Draw();
  auto px = [&](float x, float y) { return At({60 + x * 10, 80 + y * 10}); };
  EXPECT_EQ(px(-3, 5.8f), kGreen);
  EXPECT_EQ(px(-4.5f, 4), kBlack);    // the box turned upright
  EXPECT_EQ(px(3, 2.8f), kBlue);      // inside the top cap (radius 1 above y = 2)
  EXPECT_EQ(px(3.8f, 2.8f), kBlack);  // outside its rounded corner
  EXPECT_EQ(px(3, 3.3f), kBlack);
  EXPECT_EQ(px(3.9f, 0), kBlue);
  EXPECT_EQ(px(0, -4.5f), kWhite);
  EXPECT_EQ(px(1.8f, -3.5f), kBlack);  // beside the triangle's slope
}

// A glossy ball's shine is lit from the upper left: a ball turned as it rolls shows the very same
// picture (its shadow too), whichever way it turned.
TEST_F(DrawTest, RollingBallKeepsItsShineWhereTheLightIs) {
  Camera* cam = MakeCamera("Camera", {0, 0, -10}, true);
  cam->SetOrthographicSize(8);
  MeshRenderer* ball =
      MakeShape("Ball", MeshShape::Circle, {0.3f, -0.2f, 0}, {6, 6}, Color::white());
  ball->style.gradient = GradientKind::Radial;
  ball->style.gradientColor = {0.1f, 0.2f, 0.6f, 1};
  ball->style.gradientCenter = {-0.35f, 0.35f};
  ball->style.shadowColor = {0, 0, 0, 0.5f};
  ball->style.shadowOffset = {0.1f, -0.1f};
  const std::vector<std::uint32_t> upright = Draw().pixels;
  // brighter up and to the left of the centre (63, 78) than down and to the right
  EXPECT_GT(ChannelR(At({52, 88})), ChannelR(At({74, 68})) + 60);
  for (float turn : {90.0f, 137.5f, -31.0f}) {
    ball->transform().SetEulerAngles({0, 0, turn});
    EXPECT_EQ(Draw().pixels, upright) << "turned by " << turn;
  }
}

TEST_F(DrawTest, CamerasDrawInDepthOrderAndCullByLayer) {
  Camera* back = MakeCamera("Back", {0, 0, -10}, true, 0);
  back->SetBackgroundColor({0, 0, 1, 1});
  back->SetCullingMask(~(1 << 8));
  Camera* front = MakeCamera("Front", {0, 0, -10}, true, 1);
  front->SetClearFlags(CameraClearFlags::Depth);  // keeps what the back camera drew
  front->SetCullingMask(1 << 8);
  MakeShape("OnlyFront", MeshShape::Box, {0, 0, 0}, {1, 1}, Color::red(), 8);
  MakeShape("OnlyBack", MeshShape::Box, {2, 2, 0}, {1, 1}, Color::green(), 0);
  const Vector3 a = back->WorldToScreenPoint({0, 0, 0}), b = back->WorldToScreenPoint({2, 2, 0});
  Draw();
  EXPECT_EQ(renderer_.stats().cameras, 2);
  EXPECT_EQ(At({a.x, a.y}), kRed);
  EXPECT_EQ(At({b.x, b.y}), kGreen);
  EXPECT_EQ(At({5, 5}), kBlue);

  // the back camera now draws last and its clear covers the other's picture
  back->SetDepth(2);
  Draw();
  EXPECT_EQ(At({a.x, a.y}), kBlue);
  EXPECT_EQ(At({b.x, b.y}), kGreen);
}

TEST_F(DrawTest, ViewportLimitsACamera) {
  Camera* cam = MakeCamera("Half", {0, 0, -10}, true);
  cam->SetRect({0.5f, 0, 0.5f, 1});
  cam->SetBackgroundColor({1, 1, 1, 1});
  Draw();
  EXPECT_EQ(At({30, 80}), kBlack);
  EXPECT_EQ(At({90, 80}), kWhite);
}

TEST_F(DrawTest, SortingOrderBeatsDistanceAndCreationOrder) {
  Camera* cam = MakeCamera("Camera", {0, 0, -10}, false);
  MakeShape("Top", MeshShape::Box, {0, 0, 0}, {1, 1}, Color::red())->sortingOrder = 3;
  MakeShape("Near", MeshShape::Box, {0, 0, -1}, {2, 2}, Color::green());
  MakeShape("Far", MeshShape::Box, {0, 0, 1}, {4, 4}, Color::blue());
  Draw();
  const Vector3 c = cam->WorldToScreenPoint({0, 0, 0});
  EXPECT_EQ(At({c.x, c.y}), kRed);
  const Vector3 n = cam->WorldToScreenPoint({0.8f, 0, -1});
  EXPECT_EQ(At({n.x, n.y}), kGreen) << "the nearer of two equal orders is on top";
}

TEST_F(DrawTest, SpriteRendererAndMaterialColour) {
  Camera* cam = MakeCamera("Camera", {0, 0, -10}, true);
  GameObject* go = GameObject::Create("Pin");
  go->transform().SetPosition({-2, 0, 0});
  go->transform().SetLocalScale({50, 50, 1});  // a 4-pixel sprite is 0.04 units; make it 2
  auto* sr = go->AddComponent<SpriteRenderer>();
  sr->sprite = QuadrantSprite();
  sr->flipX = true;
  MeshRenderer* m = MakeShape("Coloured", MeshShape::Box, {2, 0, 0}, {1, 1}, Color(1, 1, 1, 1));
  auto mat = std::make_shared<Material>();
  mat->color = Color(0, 1, 0, 1);
  m->SetSharedMaterial(mat);
  Draw();
  const Vector3 tl = cam->WorldToScreenPoint({-2.5f, 0.5f, 0});
  EXPECT_EQ(At({tl.x, tl.y}), kGreen) << "flipped: the top-right quadrant shows at the left";
  const Vector3 c = cam->WorldToScreenPoint({2, 0, 0});
  EXPECT_EQ(At({c.x, c.y}), kGreen);
}

TEST_F(DrawTest, TrailAndParticlesLeaveColour) {
  Camera* cam = MakeCamera("Camera", {0, 0, -10}, true);
  GameObject* ball = GameObject::Create("Ball");
  auto* trail = ball->AddComponent<TrailRenderer>();
  trail->startWidth = trail->endWidth = 0.5f;
  trail->startColor = trail->endColor = Color::red();
  for (int i = 0; i <= 4; ++i) {
    ball->transform().SetPosition({-3.0f + i, 2, 0});
    trail->Record(0.1f * i);
  }
  GameObject* fx = GameObject::Create("Fx");
  fx->transform().SetPosition({0, -2, 0});
  auto* ps = fx->AddComponent<ParticleSystem>();
  ps->startColor = Color::green();
  ps->startSize = 0.4f;
  ps->Play();
  Draw();
  const Vector3 mid = cam->WorldToScreenPoint({-1.5f, 2, 0});
  EXPECT_EQ(At({mid.x, mid.y}), kRed);
  const Vector3 centre = cam->WorldToScreenPoint({0, -2, 0});
  EXPECT_GT(CountNot(kBlack, static_cast<int>(centre.x) - 20, static_cast<int>(centre.y) - 20,
                     static_cast<int>(centre.x) + 20, static_cast<int>(centre.y) + 20),
            0);
  EXPECT_EQ(renderer_.stats().worldItems, 2);
  ps->Stop(true, true);
  trail->Clear();
  Draw();
  EXPECT_EQ(renderer_.stats().worldItems, 0);
}

}  // namespace
}  // namespace engine::drawtest
