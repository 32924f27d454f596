// Drawing a scene that changes between frames allocates nothing once warm: balls that move with
// their trails, floating labels made and destroyed every frame, a counter whose digits change,
// a label that pulses in size, a fading panel, a filling bar, and a shape that grows wider every
// frame (its rows need more working memory than any row before).

#include <string>
#include <vector>

#include "engine/anim/particle_system.h"
#include "engine/anim/trail_renderer.h"
#include "engine/render/material.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text.h"
#include "engine/ui/text_effect.h"
#include "tests/engine/draw/draw_fixture.h"
#include "tests/support/alloc_counter.h"

namespace engine::drawtest {
namespace {

class DrawAllocTest : public DrawTest {
 protected:
  static constexpr int kBalls = 12;
  static constexpr int kCycle = 16;  // frames after which the periodic motions repeat

  void Build() {
    Camera* cam = MakeCamera("Camera", {0, 0, -10}, true);
    cam->SetOrthographicSize(8);  // 10 pixels a world unit
    for (int i = 0; i < kBalls; ++i) {
      GameObject* go = GameObject::Create("Ball");
      auto* m = go->AddComponent<MeshRenderer>();
      m->shape = MeshShape::Circle;
      m->size = {0.6f, 0.6f};
      m->color = {1, 0.8f, 0.2f, 1};
      auto* trail = go->AddComponent<TrailRenderer>();
      trail->time = 0.2f;
      trail->startWidth = 0.4f;
      trail->endWidth = 0.1f;
      trail->startColor = Color::red();
      trail->endColor = {1, 0, 0, 0};
      balls_.push_back(go);
    }
    for (int i = 0; i < 4; ++i) {  // pegs with their level numbers
      GameObject* peg = GameObject::Create("Peg");
      peg->transform().SetPosition({-3.0f + 2 * i, -2, 0});
      auto* m = peg->AddComponent<MeshRenderer>();
      m->shape = MeshShape::Capsule;
      m->size = {0.8f, 1.6f};
      m->style.shadowBlur = 0.2f;
      m->style.shadowOffset = {0.1f, -0.1f};
      GameObject* label = GameObject::Create("Level", &peg->transform());
      auto* r = label->AddComponent<RichText>();
      r->SetText(std::to_string(i + 1));
      r->fontSize = 60;
      label->AddComponent<Outline>();
    }
    GameObject* fx = GameObject::Create("Burst");
    fx->transform().SetPosition({0, 3, 0});
    burst_ = fx->AddComponent<ParticleSystem>();
    burst_->duration = 0.3f;
    burst_->loop = true;
    burst_->startSize = 0.5f;
    burst_->Play();
    grow_ = GameObject::Create("Wedge")->AddComponent<MeshRenderer>();
    grow_->shape = MeshShape::Polygon;
    grow_->transform().SetPosition({0, -6, 0});

    GameObject* canvas = MakeCanvas("Canvas");
    panel_ = canvas->AddComponent<CanvasGroup>();
    Image* bar = MakeImage("Bar", canvas, {60, 150}, {100, 10}, Color::green());
    bar->type = ImageType::Filled;
    bar_ = bar;
    GameObject* money = MakeRect("Money", canvas, {60, 135}, {110, 20});
    money_ = money->AddComponent<Text>();
    money_->fontSize = 16;
    money_->SetColor(Color::white());
    pulse_ = MakeRect("Pulse", canvas, {60, 115}, {110, 20});
    auto* t = pulse_->AddComponent<Text>();
    t->SetText("Level up");
    t->fontSize = 14;
    t->SetColor(Color::white());
    t->fontStyle = FontStyle::Bold;
  }

  // One game frame: the motions of frame `f`, then the frame's end (destroyed objects go).
  void Step(int f) {
    const float now = 0.02f * static_cast<float>(f);
    for (int i = 0; i < kBalls; ++i) {
      const float a = 0.1f * static_cast<float>(f + 5 * i);
      balls_[static_cast<std::size_t>(i)]->transform().SetPosition(
          {4 * std::cos(a), 3 * std::sin(a) + static_cast<float>(i % 3), 0});
      balls_[static_cast<std::size_t>(i)]->GetComponent<TrailRenderer>()->Record(now);
    }
    // a floating "+N" rises from a peg and goes six frames later
    GameObject* up = GameObject::Create("Increase");
    up->transform().SetPosition({-3.0f + static_cast<float>(f % 4) * 2, -1, 0});
    auto* r = up->AddComponent<RichText>();
    r->SetText("+" + std::to_string(10 + f % kCycle));
    r->fontSize = 40;
    floating_.push_back(up);
    for (GameObject* go : floating_)
      go->transform().SetPosition(go->transform().position() + Vector3{0, 0.3f, 0});
    if (floating_.size() > 6) {
      GameObject::Destroy(floating_.front());
      floating_.erase(floating_.begin());
    }
    money_->SetText(std::to_string(1000 + 37 * (f % kCycle)));
    const float pulse = 1 + 0.25f * static_cast<float>(f % kCycle) / kCycle;
    pulse_->transform().SetLocalScale({pulse, pulse, 1});
    panel_->SetAlpha(0.5f + 0.5f * static_cast<float>(f % kCycle) / kCycle);
    bar_->SetFillAmount(static_cast<float>(f % kCycle) / kCycle);
    burst_->Step(0.02f);
    // the wedge grows without end: every frame its rows are wider than ever before
    const float half = 0.5f + 0.07f * static_cast<float>(f);
    grow_->points = {{-half, 0}, {half, 0}, {0, 1}};
  }

  std::vector<GameObject*> balls_, floating_;
  ParticleSystem* burst_ = nullptr;
  MeshRenderer* grow_ = nullptr;
  CanvasGroup* panel_ = nullptr;
  Image* bar_ = nullptr;
  Text* money_ = nullptr;
  GameObject* pulse_ = nullptr;
};

TEST_F(DrawAllocTest, ChangingSceneDrawsWithoutAllocatingOnceWarm) {
  Build();
  int f = 0;
  for (; f < 2 * kCycle; ++f) {  // warm: every glyph, size and image of the cycle seen
    Step(f);
    Draw();
    Scene::ProcessDestroys();
  }
  std::size_t allocs = 0;
  int texts = 0, items = 0;
  for (; f < 5 * kCycle; ++f) {
    Step(f);
    const std::size_t before = test::AllocCount();
    Draw();
    allocs += test::AllocCount() - before;
    texts += renderer_.stats().texts;
    items += renderer_.stats().worldItems;
    Scene::ProcessDestroys();
  }
  EXPECT_EQ(allocs, 0u);
  EXPECT_EQ(renderer_.stats().glyphsRasterized, 0);
  // the frames measured drew what they were meant to
  EXPECT_GE(texts, 3 * kCycle * (4 + 6 + 2));
  EXPECT_GE(items, 3 * kCycle * (kBalls + 4 + 4));
}

}  // namespace
}  // namespace engine::drawtest
