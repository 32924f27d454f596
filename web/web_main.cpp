// The game in a browser page (index.html) and, given options, the headless run under node.
//
// Page: the save folder /save is IndexedDB-backed (IDBFS) and read in before the game starts;
// each animation frame runs Application::Frame with the wall time since the last one (a stall
// clamped to kMaxFrameTime), the software renderer draws into a PixelBuffer in the draw step and
// the page blits it into the canvas. Pointer samples (mouse and touch, from shell.html) go to
// EventSystem::InjectPointer; Esc and P (key presses, not a held key's repeats) go to
// EventSystem::InjectKey, and the page's focus (shown and the window focused) to InjectFocus. After
// a frame whose commit wrote the save, the save is checkpointed into its one file and the folder
// written back to IndexedDB, one write at a time and at most every kSyncInterval; hiding or leaving
// the page writes at once.
//
// Node: `node pegstorm.js --seconds 60 --seed 1 --autobuy [--trace FILE]` runs web_run.cpp's
// headless run, as pegstorm_webrun does natively.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/application.h"
#include "engine/app/command_line.h"
#include "engine/audio/audio.h"
#include "engine/core/debug.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/draw/frame_renderer.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/web/web_draw_assets.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/store/store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "web/web_audio.h"
#include "web/web_audio_backend.h"
#include "web/web_run.h"

namespace {

constexpr const char* kSavePath = "/save/save.db";
constexpr double kSyncInterval = 0.5;  // seconds between two writes of the save to IndexedDB

struct Page {
  std::unique_ptr<engine::WebDrawAssets> assets;
  std::unique_ptr<engine::FrameRenderer> renderer;
  engine::PixelBuffer picture;
  double lastFrame = 0;             // ms, emscripten_get_now
  double lastSync = -1e9;           // ms, when the last write to IndexedDB started
  bool syncing = false;             // a write to IndexedDB is under way
  std::uint64_t syncedCommits = 0;  // the store's commit count that the last write holds
  int syncsDone = 0;
  bool shown = true;          // the page is visible (not a background tab, not minimised)
  bool windowFocused = true;  // the browser window has the keyboard focus
  bool focusGiven = true;     // the focus the game was last given
};
Page* page = nullptr;

// ---- JavaScript side (the canvas and IndexedDB)
// clang-format off

EM_JS(void, JsMountSave, (), {
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  FS.syncfs(
      true, function(err) {
        if (err) console.error('pegstorm: the save could not be read from IndexedDB: ' + err);
        Module._pegstorm_web_start();
      });
});

EM_JS(void, JsSyncSave, (), {
  FS.syncfs(
      false, function(err) {
        if (err) console.error('pegstorm: the save could not be written to IndexedDB: ' + err);
        Module._pegstorm_web_synced(err ? 0 : 1);
      });
});

EM_JS(void, JsBlit, (const void* pixels, int width, int height, double frameMs, double drawMs), {
  Module.pegstormBlit(pixels, width, height, frameMs, drawMs);
});
// clang-format on

void SyncSave(bool now) {
  engine::Store& store = engine::Store::Active();
  if (!store.IsOpen() || page->syncing) return;
  const double t = emscripten_get_now();
  if (!now &&
      (store.CommitCount() == page->syncedCommits || t - page->lastSync < kSyncInterval * 1000))
    return;
  // one file on its own: the journal is copied in, so IndexedDB never holds a file and a journal
  // from two different moments
  store.Save();
  page->syncedCommits = store.CommitCount();
  page->syncing = true;
  page->lastSync = t;
  JsSyncSave();
}

void PageFrame() {
  const double t0 = emscripten_get_now();
  float dt = static_cast<float>((t0 - page->lastFrame) / 1000.0);
  page->lastFrame = t0;
  if (dt > engine::Application::kMaxFrameTime) dt = engine::Application::kMaxFrameTime;
  if (dt < 0) dt = 0;
  engine::Application::Frame(dt);
  SyncSave(false);
  const double frameMs = emscripten_get_now() - t0;
  const double drawMs = engine::Application::Profile().last[engine::FrameProfile::Draw] * 1000.0;
  JsBlit(page->picture.pixels.data(), page->picture.width, page->picture.height, frameMs, drawMs);
}

// An active object at `path` below any object of the scene ("btn Pillars/imgBG"), the roots'
// own paths first.
engine::GameObject* FindAnywhere(std::string_view path) {
  if (engine::GameObject* go = engine::Scene::Find(path)) return go;
  std::vector<engine::Transform*> todo(engine::Scene::Roots().rbegin(),
                                       engine::Scene::Roots().rend());
  while (!todo.empty()) {
    engine::Transform* t = todo.back();
    todo.pop_back();
    if (!t->gameObject().activeInHierarchy()) continue;
    if (engine::Transform* hit = t->Find(path); hit && hit->gameObject().activeInHierarchy())
      return &hit->gameObject();
    for (auto it = t->children().rbegin(); it != t->children().rend(); ++it) todo.push_back(*it);
  }
  return nullptr;
}

// Esc and P pause and play on, as in the desktop window. P with Ctrl, Alt or Meta is the browser's
// (printing); the browser's own use of Esc (leaving full screen) is left to it.
EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* e, void*) {
  if (e->repeat) return EM_FALSE;
  const std::string_view key = e->key;
  if (key == "Escape") {
    engine::EventSystem::InjectKey(engine::KeyCode::Escape);
  } else if ((key == "p" || key == "P") && !e->ctrlKey && !e->altKey && !e->metaKey) {
    engine::EventSystem::InjectKey(engine::KeyCode::P);
  }
  return EM_FALSE;
}

