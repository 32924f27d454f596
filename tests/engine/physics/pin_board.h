#pragma once
// The game's board as the physics sees it, for the benchmark and the determinism test: nine floors
// of round pillars (radius 0.15, one unit apart, rows one unit apart, 5 and 4 slots in turn), edge
// walls at x = -2.6 / +2.6 with a top cover, three launchers near the top, the funnel slopes and
// the row of six event squares (open ones: a U-shaped edge cup with a trigger inside; locked ones:
// a solid hat), and the bottom trigger "DeleWall". Sizes, bounce and friction are those of the
// game's templates (assets/Prefab/Pinball); balls are bullets there. Every ball carries a listener
// that reacts as the ball's contact handling does: a ball on a hat is tossed towards an open square
// (then hats are ignored for 50 steps), a ball touching the right wall is pushed by (-20, 20) on
// each step, and a ball entering a square's trigger or the bottom trigger is recycled through a
// launcher (deactivated, moved, activated, put to sleep, launched with a force of 200..299), as the
// pool does. Pillars carry a listener too (they hear the contact-began events). Every event a ball
// hears is folded into `hash` with the final positions.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "tests/engine/physics/peg_board.h"

namespace engine::pinboard {

using pegboard::Bits;
using pegboard::Mix;

struct Board;

class BallProbe : public Behaviour, public PhysicsListener {
 public:
  Board* board = nullptr;
  std::uint64_t id = 0;
  std::uint64_t tossedUntil = 0;  // step count until which hats are ignored
  void OnCollisionEnter(const Collision& c) override;
  void OnCollisionStay(const Collision& c) override;
  void OnCollisionExit(const Collision& c) override { Heard(3, c.gameObject); }
  void OnTriggerEnter(Collider& o) override;
  void OnTriggerExit(Collider& o) override { Heard(5, &o.gameObject()); }
  void Heard(std::uint64_t kind, GameObject* other);
};

class PillarProbe : public Behaviour, public PhysicsListener {
 public:
  std::uint64_t hits = 0;
  void OnCollisionEnter(const Collision&) override { ++hits; }
};

struct Board {
  static constexpr float kWall = 2.6f;
  static constexpr float kBallRadius = 0.12f;
  static constexpr float kPillarRadius = 0.15f;
  static constexpr int kFloors = 9;
  // The pipeline's height with nine floors open (8 - n); its children sit below it.
  static constexpr float kPipeline = 8.0f - kFloors;
  static constexpr float kSquareHalf = 0.375f;
  static constexpr float kSquareX[6] = {-0.375f, 0.375f, -1.125f, 1.125f, -1.875f, 1.875f};
  // Squares 1..4 open, 5 and 6 (the outer ones) locked under their hats.
  static constexpr bool kOpen[6] = {true, true, true, true, false, false};
  static constexpr float kLauncherX[3] = {-1.5f, 0.0f, 1.5f};
  static constexpr float kLauncherY = 1.9f;

  std::vector<GameObject*> balls;
  std::vector<Vector2> openHats;  // where a tossed ball aims
  std::uint64_t hash = 14695981039346656037ull;
  std::uint64_t events = 0, recycled = 0, exits = 0, tosses = 0, pushes = 0;
  int nextLauncher = 0;
  bool record = true;
  float maxSpeedInPegs = 0;  // the fastest a ball was seen among the pillars (Measure)

  static GameObject* Edge(const char* name, Transform* parent, std::vector<Vector2> pts,
                          float bounciness, float friction) {
    GameObject* go = GameObject::Create(name, parent);
    auto* e = go->AddComponent<EdgeCollider>();
    e->SetPoints(std::move(pts));
    e->SetBounciness(bounciness);
    e->SetFriction(friction);
    return go;
  }

