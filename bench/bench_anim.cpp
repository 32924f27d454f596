// Animation and render data once warm: an animator frame with parameter changes and transitions,
// a trail recording a moving ball, and sprite/material lookups by path. Each must report 0
// allocations per iteration.
#include <benchmark/benchmark.h>

#include "bench/support/alloc_counter.h"
#include "engine/anim/anim.h"
#include "engine/core/time.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace {

constexpr const char* kHero = R"({
  "default": "Idle",
  "states": [ {"name": "Run", "duration": 0.5, "loop": true}, {"name": "Idle", "loop": true},
              {"name": "Die", "duration": 0.25, "next": "Dead"}, {"name": "Dead", "loop": true} ],
  "transitions": [
    {"from": "Idle", "to": "Run", "bool": "Run", "value": true},
    {"from": "Run", "to": "Idle", "bool": "Run", "value": false},
    {"from": "Any", "to": "Die", "trigger": "Die"},
    {"from": "Dead", "to": "Idle", "bool": "IsDie", "value": false} ],
  "layers": [ {"name": "Attack", "weight": 0, "default": "Empty",
               "states": [ {"name": "Empty", "loop": true},
                           {"name": "Attack", "duration": 0.25, "next": "Empty"} ],
               "transitions": [ {"from": "Any", "to": "Attack", "trigger": "Attack"} ] } ] })";

// N animators; every frame each gets the game's calls (run/idle, an attack every 4th frame, a
// death and revival every 16th) and one step of 1/60 s.
void BM_AnimatorFrame(benchmark::State& state) {
  auto controller = engine::AnimatorController::Parse(kHero, "bench");
  std::vector<engine::Animator*> animators;
  for (int i = 0; i < state.range(0); ++i) {
    auto* a = engine::GameObject::Create("Hero")->AddComponent<engine::Animator>();
    a->SetController(controller);
    animators.push_back(a);
  }
  int frame = 0;
  auto step = [&] {
    ++frame;
    for (auto* a : animators) {
      a->SetBool("Run", (frame & 8) != 0);
      if ((frame & 3) == 0) {
        a->SetLayerWeight(1, 1);
        a->SetTrigger("Attack");
      }
      if ((frame & 15) == 0) {
        a->SetTrigger("Die");
        a->SetBool("IsDie", true);
      }
      if ((frame & 15) == 8) a->SetBool("IsDie", false);
      a->Step(1.0f / 60);
    }
  };
  for (int i = 0; i < 64; ++i) step();  // warm
  const auto before = bench::AllocCount();
  for (auto _ : state) step();
  state.counters["allocs/iter"] = bench::PerIteration(state, bench::AllocCount() - before);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  engine::Scene::Clear();
}
BENCHMARK(BM_AnimatorFrame)->Arg(100);

// One trail of 0.2 s behind a ball moving every frame at 60 frames per second.
void BM_TrailRecord(benchmark::State& state) {
  auto* go = engine::GameObject::Create("Ball");
  auto* trail = go->AddComponent<engine::TrailRenderer>();
  trail->time = 0.2f;
  float now = 0, x = 0;
  auto step = [&] {
    now += 1.0f / 60;
    x += 0.2f;
    go->transform().SetPosition({x, 0, 0});
    trail->Record(now);
  };
  for (int i = 0; i < 600; ++i) step();  // warm
  const auto before = bench::AllocCount();
  for (auto _ : state) step();
  state.counters["allocs/iter"] = bench::PerIteration(state, bench::AllocCount() - before);
  benchmark::DoNotOptimize(trail->positionCount());
  engine::Scene::Clear();
}
BENCHMARK(BM_TrailRecord);

// A sprite setter's lookup ("Atlas/UI/heart") and a material refresh once both are loaded.
void BM_SpriteAndMaterialLookup(benchmark::State& state) {
  engine::Sprites::Load("Atlas/UI/heart");  // warm (the shipped assets)
  engine::Materials::Load("Atlas/Materials/Exit");
  const auto before = bench::AllocCount();
  for (auto _ : state) {
    auto s = engine::Sprites::Load("Atlas/UI/heart");
    auto m = engine::Materials::Load("Atlas/Materials/Exit");
    benchmark::DoNotOptimize(s.get());
    benchmark::DoNotOptimize(m.get());
  }
  state.counters["allocs/iter"] = bench::PerIteration(state, bench::AllocCount() - before);
  if (!engine::Sprites::Load("Atlas/UI/heart")) state.SkipWithError("assets not found");
}
BENCHMARK(BM_SpriteAndMaterialLookup);

}  // namespace

BENCHMARK_MAIN();