// The game has the focus while the page is shown and its window focused.
void GiveFocus() {
  const bool focused = page->shown && page->windowFocused;
  if (focused == page->focusGiven) return;
  page->focusGiven = focused;
  engine::EventSystem::InjectFocus(focused);
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  page->shown = !e->hidden;
  GiveFocus();
  return EM_FALSE;
}

EM_BOOL OnWindowFocus(int type, const EmscriptenFocusEvent*, void*) {
  page->windowFocused = type == EMSCRIPTEN_EVENT_FOCUS;
  GiveFocus();
  return EM_FALSE;
}

}  // namespace

extern "C" {

// Called by JsMountSave once the save folder is read in.
EMSCRIPTEN_KEEPALIVE void pegstorm_web_start() {
  engine::StoreDef save;
  save.path = kSavePath;
  save.checkpointPages = 0;  // no helper thread in the page: SQLite checkpoints inside the commit
  const auto seed = static_cast<std::uint64_t>(emscripten_get_now() * 1000.0);
  if (!pegstorm::web::StartGame(save, seed, engine::Screen::kDefaultWidth,
                                engine::Screen::kDefaultHeight)) {
    EM_ASM({
      if (Module.pegstormFailed) Module.pegstormFailed();
    });
    return;
  }
  page->assets =
      std::make_unique<engine::WebDrawAssets>(std::vector<std::string>{"/fonts/DejaVuSans.ttf"});
  page->renderer = std::make_unique<engine::FrameRenderer>(page->assets.get());
  engine::Application::SetProfiling(true);  // the page shows the draw step's time
  auto& slots = engine::Application::GetSlots();
  slots.draw = [] { page->renderer->Render(page->picture); };
  auto previous = slots.input;
  slots.input = [previous] {
    if (previous) {
      previous();
    } else {
      engine::EventSystem::Step();
    }
  };
  // the same sound files as the desktop mixer, through Web Audio once the first tap starts it
  pegstorm::web::StartAudio();
  static pegstorm::web::WebAudioBackend audio(engine::Resources::Root().string() + "/Sound");
  engine::Audio::SetBackend(&audio);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, OnKeyDown);
  emscripten_set_visibilitychange_callback(nullptr, false, OnVisibility);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, OnWindowFocus);
  emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, OnWindowFocus);
  page->lastFrame = emscripten_get_now();
  emscripten_set_main_loop(PageFrame, 0, false);
}

EMSCRIPTEN_KEEPALIVE void pegstorm_web_synced(int ok) {
  page->syncing = false;
  if (ok) ++page->syncsDone;
}

// A pointer sample in canvas pixels (origin top-left, as the browser gives them).
EMSCRIPTEN_KEEPALIVE void pegstorm_web_pointer(float x, float y, int down) {
  engine::EventSystem::InjectPointer({x, static_cast<float>(engine::Screen::height()) - y},
                                     down != 0);
}

// The page is hidden or left: the save goes to IndexedDB now.
EMSCRIPTEN_KEEPALIVE void pegstorm_web_flush() {
  if (page) SyncSave(true);
}

