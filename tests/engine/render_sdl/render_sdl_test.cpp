// The SDL backend: real fonts (DejaVu Sans, the Chinese fallback, a glyph no font has), PNG
// screenshots read back through SDL_image, pointer input from SDL events reaching a button and a
// drag, touch, the window's close, and a window on SDL's dummy video driver.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/core/debug.h"
#include "engine/draw/frame_renderer.h"
#include "engine/draw/png_writer.h"
#include "engine/render/screen.h"
#include "engine/render/sdl/sdl_draw_assets.h"
#include "engine/render/sdl/sdl_window.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/input.h"
#include "engine/ui/ui.h"

namespace engine {
namespace {

constexpr std::uint32_t kBlack = PackRgba(0, 0, 0, 255);

class SdlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::SetSize(200, 300);
    RegisterUiComponents();
    EventSystem::Reset();
    Application::Reset();
  }
  void TearDown() override {
    Scene::Clear();
    EventSystem::Reset();
    Application::Reset();
    Screen::Reset();
  }
  GameObject* MakeCanvas() {
    GameObject* go = GameObject::Create("Canvas");
    go->AddComponent<Canvas>();
    go->AddComponent<GraphicRaycaster>();
    return go;
  }
  // A rectangle of `size` centred at screen pixel `centre`.
  GameObject* MakeRect(std::string_view name, GameObject* parent, Vector2 centre, Vector2 size) {
    GameObject* go = GameObject::Create(name, &parent->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(centre - Vector2{100, 150});
    return go;
  }
  int CountNot(const PixelBuffer& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += b.At(x, y) != kBlack;
    return n;
  }
};

TEST_F(SdlTest, SystemFontsDrawLatinAndChineseAndSkipWhatNoFontHas) {
  SdlDrawAssets assets;
  ASSERT_EQ(assets.fontFiles().size(), 2u) << "DejaVu Sans and WenQuanYi Micro Hei installed";
  FrameRenderer renderer(&assets);
  GameObject* canvas = MakeCanvas();
  struct Case {
    const char* text;
    Vector2 centre;
  } cases[] = {{"Hello", {100, 250}},
               {"\xE9\x87\x91\xE5\xB8\x81", {100, 150}},  // 金币
               {"\xF4\x8F\xBF\xBD", {100, 50}}};          // U+10FFFD
  for (const Case& c : cases) {
    auto* t = MakeRect(c.text, canvas, c.centre, {180, 60})->AddComponent<Text>();
    t->SetText(c.text);
    t->fontSize = 32;
    t->alignment = TextAnchor::MiddleCenter;
    t->SetColor(Color::white());
  }
  PixelBuffer buf;
  renderer.Render(buf);
  const int latin = CountNot(buf, 10, 220, 190, 280);
  const int chinese = CountNot(buf, 10, 120, 190, 180);
  EXPECT_GT(latin, 100);
  EXPECT_GT(chinese, 100) << "the fallback font has the glyphs";
  EXPECT_EQ(CountNot(buf, 10, 20, 190, 80), 0) << "a glyph no font has is a blank";
  EXPECT_EQ(CountNot(buf, 0, 0, 200, 300), latin + chinese) << "nothing outside the rectangles";
  EXPECT_EQ(renderer.stats().glyphsDrawn, 7);
  renderer.Render(buf);
  EXPECT_EQ(renderer.stats().glyphsRasterized, 0);
}

// A label growing through its sizes (a counter popping in) asks for each size once: the sizes
// share one open font per file, and a glyph or the metrics at a size come out the same after
// other sizes as from fonts that never saw them.
TEST_F(SdlTest, EverySizeSharesTheFontsOpenedOnce) {
  auto openFiles = [] {
    std::error_code ec;
    int n = 0;
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd", ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
      ++n;
    return n;
  };
  SdlDrawAssets fresh;
  GlyphBitmap want, wantBold;
  ASSERT_TRUE(fresh.RasterizeGlyph(U'g', 21, want));
  ASSERT_TRUE(fresh.RasterizeBoldGlyph(U'g', 21, wantBold));
  const FontMetrics wantMetrics = fresh.Metrics(21);

  SdlDrawAssets assets;
  GlyphBitmap g;
  ASSERT_TRUE(assets.RasterizeGlyph(U'g', 40, g));  // the fonts are open now
  const int before = openFiles();
  LogCapture cap;
  for (int px = 1; px <= 120; ++px) {
    ASSERT_TRUE(assets.RasterizeGlyph(U'g', px, g)) << px;
    ASSERT_TRUE(assets.RasterizeBoldGlyph(U'\u91d1', px, g)) << px;  // from the fallback, made bold
    EXPECT_GT(assets.Metrics(px).lineSkip, 0) << px;
  }
  EXPECT_EQ(openFiles(), before) << "a size opened files of its own";
  EXPECT_EQ(cap.CountOf(LogLevel::Error), 0u);
  GlyphBitmap got, gotBold;
  ASSERT_TRUE(assets.RasterizeGlyph(U'g', 21, got));
  ASSERT_TRUE(assets.RasterizeBoldGlyph(U'g', 21, gotBold));
  for (auto [a, b] : {std::pair{&got, &want}, std::pair{&gotBold, &wantBold}}) {
    EXPECT_EQ(a->width, b->width);
    EXPECT_EQ(a->height, b->height);
    EXPECT_EQ(a->top, b->top);
    EXPECT_EQ(a->advance, b->advance);
    EXPECT_EQ(a->alpha, b->alpha);
  }
  EXPECT_NE(got.alpha, gotBold.alpha) << "bold is bold";
  const FontMetrics m = assets.Metrics(21);
  EXPECT_EQ(m.ascent, wantMetrics.ascent);
  EXPECT_EQ(m.descent, wantMetrics.descent);
  EXPECT_EQ(m.lineSkip, wantMetrics.lineSkip);
}

TEST_F(SdlTest, ScreenshotReadsBackWithItsPixelsAndRows) {
  PixelBuffer b;
  b.Resize(3, 2);
  b.Fill(kBlack);
  b.Row(1)[0] = PackRgba(255, 0, 0, 255);  // top-left
  b.Row(0)[2] = PackRgba(0, 0, 255, 128);  // bottom-right, half transparent
  const auto path = std::filesystem::temp_directory_path() /
                    ("render_sdl_" + std::to_string(::getpid()) + "/shot.png");
  ASSERT_TRUE(WritePng(b, path.string()));
  SDL_Surface* s = IMG_Load(path.c_str());
  ASSERT_NE(s, nullptr) << IMG_GetError();
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  ASSERT_EQ(rgba->w, 3);
  ASSERT_EQ(rgba->h, 2);
  auto px = [&](int x, int y) {
    return *reinterpret_cast<const std::uint32_t*>(static_cast<const unsigned char*>(rgba->pixels) +
                                                   y * rgba->pitch + x * 4);
  };
  EXPECT_EQ(px(0, 0), PackRgba(255, 0, 0, 255));
  EXPECT_EQ(px(2, 1), PackRgba(0, 0, 255, 128));
  EXPECT_EQ(px(1, 0), kBlack);
  SDL_FreeSurface(rgba);
  std::filesystem::remove_all(path.parent_path());

  LogCapture log;
  EXPECT_FALSE(WritePng(b, "/proc/no/such/dir/shot.png"));
  EXPECT_TRUE(
      log.Contains(LogLevel::Error, "Screenshot: cannot create /proc/no/such/dir/shot.png"));
}

// Pointer events pushed through SDL's queue, as the window's event loop receives them.
class PointerTest : public SdlTest {
 protected:
  void SetUp() override {
    SdlTest::SetUp();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
  }
  void TearDown() override {
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    SdlTest::TearDown();
  }
  // Window coordinates: origin top-left (the window is not open: it is the screen's size).
  static void PushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
      e.motion.state = SDL_BUTTON_LMASK;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    SDL_PushEvent(&e);
  }
  // The input step: the window's events, then the event system.
  void Step() {
    window_.PumpEvents();
    EventSystem::Step();
  }
  SdlWindow window_;
};

