#pragma once
// The start-up and the headless run shared by the web page, the wasm run under node and its
// native twin (pegstorm_webrun), so that the two builds can be compared frame by frame.
//
//   engine::CommandLine cl = engine::ParseCommandLine(argc, argv);
//   return pegstorm::web::RunHeadless(cl, trace);   // prints what pegstorm --headless prints

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/app/command_line.h"
#include "engine/store/store.h"

namespace pegstorm::web {

// Opens the save, seeds the random source and loads the main scene with the game's first-frame
// steps, at a screen of width x height. False (and the reason on stderr) when it cannot.
bool StartGame(const engine::StoreDef& save, std::uint64_t seed, int width, int height);

// What the board holds now, hashed: every ball's position and attack value, money, pillar hits.
// Equal digests on two builds mean the two runs are in the same state (to the bit).
struct FrameDigest {
  std::uint64_t hash = 0;
  int balls = 0;
  float money = 0;
  std::int64_t pillarHits = 0;
};
FrameDigest Digest();
// One line of a trace: "frame N hash H balls B money M hits P", then the ball positions when
// `withBalls` (for reporting where two runs part).
std::string TraceLine(std::int64_t frame, const FrameDigest& d, bool withBalls);

// The headless run of `pegstorm --headless` (frames of --frame-dt, --autobuy's player at the
// input step), on a save in memory unless --save is given. Writes a trace line per frame to
// `trace` when it is not null. Prints the run's line and the autobuy summary as pegstorm does.
int RunHeadless(const engine::CommandLine& cl, std::FILE* trace);

}  // namespace pegstorm::web