// 1 when everything the game has set is written to IndexedDB (tests wait for it before a reload).
EMSCRIPTEN_KEEPALIVE int pegstorm_web_saved() {
  engine::Store& store = engine::Store::Active();
  return page && !page->syncing && !store.HasPendingChanges() &&
                 store.CommitCount() == page->syncedCommits && page->syncsDone > 0
             ? 1
             : 0;
}

// A stored int of the save (tests read the board's state through it).
EMSCRIPTEN_KEEPALIVE int pegstorm_web_store_int(const char* key, int fallback) {
  return engine::Store::Active().GetInt(key, fallback);
}

// Where an object is on the canvas, found by its path below any object of the scene: true
// (and its centre in canvas pixels, origin top-left, from pegstorm_web_located_x/_y) when there
// is such an active object with a rectangle. Tests click through it.
float g_located[2] = {0, 0};
EMSCRIPTEN_KEEPALIVE int pegstorm_web_locate(const char* path) {
  engine::GameObject* go = FindAnywhere(path);
  if (!go) return 0;
  auto* rect = go->GetComponent<engine::RectTransform>();
  if (!rect) return 0;
  engine::Canvas* canvas = nullptr;
  for (engine::Transform* t = &go->transform(); t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<engine::Canvas>()) canvas = c;
  const engine::Camera* camera = nullptr;
  if (canvas && canvas->EffectiveMode() != engine::RenderMode::ScreenSpaceOverlay)
    camera = canvas->worldCamera() ? canvas->worldCamera() : engine::Camera::main();
  engine::Vector3 corners[4];
  rect->GetWorldCorners(corners);
  engine::Vector2 a = engine::RectTransformUtility::WorldToScreenPoint(camera, corners[0]);
  engine::Vector2 b = engine::RectTransformUtility::WorldToScreenPoint(camera, corners[2]);
  g_located[0] = (a.x + b.x) / 2;
  g_located[1] = static_cast<float>(engine::Screen::height()) - (a.y + b.y) / 2;
  return 1;
}
EMSCRIPTEN_KEEPALIVE float pegstorm_web_located_x() {
  return g_located[0];
}
EMSCRIPTEN_KEEPALIVE float pegstorm_web_located_y() {
  return g_located[1];
}

// 1 once the page's audio runs (after the first gesture).
EMSCRIPTEN_KEEPALIVE int pegstorm_web_audio_running() {
  return pegstorm::web::AudioRunning() ? 1 : 0;
}

// The game clock's time scale (0 while paused; tests check the pause keys through it).
EMSCRIPTEN_KEEPALIVE float pegstorm_web_time_scale() {
  return engine::Time::TimeScale();
}

// Keys in the save (tests compare it across a reload).
EMSCRIPTEN_KEEPALIVE int pegstorm_web_key_count() {
  return static_cast<int>(engine::Store::Active().KeyCount());
}

}  // extern "C"

int main(int argc, char** argv) {
  engine::Resources::SetRoot("/assets");
  if (argc > 1) {
    // node: the headless run; --trace /ABSOLUTE/FILE writes the per-frame trace (to the real file
    // system through node's own fs, which the page does not have)
    std::vector<char*> args;
    const char* tracePath = nullptr;
    for (int i = 0; i < argc; ++i) {
      if (std::strcmp(argv[i], "--trace") == 0 && i + 1 < argc) {
        tracePath = argv[++i];
      } else {
        args.push_back(argv[i]);
      }
    }
    engine::CommandLine cl = engine::ParseCommandLine(static_cast<int>(args.size()), args.data());
    if (!cl.error.empty()) {
      std::fprintf(stderr, "pegstorm: %s\n%s", cl.error.c_str(), engine::Usage());
      return 2;
    }
    engine::Debug::SetEchoToStderr(cl.verbose);
    std::FILE* trace = nullptr;
    if (tracePath) {
      EM_ASM({
        FS.mkdir('/host');
        FS.mount(NODEFS, {root : '/'}, '/host');
      });
      trace = std::fopen((std::string("/host") + tracePath).c_str(), "w");
    }
    int rc = pegstorm::web::RunHeadless(cl, trace);
    if (trace) std::fclose(trace);
    return rc;
  }
  page = new Page();
  JsMountSave();
  return 0;  // the runtime stays: the page's frames run from the browser's main loop
}