struct ClickCounter {
  int clicks = 0;
  void OnClick() { ++clicks; }
};

class DragLog : public Behaviour,
                public IBeginDragHandler,
                public IDragHandler,
                public IEndDragHandler {
 public:
  std::vector<Vector2> seen;
  std::string log;
  void OnBeginDrag(PointerEventData&) override { log += "begin "; }
  void OnDrag(PointerEventData& e) override {
    log += "drag ";
    seen.push_back(e.position);
  }
  void OnEndDrag(PointerEventData&) override { log += "end"; }
};

TEST_F(PointerTest, MouseClickReachesAButtonAndADragFollows) {
  GameObject* canvas = MakeCanvas();
  GameObject* buttonGo = MakeRect("Button", canvas, {50, 250}, {60, 40});
  buttonGo->AddComponent<Image>();
  auto* button = buttonGo->AddComponent<Button>();
  ClickCounter counter;
  button->onClick += Delegate<void()>::Bind<&ClickCounter::OnClick>(&counter);
  int& clicks = counter.clicks;
  GameObject* pillar = MakeRect("Pillar", canvas, {100, 100}, {60, 60});
  pillar->AddComponent<Image>();
  auto* drag = pillar->AddComponent<DragLog>();

  // the button's centre (50, 250) is window pixel (50, 300 - 250 - 1) from the top
  PushMouse(SDL_MOUSEMOTION, 50, 49);
  Step();
  PushMouse(SDL_MOUSEBUTTONDOWN, 50, 49);
  Step();
  PushMouse(SDL_MOUSEBUTTONUP, 50, 49);
  Step();
  EXPECT_EQ(clicks, 1);

  PushMouse(SDL_MOUSEMOTION, 100, 199);
  PushMouse(SDL_MOUSEBUTTONDOWN, 100, 199);
  Step();
  PushMouse(SDL_MOUSEMOTION, 100, 179);  // 20 pixels up the screen
  Step();
  PushMouse(SDL_MOUSEMOTION, 130, 179);
  Step();
  PushMouse(SDL_MOUSEBUTTONUP, 130, 179);
  Step();
  EXPECT_EQ(drag->log, "begin drag drag end");
  ASSERT_EQ(drag->seen.size(), 2u);
  EXPECT_FLOAT_EQ(drag->seen[1].x, 130.5f);
  EXPECT_FLOAT_EQ(drag->seen[1].y, 120.5f);
  EXPECT_EQ(clicks, 1);
}

