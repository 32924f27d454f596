#pragma once
// A small peg board for the determinism test and the physics benchmark: walls, rows
// of static pegs (walls are thick boxes), a bottom trigger "DeleWall" that sends a ball back to the
// top (deactivated, moved, activated, as the object pool recycles it), and balls dropped at seeded
// random places. Every contact and trigger event a ball hears is folded into `hash` with the final
// positions.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine::pegboard {

inline void Mix(std::uint64_t& h, std::uint64_t v) {
  // FNV-1a over the eight bytes of v
  for (int i = 0; i < 8; ++i) {
    h ^= (v >> (8 * i)) & 0xffu;
    h *= 1099511628211ull;
  }
}
inline std::uint64_t Bits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

struct Board;

class BallListener : public Behaviour, public PhysicsListener {
 public:
  Board* board = nullptr;
  std::uint64_t id = 0;
  void OnCollisionEnter(const Collision& c) override { Heard(1, c.gameObject); }
  void OnCollisionStay(const Collision& c) override { Heard(2, c.gameObject); }
  void OnCollisionExit(const Collision& c) override { Heard(3, c.gameObject); }
  void OnTriggerEnter(Collider& o) override;
  void OnTriggerExit(Collider& o) override { Heard(5, &o.gameObject()); }

 private:
  void Heard(std::uint64_t kind, GameObject* other);
};

struct Board {
  static constexpr float kHalfWidth = 2.5f;
  static constexpr float kTop = 10.0f;
  static constexpr float kBallRadius = 0.12f;
  std::vector<GameObject*> balls;
  std::uint64_t hash = 14695981039346656037ull;
  std::uint64_t events = 0;
  std::uint64_t recycled = 0;
  bool record = true;

  // Builds the board and `ballCount` balls under a root "Board".
  void Build(int ballCount) {
    GameObject* root = GameObject::Create("Board");
    // Thick boxes for walls: balls squeezed by a crowd are pushed back, not through.
    const Vector3 wallPos[] = {{-kHalfWidth - 0.25f, kTop / 2 + 5, 0},
                               {kHalfWidth + 0.25f, kTop / 2 + 5, 0},
                               {0, -0.25f, 0}};
    const Vector2 wallSize[] = {{0.5f, kTop + 10}, {0.5f, kTop + 10}, {2 * kHalfWidth + 1, 0.5f}};
    for (int w = 0; w < 3; ++w) {
      GameObject* wall = GameObject::Create("Wall", &root->transform());
      wall->transform().SetPosition(wallPos[w]);
      wall->AddComponent<BoxCollider>()->SetSize(wallSize[w]);
    }
    GameObject* dele = GameObject::Create("DeleWall", &root->transform());
    dele->transform().SetPosition({0, 0.3f, 0});
    auto* trigger = dele->AddComponent<BoxCollider>();
    trigger->SetSize({2 * kHalfWidth, 0.4f});
    trigger->SetIsTrigger(true);
    for (int row = 0; row < 8; ++row)
      for (int col = 0; col < 7; ++col) {
        GameObject* peg = GameObject::Create("Peg", &root->transform());
        const float x = -2.1f + 0.7f * static_cast<float>(col) + (row % 2 ? 0.35f : 0.0f);
        peg->transform().SetPosition({x, 1.5f + 0.9f * static_cast<float>(row), 0});
        auto* c = peg->AddComponent<CircleCollider>();
        c->SetRadius(0.1f);
        c->SetBounciness(0.3f);
      }
    for (int i = 0; i < ballCount; ++i) {
      GameObject* ball = GameObject::Create("Ball_" + std::to_string(i), &root->transform());
      auto* rb = ball->AddComponent<Rigidbody>();
      rb->SetMass(Physics::kDefaultMass);
      rb->SetDrag(0.1f);
      auto* c = ball->AddComponent<CircleCollider>();
      c->SetRadius(kBallRadius);
      c->SetBounciness(0.4f);
      auto* l = ball->AddComponent<BallListener>();
      l->board = this;
      l->id = static_cast<std::uint64_t>(i);
      // A lattice above the board, so that no two balls start inside each other.
      const float x = -2.25f + 0.3f * static_cast<float>(i % 16) + Random::Range(0.0f, 0.05f);
      const float y = kTop + 0.3f * static_cast<float>(i / 16);
      Drop(*ball, {x, y, 0});
      balls.push_back(ball);
    }
  }

  // A random place near the top and a launch force of 200..299 (the board's launch).
  void Drop(GameObject& ball, Vector3 at) {
    const float x = at.x;
    ball.transform().SetPosition(at);
    auto* rb = ball.GetComponent<Rigidbody>();
    rb->Sleep();
    rb->AddForce({static_cast<float>(Random::Range(200, 300)) * (x > 0 ? -1.0f : 1.0f), 0, 0});
  }

  void Recycle(GameObject& ball) {
    ++recycled;
    ball.SetActive(false);
    Drop(ball, {Random::Range(-2.2f, 2.2f), kTop + Random::Range(0.0f, 1.5f), 0});
    ball.SetActive(true);
    ball.GetComponent<Rigidbody>()->AddForce({0, -50, 0});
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

inline void BallListener::OnTriggerEnter(Collider& o) {
  Heard(4, &o.gameObject());
  if (o.gameObject().name() == "DeleWall") board->Recycle(gameObject());
}

inline void BallListener::Heard(std::uint64_t kind, GameObject* other) {
  ++board->events;
  if (!board->record) return;
  Mix(board->hash, id * 8 + kind);
  Mix(board->hash, std::hash<std::string>{}(other ? other->name() : std::string()));
}

}  // namespace engine::pegboard
