// Reference scenes: small pictures of what the renderer's looks must come out as (anti-aliased
// edges, gradients, a rounded panel with its soft shadow, a sprite scaled up, down and turned,
// text blended over a ramp, with an outline, a sprite flashing white), each compared pixel by pixel
// with a committed PNG within a small tolerance. And the properties a picture cannot show by eye:
// bands drawn on several threads give the very same picture, and a sprite's transparent texels
// never darken what it is drawn on.
//
// After a deliberate change to the look, write the references again and look at them:
//   PEGSTORM_UPDATE_REFERENCES=1 build/engine/engine_draw_tests --gtest_filter='DrawReference*'
// (the pictures are tests/engine/draw/reference/*.png; a failing comparison writes the picture it
// got beside the build's test binary as <name>.actual.png).

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/random.h"
#include "engine/draw/png_writer.h"
#include "engine/render/material.h"
#include "engine/ui/canvas_group.h"
#include "tests/engine/draw/draw_fixture.h"

namespace engine::drawtest {
namespace {

constexpr int kChannelTolerance = 2;  // 8-bit levels a channel may differ by (float rounding)

std::string ReferencePath(const std::string& name) {
  return std::string(PEGSTORM_SOURCE_DIR) + "/tests/engine/draw/reference/" + name + ".png";
}

void ExpectMatchesReference(const PixelBuffer& got, const std::string& name) {
  const std::string path = ReferencePath(name);
  if (const char* update = std::getenv("PEGSTORM_UPDATE_REFERENCES"); update && *update == '1') {
    ASSERT_TRUE(WritePng(got, path));
    return;
  }
  PixelBuffer want;
  ASSERT_TRUE(ReadPng(path, want)) << "no reference picture " << path;
  ASSERT_EQ(want.width, got.width);
  ASSERT_EQ(want.height, got.height);
  int bad = 0, worst = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < got.height; ++y)
    for (int x = 0; x < got.width; ++x) {
      const std::uint32_t a = got.At(x, y), b = want.At(x, y);
      const int d =
          std::max({std::abs(ChannelR(a) - ChannelR(b)), std::abs(ChannelG(a) - ChannelG(b)),
                    std::abs(ChannelB(a) - ChannelB(b)), std::abs(ChannelA(a) - ChannelA(b))});
      worst = std::max(worst, d);
      if (d > kChannelTolerance && bad++ == 0) {
        firstX = x;
        firstY = y;
      }
    }
  if (bad > 0) WritePng(got, name + ".actual.png");
  EXPECT_EQ(bad, 0) << name << ": " << bad << " pixels differ by more than " << kChannelTolerance
                    << " (worst " << worst << ", first at " << firstX << "," << firstY
                    << "); the picture drawn is " << name << ".actual.png";
}

// Glyphs as round blobs with soft rims (real fonts differ between machines; these do not): each
// a disc of 0.6 em standing on the baseline, its coverage the share of each pixel inside.
class BlobAssets final : public DrawAssets {
 public:
  bool LoadImage(const std::string& file, RgbaImage& out) override {
    if (file != "ball16.png") return false;
    // 16 x 16: an orange disc with a pale highlight, transparent (black, alpha 0) around it
    out.width = out.height = 16;
    out.pixels.assign(256, 0);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const float dx = x + 0.5f - 8, dy = y + 0.5f - 8;
        const float cov = std::clamp(7.0f - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
        const bool light = std::hypot(dx + 2.5f, dy + 2.5f) < 2.5f;
        out.pixels[y * 16 + x] = cov > 0 ? PackRgba(light ? 255 : 240, light ? 240 : 120,
                                                    light ? 200 : 20, static_cast<int>(cov * 255))
                                         : 0;
      }
    return true;
  }
  bool RasterizeGlyph(char32_t cp, int px, GlyphBitmap& out) override {
    out.advance = px * 7 / 10;
    if (cp == ' ') return true;
    const int d = std::max(2, px * 6 / 10);
    out.width = out.height = d;
    out.top = d;
    out.alpha.resize(static_cast<std::size_t>(d) * d);
    const float r = d / 2.0f;
    for (int y = 0; y < d; ++y)
      for (int x = 0; x < d; ++x) {
        const float dist = std::hypot(x + 0.5f - r, y + 0.5f - r);
        out.alpha[y * d + x] =
            static_cast<std::uint8_t>(std::clamp(r - dist + 0.5f, 0.0f, 1.0f) * 255);
      }
    return true;
  }
  FontMetrics Metrics(int px) override { return {px * 8 / 10, px * 2 / 10, px}; }
};

std::shared_ptr<const Sprite> BallSprite() {
  auto tex = std::make_shared<Texture>();
  tex->path = "Test/ball16";
  tex->file = "ball16.png";
  tex->width = tex->height = 16;
  auto s = std::make_shared<Sprite>();
  s->name = "ball16";
  s->texture = tex;
  s->rect = {0, 0, 16, 16};
  return s;
}

class DrawReference : public DrawTest {
 protected:
  static constexpr int kSide = 96;
  void SetUp() override {
    DrawTest::SetUp();
    Screen::SetSize(kSide, kSide);
  }
  // A camera of 10 pixels a world unit looking at the origin, over a dark blue ground.
  Camera* WorldCamera() {
    Camera* cam = MakeCamera("Camera", {0, 0, -10}, true);
    cam->SetOrthographicSize(kSide / 20.0f);
    cam->SetBackgroundColor({0.08f, 0.09f, 0.18f, 1});
    return cam;
  }
  MeshRenderer* Shape(MeshShape shape, Vector3 at, Vector2 size, Color color, float turn = 0) {
    GameObject* go = GameObject::Create("Shape");
    go->transform().SetPosition(at);
    go->transform().SetEulerAngles({0, 0, turn});
    auto* m = go->AddComponent<MeshRenderer>();
    m->shape = shape;
    m->size = size;
    m->color = color;
    return m;
  }
  // An image whose centre is at screen pixel `centre` of the 96 x 96 picture.
  Image* Panel(GameObject* canvas, Vector2 centre, Vector2 size, Color color) {
    GameObject* go = GameObject::Create("Panel", &canvas->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(centre - Vector2{kSide / 2.0f, kSide / 2.0f});
    auto* img = go->AddComponent<Image>();
    img->SetColor(color);
    return img;
  }
  const PixelBuffer& DrawWith(DrawAssets& assets, int threads = 1) {
    FrameRenderer renderer(&assets);
    renderer.SetThreads(threads);
    renderer.Render(picture_);
    return picture_;
  }
  BlobAssets blobs_;
  PixelBuffer picture_;
};

TEST_F(DrawReference, AntiAliasedEdges) {
  WorldCamera();
  Shape(MeshShape::Box, {-2, 2.5f, 0}, {5, 1}, {0.95f, 0.95f, 0.95f, 1}, 20);
  Shape(MeshShape::Circle, {2.2f, 2.2f, 0}, {3, 3}, {1, 0.55f, 0.1f, 1});
  Shape(MeshShape::Capsule, {-2.5f, -2, 0}, {1.2f, 3.5f}, {0.3f, 0.7f, 1, 1}, -35);
  MeshRenderer* tri = Shape(MeshShape::Polygon, {2, -2.5f, 0}, {1, 1}, {0.4f, 1, 0.6f, 0.8f});
  tri->points = {{-1.8f, -1.2f}, {1.9f, -0.6f}, {-0.3f, 1.9f}, {0, 0}};  // concave
  ExpectMatchesReference(DrawWith(blobs_), "aa_edges");
  // an edge pixel is a blend, not a hard step: the circle's rim holds in-between colours
  int blends = 0;
  for (int x = 0; x < kSide; ++x) {
    const int r = ChannelR(picture_.At(x, 70));
    blends += r > 40 && r < 230;
  }
  EXPECT_GE(blends, 2);
}

TEST_F(DrawReference, Gradients) {
  WorldCamera();
  MeshRenderer* sky = Shape(MeshShape::Box, {-2.2f, 0, 0}, {4, 8.6f}, {0.1f, 0.15f, 0.45f, 1});
  sky->style.gradient = GradientKind::Linear;
  sky->style.gradientColor = {0.95f, 0.6f, 0.4f, 1};  // dusk: blue at the bottom, glow on top
  MeshRenderer* ball = Shape(MeshShape::Circle, {2.3f, 2, 0}, {3.6f, 3.6f}, {1, 1, 1, 1});
  ball->style.gradient = GradientKind::Radial;  // a glossy ball: a highlight up and to the left
  ball->style.gradientColor = {0.85f, 0.1f, 0.15f, 1};
  ball->style.gradientCenter = {-0.4f, 0.4f};
  ball->style.gradientRadius = 1.3f;
  MeshRenderer* bar = Shape(MeshShape::Box, {2.3f, -2.5f, 0}, {3.8f, 2.4f}, {0.2f, 0.8f, 0.3f, 1});
  bar->style.gradient = GradientKind::Linear;
  bar->style.gradientAngle = 30;
  bar->style.gradientColor = {0.2f, 0.8f, 0.3f, 0};  // fades out towards the upper right
  bar->style.cornerRadius = 0.5f;
  ExpectMatchesReference(DrawWith(blobs_), "gradients");
  // the ramp climbs from the bottom to the top of the sky box
  EXPECT_LT(ChannelR(picture_.At(26, 8)), ChannelR(picture_.At(26, 48)));
  EXPECT_LT(ChannelR(picture_.At(26, 48)), ChannelR(picture_.At(26, 88)));
}

TEST_F(DrawReference, RoundedPanelWithSoftShadow) {
  GameObject* canvas = MakeCanvas("Canvas");
  Panel(canvas, {48, 48}, {96, 96}, {0.85f, 0.87f, 0.9f, 1});
  Image* panel = Panel(canvas, {46, 54}, {64, 44}, {1, 1, 1, 1});
  panel->style.cornerRadius = 10;
  panel->style.shadowColor = {0.05f, 0.05f, 0.2f, 0.55f};
  panel->style.shadowOffset = {3, -5};
  panel->style.shadowBlur = 10;
  Image* button = Panel(canvas, {48, 13}, {56, 18}, {0.95f, 0.55f, 0.1f, 1});
  button->style.cornerRadius = 9;  // a pill
  button->style.gradient = GradientKind::Linear;
  button->style.gradientColor = {1, 0.8f, 0.3f, 1};
  button->style.shadowColor = {0.3f, 0.15f, 0, 0.6f};
  button->style.shadowOffset = {0, -2};
  button->style.shadowBlur = 3;
  ExpectMatchesReference(DrawWith(blobs_), "rounded_shadow");
  // the shadow darkens below the panel and fades out with distance
  const int under = ChannelR(picture_.At(50, 29)), far = ChannelR(picture_.At(92, 29));
  EXPECT_LT(under, far);
  EXPECT_EQ(picture_.At(46, 54), PackRgba(255, 255, 255, 255));
  // the corner is cut: the panel's bounding corner shows the shadow or ground, not white
  EXPECT_NE(picture_.At(14, 75), PackRgba(255, 255, 255, 255));
}

TEST_F(DrawReference, ScaledSprite) {
  GameObject* canvas = MakeCanvas("Canvas");
  Panel(canvas, {48, 48}, {96, 96}, {1, 1, 1, 1});
  Panel(canvas, {28, 66}, {48, 48}, {1, 1, 1, 1})->SetSprite(BallSprite());  // x3, bilinear
  Panel(canvas, {70, 80}, {6, 6}, {1, 1, 1, 1})->SetSprite(BallSprite());    // /2.7, a mip
  Panel(canvas, {84, 80}, {11, 11}, {1, 1, 1, 1})->SetSprite(BallSprite());
  Image* turned = Panel(canvas, {66, 30}, {36, 36}, {0.6f, 0.8f, 1, 1});  // tinted and turned
  turned->SetSprite(BallSprite());
  turned->transform().SetEulerAngles({0, 0, 30});
  ExpectMatchesReference(DrawWith(blobs_), "scaled_sprite");
  // premultiplied sampling: the rim of a disc on white never turns darker than the disc itself
  // (straight-alpha filtering pulls in the black of the transparent texels)
  for (int x = 4; x < 52; ++x) {
    const std::uint32_t p = picture_.At(x, 66);
    EXPECT_GE(ChannelG(p), 115) << "dark fringe at x " << x;
  }
}

// A struck figure's flash: the sprite's shape in white by the amount, its alpha kept. Three
// copies at 0, 0.5 and 1, upright (one texture row pair a pixel row) and turned and tinted
// (sampled pixel by pixel), over black so that a pixel of the white copy reads its coverage.
TEST_F(DrawReference, FlashedSprite) {
  Camera* cam = MakeCamera("Camera", {0, 0, -10}, true);
  cam->SetOrthographicSize(kSide / 20.0f);  // 10 pixels a unit, the origin in the middle
  struct Row {
    float y, turn;
    Color tint;
  };
  const Row rows[] = {{2.4f, 0, {1, 1, 1, 1}}, {-2.4f, 30, {0.6f, 0.8f, 1, 1}}};
  const float flashes[] = {0, 0.5f, 1};
  for (const Row& row : rows)
    for (int i = 0; i < 3; ++i) {
      GameObject* go = GameObject::Create("Flashed");
      go->transform().SetPosition({-3.0f + 3.0f * i, row.y, 0});
      go->transform().SetEulerAngles({0, 0, row.turn});
      go->transform().SetLocalScale({18, 18, 1});  // 16 texels over 29 pixels
      auto* sr = go->AddComponent<SpriteRenderer>();
      sr->sprite = BallSprite();
      sr->color = row.tint;
      sr->flash = flashes[i];
    }
  ExpectMatchesReference(DrawWith(blobs_), "flashed_sprite");
  // The disc's texels are orange (red 240 of 255 but in the highlight) times their alpha: the
  // white copy's red lies between the plain copy's and that divided by 240 / 255 and the tint.
  for (const Row& row : rows) {
    const int cy = static_cast<int>(48 + row.y * 10);
    const float k = row.tint.r * 240.0f / 255.0f;
    int shown = 0;
    for (int dy = -15; dy < 15; ++dy)
      for (int dx = -15; dx < 15; ++dx) {
        const std::uint32_t p0 = picture_.At(18 + dx, cy + dy), ph = picture_.At(48 + dx, cy + dy),
                            p1 = picture_.At(78 + dx, cy + dy);
        SCOPED_TRACE(::testing::Message() << "turn " << row.turn << " at " << dx << "," << dy);
        EXPECT_EQ(ChannelR(p1), ChannelG(p1));
        EXPECT_EQ(ChannelR(p1), ChannelB(p1));
        EXPECT_GE(ChannelR(p1) + 1, std::max({ChannelR(p0), ChannelG(p0), ChannelB(p0)}));
        EXPECT_LE(ChannelR(p1) * k, ChannelR(p0) + 2) << "white covers more than the sprite";
        for (auto ch : {ChannelR, ChannelG, ChannelB})
          EXPECT_NEAR(ch(ph), (ch(p0) + ch(p1)) / 2.0, 2) << "half a flash is half way";
        shown += ChannelR(p1) > 250;
      }
    EXPECT_GT(shown, 300) << "the white copy's inside is solid white";
  }
}

// A large sprite kept from frame to frame shows a flash that begins while it stands still.
TEST_F(DrawReference, KeptSpriteShowsItsFlash) {
  WorldCamera();
  GameObject* go = GameObject::Create("Still");
  go->transform().SetLocalScale({55, 55, 1});  // 88 pixels: large enough to be kept
  auto* sr = go->AddComponent<SpriteRenderer>();
  sr->sprite = BallSprite();
  FrameRenderer kept(&blobs_);
  PixelBuffer frame;
  for (float flash : {0.0f, 1.0f, 0.25f}) {
    sr->flash = flash;
    for (int i = 0; i < 3; ++i) kept.Render(frame);
    EXPECT_EQ(frame.pixels, DrawWith(blobs_).pixels) << "flash " << flash;
    if (flash == 1) {
      EXPECT_EQ(frame.At(48, 48), kWhite);
    }
  }
}

TEST_F(DrawReference, BlendedText) {
  GameObject* canvas = MakeCanvas("Canvas");
  Image* ramp = Panel(canvas, {48, 48}, {96, 96}, {0.1f, 0.1f, 0.3f, 1});
  ramp->style.gradient = GradientKind::Linear;
  ramp->style.gradientAngle = 0;
  ramp->style.gradientColor = {0.9f, 0.4f, 0.1f, 1};
  auto label = [&](Vector2 at, int size, Color c, std::string_view s) {
    GameObject* go = GameObject::Create("Label", &canvas->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetSizeDelta({90, 30});
    rt->SetAnchoredPosition(at - Vector2{kSide / 2.0f, kSide / 2.0f});
    auto* t = go->AddComponent<Text>();
    t->SetText(s);
    t->fontSize = size;
    t->alignment = TextAnchor::MiddleCenter;
    t->SetColor(c);
    return go;
  };
  // a bold label with a dark outline, as the money and the prices are drawn
  auto* rim = label({48, 72}, 20, {1, 0.85f, 0.2f, 1}, "ooo o")->AddComponent<Outline>();
  rim->effectColor = {0.1f, 0.05f, 0, 1};
  rim->effectDistance = {1.5f, 1.5f};
  label({48, 48}, 16, {1, 1, 1, 0.5f}, "o <color=#FFE040>oo</color> o");
  GameObject* faded = label({48, 22}, 24, {0.2f, 1, 0.4f, 1}, "oo oo");
  faded->AddComponent<CanvasGroup>()->SetAlpha(0.4f);
  ExpectMatchesReference(DrawWith(blobs_), "blended_text");
}

// The same busy picture drawn by one thread and by four, in bands: not one pixel differs.
TEST_F(DrawReference, BandsOnSeveralThreadsDrawTheSamePicture) {
  Screen::SetSize(200, 330);
  WorldCamera()->SetOrthographicSize(16.5f);
  Random::Seed(3);
  for (int i = 0; i < 120; ++i) {
    MeshRenderer* m = Shape(
        static_cast<MeshShape>(i % 3),
        {Random::Range(-9.0f, 9.0f), Random::Range(-16.0f, 16.0f), 0},
        {Random::Range(0.5f, 3.0f), Random::Range(0.5f, 3.0f)},
        {Random::Range(0.0f, 1.0f), Random::Range(0.0f, 1.0f), Random::Range(0.0f, 1.0f), 0.7f},
        Random::Range(0.0f, 90.0f));
    m->style.gradient = static_cast<GradientKind>(i % 3);
    m->style.shadowColor = {0, 0, 0, i % 4 == 0 ? 0.5f : 0};
    m->style.shadowBlur = 0.6f;
  }
  GameObject* canvas = MakeCanvas("Canvas");
  for (int i = 0; i < 12; ++i) {
    GameObject* go = GameObject::Create("Label", &canvas->transform());
    go->AddComponent<RectTransform>()->SetAnchoredPosition({0, -150.0f + 26 * i});
    go->GetComponent<RectTransform>()->SetSizeDelta({190, 24});
    auto* t = go->AddComponent<Text>();
    t->SetText("oo ooo o");
    t->fontSize = 18;
    t->SetColor({1, 1, 1, 0.8f});
  }
  const PixelBuffer one = DrawWith(blobs_, 1);
  const PixelBuffer four = DrawWith(blobs_, 4);
  ASSERT_EQ(one.pixels.size(), four.pixels.size());
  int differ = 0;
  for (std::size_t i = 0; i < one.pixels.size(); ++i) differ += one.pixels[i] != four.pixels[i];
  EXPECT_EQ(differ, 0);
}

// Large sprites that stay put are kept from one frame to the next and blended from there: the
// frames that blend them, and a frame after one moves, give the very picture a fresh renderer
// draws (on one thread and on four).
TEST_F(DrawReference, KeptSpritesDrawTheSamePictureAsDrawnAnew) {
  WorldCamera();
  Shape(MeshShape::Circle, {0, 0, 0}, {6, 6}, {0.2f, 0.8f, 0.4f, 1});
  GameObject* canvas = MakeCanvas("Canvas");
  Image* big = Panel(canvas, {44, 50}, {80, 80}, {1, 1, 1, 0.9f});  // 16 texels drawn 5 times over
  big->SetSprite(BallSprite());
  Image* turned = Panel(canvas, {60, 40}, {70, 70}, {0.6f, 0.8f, 1, 1});
  turned->SetSprite(BallSprite());
  turned->transform().SetEulerAngles({0, 0, 30});
  for (int threads : {1, 4}) {
    FrameRenderer kept(&blobs_);
    kept.SetThreads(threads);
    PixelBuffer frame;
    for (int i = 0; i < 3; ++i) kept.Render(frame);  // the third blends what the second kept
    PixelBuffer fresh = DrawWith(blobs_);
    EXPECT_EQ(frame.pixels, fresh.pixels) << "a still frame on " << threads << " threads";
    big->gameObject().GetComponent<RectTransform>()->SetAnchoredPosition(
        {-3.5f, 2.25f});  // it moves
    kept.Render(frame);
    fresh = DrawWith(blobs_);
    EXPECT_EQ(frame.pixels, fresh.pixels) << "the frame it moved on " << threads << " threads";
    for (int i = 0; i < 2; ++i) kept.Render(frame);  // still again: kept anew
    EXPECT_EQ(frame.pixels, fresh.pixels) << "still again on " << threads << " threads";
    big->gameObject().GetComponent<RectTransform>()->SetAnchoredPosition({-4, 2});
  }
}

}  // namespace
}  // namespace engine::drawtest