TEST_F(PointerTest, TranslatorFollowsTheFirstFingerAndScalesToTheScreen) {
  PointerTranslator t;
  PointerSample s;
  SDL_Event e{};
  e.type = SDL_FINGERDOWN;
  e.tfinger.fingerId = 7;
  e.tfinger.x = 0.25f;
  e.tfinger.y = 0.25f;
  ASSERT_TRUE(t.Translate(e, 100, 200, 200, 400, s));  // a window drawn at twice its size
  EXPECT_TRUE(s.down);
  EXPECT_NEAR(s.position.x, 51, 1e-3);   // (25 + 0.5) * 2
  EXPECT_NEAR(s.position.y, 299, 1e-3);  // (200 - 50 - 0.5) * 2
  e.tfinger.fingerId = 8;                // a second finger is not the pointer
  EXPECT_FALSE(t.Translate(e, 100, 200, 200, 400, s));
  e.type = SDL_FINGERUP;
  EXPECT_FALSE(t.Translate(e, 100, 200, 200, 400, s));
  e.tfinger.fingerId = 7;
  ASSERT_TRUE(t.Translate(e, 100, 200, 200, 400, s));
  EXPECT_FALSE(s.down);
  // the mouse copy SDL makes of a touch is left out; a right click is no pointer press
  SDL_Event m{};
  m.type = SDL_MOUSEBUTTONDOWN;
  m.button.which = SDL_TOUCH_MOUSEID;
  m.button.button = SDL_BUTTON_LEFT;
  EXPECT_FALSE(t.Translate(m, 100, 200, 200, 400, s));
  m.button.which = 0;
  m.button.button = SDL_BUTTON_RIGHT;
  EXPECT_FALSE(t.Translate(m, 100, 200, 200, 400, s));
}

