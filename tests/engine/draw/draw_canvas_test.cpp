// Interface drawing: images with sprites and colours, sorting of canvases and siblings, alpha of
// colours and canvas groups, fill amounts and methods.

#include <cmath>

#include "engine/ui/canvas_group.h"
#include "tests/engine/draw/draw_fixture.h"

namespace engine::drawtest {
namespace {

// An image without a sprite fills in its plain colour. Centre {40, 50} and size {20, 30} give x
// from 30 up to 50 and y from 35 up to 65, with the upper bounds excluded and y counted upwards.
// So {30, 35} is the first pixel inside, while x = 29 and y = 65 are the first outside.
TEST_F(DrawTest, PlainImageFillsItsRectangleOnly) {
  GameObject* canvas = MakeCanvas("Canvas");
  MakeImage("Box", canvas, {40, 50}, {20, 30}, Color::red());
  Draw();
  // The fixture never sizes buffer_, so these sizes come from Render following the screen.
  EXPECT_EQ(buffer_.width, kW);
  EXPECT_EQ(buffer_.height, kH);
  EXPECT_EQ(At({40, 50}), kRed);
  EXPECT_EQ(CountNot(kBlack, 0, 0, kW, kH), 20 * 30);  // exactly its pixels
  EXPECT_EQ(At({30, 35}), kRed);                       // bottom-left pixel
  EXPECT_EQ(At({29, 50}), kBlack);
  EXPECT_EQ(At({40, 65}), kBlack);  // just above the top edge
}

// The sprite's top-left quadrant shows at the image's top-left: rows are not flipped.
TEST_F(DrawTest, SpritePixelsKeepTheirOrientation) {
  GameObject* canvas = MakeCanvas("Canvas");
  Image* img = MakeImage("Quad", canvas, {60, 80}, {40, 40}, Color::white());
  img->SetSprite(QuadrantSprite());
  Draw();
  // The image spans x 40 to 80 and y 60 to 100, so probes 10 pixels from its centre land in the
  // middle of each quadrant, clear of any blending where the colours meet.
  EXPECT_EQ(At({50, 90}), kRed);    // top-left
  EXPECT_EQ(At({70, 90}), kGreen);  // top-right
  EXPECT_EQ(At({50, 70}), kBlue);   // bottom-left
  EXPECT_EQ(At({70, 70}), kWhite);  // bottom-right
}

TEST_F(DrawTest, SpriteFrameColourAtItsCentreIsTinted) {
  GameObject* canvas = MakeCanvas("Canvas");
  // the top-right frame of the image, tinted half red
  Image* img = MakeImage("Frame", canvas, {60, 80}, {30, 30}, Color(1, 0.5f, 1, 1));
  // The rect counts from the image's top-left: texels 2 and 3 of the two upper rows, all green.
  // The tint multiplies channel by channel, so green becomes 255 x 0.5 = 127.5, rounded to 128,
  // and no neighbouring colour may show.
  img->SetSprite(QuadrantSprite({2, 0, 2, 2}));
  Image* plain = MakeImage("Plain", canvas, {20, 20}, {10, 10}, Color::white());
  plain->SetSprite(Sprite::Plain(Color::blue()));
  Draw();
  EXPECT_EQ(At({60, 80}), PackRgba(0, 128, 0, 255));
  EXPECT_EQ(At({20, 20}), kBlue);
}

// Creation order and sorting order disagree on purpose, so drawing in creation order would put
// blue on top at {60, 80}.
TEST_F(DrawTest, CanvasesBySortingOrderAndChildrenInHierarchyOrder) {
  GameObject* high = MakeCanvas("High", 5);
  GameObject* low = MakeCanvas("Low", 1);  // made later, sorted below
  MakeImage("H", high, {60, 80}, {20, 20}, Color::red());
  MakeImage("L", low, {60, 80}, {40, 40}, Color::blue());
  // inside one canvas, later siblings and children draw on top
  MakeImage("A", low, {20, 20}, {20, 20}, Color::green());
  MakeImage("B", low, {20, 20}, {10, 10}, Color::white());
  Draw();
  EXPECT_EQ(At({60, 80}), kRed);
  // x = 45 is inside L (40 to 80) but outside H (50 to 70), which shows that the lower canvas is
  // drawn and merely covered.
  EXPECT_EQ(At({45, 80}), kBlue);
  EXPECT_EQ(At({20, 20}), kWhite);
  EXPECT_EQ(At({12, 20}), kGreen);

  // 0 is now below Low's 1, so the larger blue image must cover the red one; an order remembered
  // from the first Draw would fail here.
  high->GetComponent<Canvas>()->SetSortingOrder(0);
  Draw();
  EXPECT_EQ(At({60, 80}), kBlue);
}

TEST_F(DrawTest, AlphaOfColourAndCanvasGroupsMultiply) {
  GameObject* canvas = MakeCanvas("Canvas");
  MakeImage("Half", canvas, {20, 20}, {10, 10}, Color(1, 1, 1, 0.5f));
  GameObject* group = MakeRect("Group", canvas, {60, 80}, {120, 160});
  group->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  MakeImage("InGroup", group, {60, 80}, {10, 10}, Color(1, 1, 1, 0.5f));
  GameObject* hidden = MakeRect("Hidden", canvas, {60, 80}, {120, 160});
  hidden->AddComponent<CanvasGroup>()->SetAlpha(0);
  MakeImage("Gone", hidden, {100, 140}, {10, 10}, Color::red());
  Draw();
  // White at half alpha over black gives 127.5, rounded to 128.
  EXPECT_EQ(ChannelR(At({20, 20})), 128);
  EXPECT_EQ(ChannelR(At({60, 80})), 64);  // 0.5 x 0.5
  EXPECT_EQ(At({100, 140}), kBlack);
}

// Covers both ways of switching off: the whole object, and the Image component alone on an active
// object.
TEST_F(DrawTest, InactiveAndDisabledDrawNothing) {
  GameObject* canvas = MakeCanvas("Canvas");
  MakeImage("Off", canvas, {20, 20}, {10, 10}, Color::red())->gameObject().SetActive(false);
  MakeImage("Disabled", canvas, {60, 20}, {10, 10}, Color::red())->SetEnabled(false);
  Draw();
  EXPECT_EQ(CountNot(kBlack, 0, 0, kW, kH), 0);
}

// One row of the fill table. Offsets have y upwards, and what an origin number means depends on
// the method: 1 is the right for Horizontal but the top for Vertical.
struct FillCase {
  const char* what;
  FillMethod method;
  int origin;
  bool clockwise;
  float amount;
  Vector2 shown;   // offset from the centre of a 40 x 40 image that is drawn
  Vector2 hidden;  // and one that is not
};

// The two probes pin down which part is drawn, and the pixel count pins down how much. For
// example, Horizontal from origin 1 at 0.25 keeps x from 70 to 80, so offset 15 (x = 75) is red
// and offset 5 (x = 65) is black.
TEST_F(DrawTest, FillAmountAndMethodShowTheirPart) {
  const FillCase cases[] = {
      {"horizontal from the left", FillMethod::Horizontal, 0, true, 0.5f, {-10, 0}, {10, 0}},
      {"horizontal from the right", FillMethod::Horizontal, 1, true, 0.25f, {15, 0}, {5, 0}},
      {"vertical from the bottom", FillMethod::Vertical, 0, true, 0.5f, {0, -10}, {0, 10}},
      {"vertical from the top", FillMethod::Vertical, 1, true, 0.5f, {0, 10}, {0, -10}},
      // clockwise from the bottom the first quarter is the bottom-left
      {"radial 360 clockwise", FillMethod::Radial360, 0, true, 0.25f, {-10, -10}, {10, -10}},
      {"radial 360 counter-clockwise",
       FillMethod::Radial360,
       0,
       false,
       0.25f,
       {10, -10},
       {-10, -10}},
      {"radial 360 from the top", FillMethod::Radial360, 2, true, 0.5f, {10, 0}, {-10, 0}},
      {"radial 180 from the bottom", FillMethod::Radial180, 0, true, 0.5f, {-10, 5}, {10, 5}},
      {"radial 90 from bottom-left", FillMethod::Radial90, 0, true, 0.5f, {5, 15}, {15, 5}},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* canvas = MakeCanvas("Canvas");
    Image* img = MakeImage("Fill", canvas, {60, 80}, {40, 40}, Color::red());
    img->type = ImageType::Filled;
    img->fillMethod = c.method;
    img->fillOrigin = c.origin;
    img->fillClockwise = c.clockwise;
    img->SetFillAmount(c.amount);
    Draw();
    EXPECT_EQ(At(Vector2{60, 80} + c.shown), kRed);
    EXPECT_EQ(At(Vector2{60, 80} + c.hidden), kBlack);
    const int drawn = CountNot(kBlack, 40, 60, 80, 100);
    // The tolerance is 64 pixels of 1600, which leaves room for the partly covered pixels along
    // slanted radial edges.
    EXPECT_NEAR(drawn, c.amount * 1600, 1600 * 0.04) << "area follows the amount";
    img->SetFillAmount(0);
    Draw();
    EXPECT_EQ(CountNot(kBlack, 0, 0, kW, kH), 0);
    // Each case builds its own canvas at the same place, so the old one must go before the next is
    // drawn. img is not to be used after this.
    Scene::Clear();
  }
}

TEST_F(DrawTest, ScaledCanvasDrawsInScreenPixels) {
  Screen::SetSize(375, 667);  // half the 750 reference: scale factor 0.5
  GameObject* canvas = MakeCanvas("Canvas");
  canvas->AddComponent<CanvasScaler>();
  // Built by hand because MakeRect places things relative to the middle of the 120 x 160 screen,
  // at one unit a pixel.
  GameObject* go = GameObject::Create("Box", &canvas->transform());
  auto* rt = go->AddComponent<RectTransform>();
  rt->SetSizeDelta({100, 100});  // 50 screen pixels
  go->AddComponent<Image>()->SetColor(Color::green());
  Draw();
  const Vector2 centre{375 / 2.0f, 667 / 2.0f};
  EXPECT_EQ(At(centre), kGreen);
  // Half of 50 pixels is 25, so 23 from the centre is inside the box and 27 is outside. Unscaled,
  // the box would reach 50 and cover both.
  EXPECT_EQ(At(centre + Vector2{23, 0}), kGreen);
  EXPECT_EQ(At(centre + Vector2{27, 0}), kBlack);
}

}  // namespace
}  // namespace engine::drawtest