  // Builds the board and `ballCount` balls spread over the floors, at rest.
  void Build(int ballCount, int collisionGroup = 0, bool bullets = true) {
    GameObject* root = GameObject::Create("PinBall");
    Transform* floorPar = &GameObject::Create("FloorPar", &root->transform())->transform();
    Transform* ballPar = &GameObject::Create("BallPar", &root->transform())->transform();
    Edge("WallLeft", &root->transform(), {{-kWall, 2.6f}, {-kWall, -11}}, 0.3f, 0);
    Edge("WallRight", &root->transform(), {{kWall, 2.6f}, {kWall, -11}}, 0.3f, 0)
        ->SetTag("WallRight");
    Edge("Top", &root->transform(), {{-kWall, 2.6f}, {kWall, 2.6f}}, 0.3f, 0);
    for (int f = 1; f <= kFloors; ++f) {
      GameObject* floor = GameObject::Create("Floor", floorPar);
      floor->transform().SetLocalPosition({0, -static_cast<float>(f - 1), 0});
      Transform* pill = &GameObject::Create("Pill", &floor->transform())->transform();
      const int slots = f % 2 ? 5 : 4;
      for (int s = 0; s < slots; ++s) {
        GameObject* slot = GameObject::Create("Pill", pill);
        const float x = static_cast<float>(s) - (f % 2 ? 2.0f : 1.5f);
        slot->transform().SetLocalPosition({x, 0, 0});
        Transform* par = &GameObject::Create("PillPar", &slot->transform())->transform();
        GameObject* pillar = GameObject::Create("Pillar", par);
        pillar->SetTag("Pillar");
        auto* c = pillar->AddComponent<CapsuleCollider>();
        c->SetDirection(2);
        c->SetRadius(kPillarRadius);
        c->SetBounciness(0.4f);
        c->SetFriction(0.05f);
        pillar->AddComponent<PillarProbe>();
      }
    }
    GameObject* type = GameObject::Create("Type", &root->transform());
    type->transform().SetLocalPosition({0, kPipeline, 0});
    Transform* tt = &type->transform();
    Edge("FunnelLeft", tt, {{-kWall, -6.95f}, {-2.25f, -7.3f}}, 0.2f, 0);
    Edge("FunnelRight", tt, {{kWall, -6.95f}, {2.25f, -7.3f}}, 0.2f, 0);
    for (int k = 0; k < 6; ++k) {
      GameObject* sq = GameObject::Create("EventSquare_" + std::to_string(k + 1), tt);
      sq->transform().SetLocalPosition({kSquareX[k], -7.6f, 0});
      const float h = kSquareHalf;
      GameObject* hat = GameObject::Create("hat", &sq->transform());
      hat->transform().SetLocalPosition({0, 0.36f, 0});
      if (kOpen[k]) {
        GameObject* cup = Edge("pillar", &sq->transform(),
                               {{-h, 0.3f}, {-h, -0.3f}, {h, -0.3f}, {h, 0.3f}}, 0.1f, 0.2f);
        GameObject* trig = GameObject::Create("Trigger", &cup->transform());
        trig->SetTag("EventSquare");
        trig->transform().SetLocalPosition({0, -0.08f, 0});
        auto* box = trig->AddComponent<BoxCollider>();
        box->SetSize({0.6f, 0.3f});
        box->SetIsTrigger(true);
        const Vector3 p = hat->transform().position();
        openHats.push_back({p.x, p.y});
      } else {
        hat->SetTag("EventSquareHat");
        auto* box = hat->AddComponent<BoxCollider>();
        box->SetSize({2 * h, 0.12f});
        box->SetBounciness(0);
      }
    }
    GameObject* dele = GameObject::Create("DeleWall", tt);
    dele->SetTag("DeleWall");
    dele->transform().SetLocalPosition({0, -9.5f, 0});
    auto* trigger = dele->AddComponent<BoxCollider>();
    trigger->SetSize({6.2f, 0.4f});
    trigger->SetIsTrigger(true);

    std::vector<Vector2> placed;
    for (int i = 0; i < ballCount; ++i) {
      GameObject* ball = GameObject::Create("Pinball_" + std::to_string(i), ballPar);
      ball->SetTag("Ball");
      auto* rb = ball->AddComponent<Rigidbody>();
      rb->SetDrag(0.15f);
      rb->SetBullet(bullets);
      auto* c = ball->AddComponent<CircleCollider>();
      c->SetRadius(kBallRadius);
      c->SetBounciness(0.6f);
      c->SetFriction(0.05f);
      if (collisionGroup != 0) c->SetCollisionGroup(collisionGroup);
      auto* l = ball->AddComponent<BallProbe>();
      l->board = this;
      l->id = static_cast<std::uint64_t>(i);
      ball->transform().SetPosition(Vector3(FreeSpot(placed)));
      balls.push_back(ball);
    }
  }