TEST_F(PointerTest, ClosingTheWindowQuitsTheGame) {
  for (Uint32 type : {static_cast<Uint32>(SDL_QUIT), static_cast<Uint32>(SDL_WINDOWEVENT)}) {
    Application::Reset();
    SDL_Event e{};
    e.type = type;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&e);
    EXPECT_FALSE(Application::QuitRequested());
    window_.PumpEvents();
    EXPECT_TRUE(Application::QuitRequested());
  }
}

TEST_F(PointerTest, FrameFitsTheWindowWithBarsAndPointsMapBackThroughIt) {
  struct Case {
    int ww, wh;         // window
    float scale, x, y;  // the fit of a 540 x 960 frame
  } cases[] = {
      {540, 960, 1, 0, 0},                                          // the frame's own size
      {1080, 1920, 2, 0, 0},                                        // twice
      {900, 700, 700.0f / 960, (900 - 540 * 700.0f / 960) / 2, 0},  // landscape: bars at the sides
      {540, 1200, 1, 0, 120},                                       // taller: bars above and below
  };
  for (const Case& c : cases) {
    const FrameFit fit = FrameFit::Of(c.ww, c.wh, 540, 960);
    EXPECT_NEAR(fit.sx, c.scale, 1e-5) << c.ww << "x" << c.wh;
    EXPECT_FLOAT_EQ(fit.sx, fit.sy);
    EXPECT_NEAR(fit.x, c.x, 1e-3);
    EXPECT_NEAR(fit.y, c.y, 1e-3);
    // the frame's top-left and bottom-right corners land on its own corner pixels' centres
    const Vector2 tl = fit.ToFrame(fit.x + 0.5f * fit.sx - 0.5f, fit.y + 0.5f * fit.sy - 0.5f);
    EXPECT_NEAR(tl.x, 0.5f, 1e-3);
    EXPECT_NEAR(tl.y, 959.5f, 1e-3);
    const Vector2 br = fit.ToFrame(fit.x + 539.5f * fit.sx - 0.5f, fit.y + 959.5f * fit.sy - 0.5f);
    EXPECT_NEAR(br.x, 539.5f, 1e-2);
    EXPECT_NEAR(br.y, 0.5f, 1e-2);
  }
  // a press on the left bar of the landscape window lies left of the frame
  const FrameFit wide = FrameFit::Of(900, 700, 540, 960);
  EXPECT_LT(wide.ToFrame(10, 350).x, 0);
  PointerTranslator t;
  PointerSample s;
  SDL_Event m{};
  m.type = SDL_MOUSEBUTTONDOWN;
  m.button.button = SDL_BUTTON_LEFT;
  m.button.x = 450;  // the window's middle is the frame's middle
  m.button.y = 350;
  ASSERT_TRUE(t.Translate(m, wide, 900, 700, s));
  EXPECT_NEAR(s.position.x, 270, 1);
  EXPECT_NEAR(s.position.y, 480, 1);
}

