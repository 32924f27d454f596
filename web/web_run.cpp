/*
 * Starts the game and steps it without a window, so that two builds can be compared by the state
 * they reach. StartGame prepares save, random source and scene; RunHeadless then calls
 * Application::Frame in a loop, with the autoplayer hooked into the input slot when asked for.
 * Digest reads the live board and TraceLine turns its result into text, after each frame when
 * there is a trace. The closing digest is taken before the scene is cleared, while the board still
 * stands.
 */
#include "web/web_run.h"

#include <chrono>
#include <cinttypes>
#include <cstring>
#include <memory>

#include "battle/enemy_mgr.h"
#include "engine/app/application.h"
#include "engine/core/format.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/render/screen.h"
#include "engine/scene/scene.h"
#include "framework/component_types.h"
#include "framework/launch.h"
#include "pinball/model/currency_mgr.h"
#include "pinball/view/ball_view_info.h"
#include "pinball/view/pinball_view.h"
#include "pinball/view/pinball_view_mgr.h"
#include "play/auto_buy.h"
#include "play/play_watch.h"

namespace pegstorm::web {
namespace {

// FNV-1a over the bytes of the state.
struct Hash {
  std::uint64_t h = 1469598103934665603ull;
  // Hashes the raw bytes, so T must be trivially copyable and free of padding, whose bytes are not
  // fixed. Floats count by their bits: 0.0 and -0.0 hash differently.
  template <typename T>
  void Add(const T& v) {
    unsigned char b[sizeof v];
    std::memcpy(b, &v, sizeof v);
    for (unsigned char c : b) h = (h ^ c) * 1099511628211ull;
  }
};

}  // namespace

bool StartGame(const engine::StoreDef& save, std::uint64_t seed, int width, int height) {
  // An empty path opens nothing here and is no failure.
  if (save.path.empty() ? false : !engine::Store::OpenActive(save)) {
    std::fprintf(stderr, "pegstorm: cannot open the save %s\n", save.path.c_str());
    return false;
  }
  // Seeded ahead of the load, so that random draws made while the scene loads follow the seed too.
  engine::Random::Seed(seed);
  RegisterComponentTypes();
  if (!engine::Scene::Load("Scenes/Main")) {
    std::fprintf(stderr, "pegstorm: the scene Scenes/Main is missing from %s\n",
                 engine::Resources::Root().c_str());
    // The save may be open by now; a failed start must not leave it so.
    engine::Store::CloseActive();
    return false;
  }
  BeforeFirstFrame();
  engine::Screen::SetSize(width, height);
  return true;
}

FrameDigest Digest() {
  FrameDigest d;
  Hash hash;
  const auto& view = PinballViewMgr::Instance().pinballView;
  if (view) {
    for (const BallViewInfo* ball : view->ballViewInfos) {
      // A ball without an object counts neither in the hash nor in `balls`.
      if (!ball->itemGo) continue;
      const engine::Vector3 p = ball->itemGo->transform().position();
      // The hash depends on order: the same balls listed in another order give another value.
      hash.Add(p.x);
      hash.Add(p.y);
      hash.Add(ball->saveLevel);
      ++d.balls;
    }
    d.pillarHits = view->pillarHitCount;
  }
  d.money = CurrencyMgr::Instance().Money();
  hash.Add(d.money);
  // Without a view the hits stay 0 and are hashed all the same, so the digest is still defined.
  hash.Add(d.pillarHits);
  d.hash = hash.h;
  return d;
}

std::string TraceLine(std::int64_t frame, const FrameDigest& d, bool withBalls) {
  char head[160];
  // money as its exact bits too: two builds may print a float alike that differs in its last bit
  std::uint32_t bits = 0;
  // A money of 1.0f shows as "money 1 (3f800000)".
  std::memcpy(&bits, &d.money, sizeof bits);
  std::snprintf(head, sizeof head,
                "frame %" PRId64 " hash %016" PRIx64 " balls %d money %.9g (%08" PRIx32
                ") hits %" PRId64,
                frame, d.hash, d.balls, static_cast<double>(d.money), bits, d.pillarHits);
  std::string line = head;
  if (withBalls) {
    if (const auto& view = PinballViewMgr::Instance().pinballView) {
      int i = 0;
      for (const BallViewInfo* ball : view->ballViewInfos) {
        // Skipped as in Digest, and `i` does not move on: of three balls with the second lacking
        // its object, the line shows ball 0 and ball 1. The numbers are therefore not indices into
        // the list.
        if (!ball->itemGo) continue;
        const engine::Vector3 p = ball->itemGo->transform().position();
        char b[96];
        std::snprintf(b, sizeof b, " | ball %d at %.9g %.9g level %d", i++,
                      static_cast<double>(p.x), static_cast<double>(p.y), ball->saveLevel);
        line += b;
      }
    }
  }
  return line;
}

int RunHeadless(const engine::CommandLine& cl, std::FILE* trace) {
  engine::StoreDef save;
  save.path = cl.savePath;
  save.checkpointPages = 0;  // no helper thread: the web build has none
  // With no seed given the clock supplies one, so two runs are comparable only when both were
  // given the same seed.
  std::uint64_t seed =
      cl.seed
          ? *cl.seed
          : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  if (!StartGame(save, seed, cl.width, cl.height)) return 1;

  auto& slots = engine::Application::GetSlots();
  std::unique_ptr<AutoBuy> autobuy;
  std::unique_ptr<PlayWatch> watch;  // soft-locks and invariants of the autoplayer's run
  // A copy, since `slots` is a reference and its input may be replaced below.
  const std::function<void()> previousInput = slots.input;
  if (cl.autobuy) {
    // the player acts at the input step, after the pointer, as a finger would (as pegstorm's
    // headless run sets it up)
    AdPolicy ads = AdPolicy::Offers;
    EnumParse(cl.ads, ads);
    autobuy = std::make_unique<AutoBuy>(ads);
    autobuy->SetStepEvents(true);
    watch = std::make_unique<PlayWatch>();
    // The lambda holds plain pointers; the two unique_ptrs above own the player and the watch and
    // must outlive its use. The watch ticks last, so it sees what the player has just done.
    slots.input = [player = autobuy.get(), w = watch.get(), previousInput] {
      if (previousInput) previousInput();
      player->Tick();
      w->Tick();
    };
  }
  const auto start = std::chrono::steady_clock::now();
  std::int64_t frame = 0;
  for (;;) {
    engine::Application::Frame(cl.frameDt);
    ++frame;
    if (trace) {
      std::string line = TraceLine(frame, Digest(), true);
      std::fprintf(trace, "%s\n", line.c_str());
    }
    if (engine::Application::QuitRequested()) break;
    // Checked after the frame, so at least one frame runs even when the limit is 0.
    if (frame >= cl.headlessFrames) break;
  }
  // Put back before this function returns, or the slot would keep pointers to a destroyed player
  // and watch.
  slots.input = previousInput;
  engine::Application::RunQuitSteps();
  // The time includes the quit steps, not just the frames.
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("pegstorm: ran %lld frames, %.2f s of game time in %.3f s\n",
              static_cast<long long>(frame), engine::Time::TimeSinceStart(), wall);
  if (autobuy) {
    const auto& view = PinballViewMgr::Instance().pinballView;
    // Hits and beaten enemies fall back to 0 when there is no view or no EnemyMgr.
    std::fputs(autobuy
                   ->Summary(view ? view->pillarHitCount : 0,
                             EnemyMgr::Exists() ? EnemyMgr::Instance().beatenCount : 0)
                   .c_str(),
               stdout);
    std::fputs(watch->Summary().c_str(), stdout);
  }
  FrameDigest last = Digest();
  std::printf("pegstorm: state %016" PRIx64 " after frame %lld\n", last.hash,
              static_cast<long long>(frame));
  // The scene goes first, so the save is still open while its objects are torn down.
  engine::Scene::Clear();
  engine::Store::CloseActive();
  return 0;
}

}  // namespace pegstorm::web