  // A seeded random place among the floors clear of the pillars and of the balls placed so far.
  static Vector2 FreeSpot(std::vector<Vector2>& placed) {
    Vector2 p{};
    for (int attempt = 0; attempt < 200; ++attempt) {
      p = {Random::Range(-2.4f, 2.4f), Random::Range(-6.6f, 1.6f)};
      bool clear = true;
      for (int f = 0; f < kFloors && clear; ++f) {
        const float y = -static_cast<float>(f);
        const int slots = f % 2 ? 4 : 5;
        for (int s = 0; s < slots && clear; ++s) {
          const Vector2 d = p - Vector2{static_cast<float>(s) - (f % 2 ? 1.5f : 2.0f), y};
          clear = d.SqrMagnitude() > 0.3f * 0.3f;
        }
      }
      for (const Vector2& q : placed)
        if (clear) clear = (p - q).SqrMagnitude() > 0.26f * 0.26f;
      if (clear) break;
    }
    placed.push_back(p);
    return p;
  }

  // Back to the pool and out of a launcher again, as a new ball is created.
  void Relaunch(GameObject& ball) {
    ++recycled;
    ball.SetActive(false);
    const int k = nextLauncher;
    nextLauncher = (nextLauncher + 1) % 3;
    ball.transform().SetPosition({kLauncherX[k] + Random::Range(-0.2f, 0.2f), kLauncherY, 0});
    ball.SetActive(true);
    auto* rb = ball.GetComponent<Rigidbody>();
    rb->Sleep();
    const float side = k == 0 ? 1.0f : k == 2 ? -1.0f : (recycled % 2 ? 1.0f : -1.0f);
    const Vector3 dir = Vector3{0.6f * side, -0.8f, 0};
    rb->AddForce(dir * static_cast<float>(Random::Range(200, 300)));
    ball.GetComponent<BallProbe>()->tossedUntil = 0;
  }

  // The fastest ball among the pillars (between the top row and the last one) after a step.
  void Measure() {
    for (GameObject* b : balls) {
      const Vector3 p = b->transform().position();
      if (p.y > 0.5f || p.y < -8.5f) continue;
      const float v = b->GetComponent<Rigidbody>()->velocity().Magnitude();
      if (v > maxSpeedInPegs) maxSpeedInPegs = v;
    }
  }

  std::uint64_t FinalHash() {
    std::uint64_t h = hash;
    for (GameObject* b : balls) {
      const Vector3 p = b->transform().position();
      Mix(h, Bits(p.x));
      Mix(h, Bits(p.y));
    }
    return h;
  }
};

inline void BallProbe::OnCollisionEnter(const Collision& c) {
  Heard(1, c.gameObject);
}

inline void BallProbe::OnCollisionStay(const Collision& c) {
  Heard(2, c.gameObject);
  if (c.gameObject->CompareTag("EventSquareHat")) {
    const std::uint64_t now = Physics::StepCount();
    if (now < tossedUntil || board->openHats.empty()) return;
    tossedUntil = now + 50;
    ++board->tosses;
    const Vector2 target = board->openHats[static_cast<std::size_t>(
        Random::Range(0, static_cast<int>(board->openHats.size())))];
    const Vector3 p = transform().position();
    const float j = static_cast<float>(Random::Range(3, 6));
    gameObject().GetComponent<Rigidbody>()->SetVelocity({target.x - p.x, target.y - p.y + j, 0});
  } else if (c.gameObject->CompareTag("WallRight")) {
    ++board->pushes;
    gameObject().GetComponent<Rigidbody>()->AddForce({-20, 20, 0});
  }
}

inline void BallProbe::OnTriggerEnter(Collider& o) {
  Heard(4, &o.gameObject());
  if (o.gameObject().CompareTag("EventSquare")) ++board->exits;
  if (o.gameObject().CompareTag("EventSquare") || o.gameObject().CompareTag("DeleWall"))
    board->Relaunch(gameObject());
}

inline void BallProbe::Heard(std::uint64_t kind, GameObject* other) {
  ++board->events;
  if (!board->record) return;
  Mix(board->hash, id * 8 + kind);
  Mix(board->hash, std::hash<std::string>{}(other ? other->name() : std::string()));
}

}  // namespace engine::pinboard