TEST_F(PointerTest, WheelAndArrowKeysGiveScrollStepsForOneFrame) {
  SDL_Event w{};
  w.type = SDL_MOUSEWHEEL;
  w.wheel.y = 2;
  w.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  SDL_PushEvent(&w);
  for (SDL_Keycode k : {SDLK_UP, SDLK_PAGEDOWN, SDLK_a}) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    SDL_PushEvent(&e);
  }
  Step();
  EXPECT_FLOAT_EQ(Input::mouseScrollDelta().y, 2 + 1 - 5);
  Step();
  EXPECT_FLOAT_EQ(Input::mouseScrollDelta().y, 0);
}

TEST_F(PointerTest, EscAndPArePressesForOneFrameAndTheFocusIsFollowed) {
  auto key = [](SDL_Keycode k, bool repeat) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    e.key.repeat = repeat ? 1 : 0;
    SDL_PushEvent(&e);
  };
  auto focus = [](Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    SDL_PushEvent(&e);
  };
  key(SDLK_ESCAPE, false);
  Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::P));
  key(SDLK_p, false);
  Step();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::P));
  key(SDLK_p, true);  // a held key's repeat is no press: it would pause and resume at once
  Step();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::P));

  EXPECT_TRUE(Input::applicationFocus());
  focus(SDL_WINDOWEVENT_FOCUS_LOST);
  Step();
  EXPECT_FALSE(Input::applicationFocus());
  EXPECT_TRUE(Input::FocusChanged());
  Step();
  EXPECT_FALSE(Input::FocusChanged());
  // lost and back within one frame: nothing to tell
  focus(SDL_WINDOWEVENT_FOCUS_GAINED);
  focus(SDL_WINDOWEVENT_FOCUS_LOST);
  Step();
  EXPECT_FALSE(Input::applicationFocus());
  EXPECT_FALSE(Input::FocusChanged());
  focus(SDL_WINDOWEVENT_FOCUS_GAINED);
  Step();
  EXPECT_TRUE(Input::applicationFocus());
  EXPECT_TRUE(Input::FocusChanged());
}

TEST_F(SdlTest, WindowPlacementIsReadBackAndABadFileChangesNothing) {
  const std::string path = ::testing::TempDir() + "pegstorm_window_place.txt";
  WindowSettings place;
  place.x = 40;
  place.y = 60;
  place.width = 700;
  place.height = 900;
  SaveWindowPlacement(path, place);
  WindowSettings back;
  ASSERT_TRUE(LoadWindowPlacement(path, back));
  EXPECT_EQ(back.x, 40);
  EXPECT_EQ(back.y, 60);
  EXPECT_EQ(back.width, 700);
  EXPECT_EQ(back.height, 900);
  for (const char* bad : {"", "1 2 3", "0 0 50 900", "0 0 700 99999", "a b c d"}) {
    std::ofstream(path, std::ios::trunc) << bad;
    WindowSettings s;
    EXPECT_FALSE(LoadWindowPlacement(path, s)) << bad;
    EXPECT_EQ(s.width, 540) << bad;
    EXPECT_EQ(s.x, WindowSettings::kCentred) << bad;
  }
  std::remove(path.c_str());
}

TEST_F(SdlTest, WindowOnTheDummyDriverKeepsTheFrameSizeAndTheScreenAwake) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  SdlWindow window;
  Screen::SetSize(90, 160);  // the frame the game draws
  if (!window.Open({180, 320, 1, -1, "test"})) GTEST_SKIP() << "no dummy video driver here";
  EXPECT_EQ(Screen::width(), 90);  // the window scales the frame; the frame keeps its size
  EXPECT_EQ(Screen::height(), 160);
  WindowSettings now;
  ASSERT_TRUE(window.Placement(now));
  EXPECT_EQ(now.width, 180);
  EXPECT_EQ(now.height, 320);
  EXPECT_FALSE(SDL_IsScreenSaverEnabled());
  window.ApplySettings(0, 30);
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());
  PixelBuffer b;
  b.Resize(90, 160);
  b.Fill(kBlack);
  window.Present(b);
  window.Close();
  EXPECT_FALSE(window.isOpen());
}

}  // namespace
}  // namespace engine
