// The same seed and the same steps give the same contacts in the same order: two runs of a peg
// board in one process, torn down completely between them, hash alike.

#include <cstdio>

#include "peg_board.h"
#include "physics_fixture.h"
#include "pin_board.h"

namespace engine::phystest {
namespace {

struct RunResult {
  std::uint64_t hash;
  std::uint64_t events;
  std::uint64_t recycled;
};

RunResult RunBoard(std::uint64_t seed) {
  Scene::Clear();
  Physics::Reset();
  Random::Seed(seed);
  pegboard::Board board;
  board.Build(40);
  for (int i = 0; i < 750; ++i) Physics::Step(0.02f);  // 15 s
  RunResult r{board.FinalHash(), board.events, board.recycled};
  Scene::Clear();
  Physics::Reset();
  return r;
}

TEST_F(PhysicsTest, PegBoardRunsHashAlikeWithTheSameSeed) {
  const RunResult a = RunBoard(1);
  const RunResult b = RunBoard(1);
  std::printf("peg board hash %016llx (%llu events, %llu balls recycled)\n",
              static_cast<unsigned long long>(a.hash), static_cast<unsigned long long>(a.events),
              static_cast<unsigned long long>(a.recycled));
  EXPECT_EQ(a.hash, b.hash);
  EXPECT_EQ(a.events, b.events);
  EXPECT_GT(a.events, 1000u);  // the balls did strike pegs
  EXPECT_GT(a.recycled, 20u);  // and went round through the bottom trigger
  EXPECT_EQ(Physics::BodyCount(), 0);
  // Another seed plays differently (the hash sees the run, not only the set-up).
  EXPECT_NE(RunBoard(2).hash, a.hash);
}

// The game's board, balls passing through each other and swept by their centres (the cheap
// setting): two runs hash alike, and no ball slips past the squares and hats into the bottom.
TEST_F(PhysicsTest, BoardWithCentreSweepRunsHashAlikeAndLosesNoBall) {
  struct Run {
    std::uint64_t hash, events, exits, recycled;
  };
  auto run = [] {
    Scene::Clear();
    Physics::Reset();
    Physics::SetContinuousMode(Physics::ContinuousMode::Centres);
    Random::Seed(7);
    pinboard::Board board;
    board.Build(60, 1);
    for (int i = 0; i < 1000; ++i) Physics::Step(0.02f);  // 20 s
    Run r{board.FinalHash(), board.events, board.exits, board.recycled};
    Scene::Clear();
    Physics::Reset();
    Physics::SetContinuousMode(Physics::ContinuousMode::Full);
    return r;
  };
  const Run a = run();
  const Run b = run();
  EXPECT_EQ(a.hash, b.hash);
  EXPECT_EQ(a.events, b.events);
  EXPECT_GT(a.exits, 60u);         // every ball went round at least once on average
  EXPECT_EQ(a.recycled, a.exits);  // and each left through a square
}

}  // namespace
}  // namespace engine::phystest
