// Text drawing with block glyphs: pixels inside the rectangle, alignment, wrapping, markup
// colours, missing glyphs, the glyph cache, and laid-out texts kept from frame to frame.

#include <functional>

#include "engine/ui/rich_text.h"
#include "engine/ui/text.h"
#include "engine/ui/text_effect.h"
#include "tests/engine/draw/draw_fixture.h"

namespace engine::drawtest {
namespace {

Text* MakeText(GameObject* rect, std::string_view s, int size, TextAnchor anchor) {
  auto* t = rect->AddComponent<Text>();
  t->SetText(s);
  t->fontSize = size;
  t->alignment = anchor;
  t->SetColor(Color::white());
  return t;
}

TEST_F(DrawTest, TextPixelsStayInsideTheirRectangle) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* box = MakeRect("Label", canvas, {60, 80}, {80, 30});
  MakeText(box, "Hello", 20, TextAnchor::MiddleCenter);
  Draw();
  const int inside = CountNot(kBlack, 20, 65, 100, 95);
  EXPECT_EQ(inside, 5 * 10 * 14) << "five 10 x 14 blocks";
  EXPECT_EQ(CountNot(kBlack, 0, 0, kW, kH), inside);
  EXPECT_EQ(renderer_.stats().texts, 1);
  EXPECT_EQ(renderer_.stats().glyphsDrawn, 5);
}

TEST_F(DrawTest, AlignmentPlacesTheLine) {
  struct Case {
    TextAnchor anchor;
    Vector2 lit, dark;  // offsets from the rectangle's centre
  } cases[] = {
      {TextAnchor::UpperLeft, {-35, 10}, {35, -10}},
      {TextAnchor::LowerRight, {35, -5}, {-35, 10}},
      {TextAnchor::MiddleCenter, {0, 0}, {-35, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EnumName(c.anchor));
    GameObject* canvas = MakeCanvas("Canvas");
    MakeText(MakeRect("Label", canvas, {60, 80}, {80, 30}), "ab", 20, c.anchor);
    Draw();
    EXPECT_NE(At(Vector2{60, 80} + c.lit), kBlack);
    EXPECT_EQ(At(Vector2{60, 80} + c.dark), kBlack);
    Scene::Clear();
  }
}

TEST_F(DrawTest, WrappingBreaksAtSpacesAndTruncates) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* box = MakeRect("Label", canvas, {60, 80}, {40, 100});
  Text* t = MakeText(box, "aaa bbb ccc", 20, TextAnchor::UpperLeft);  // a word is 33 pixels
  Draw();
  EXPECT_EQ(renderer_.stats().glyphsDrawn, 9);
  // three lines 20 pixels apart, each one word at the left edge
  for (int line = 0; line < 3; ++line) {
    const int top = 130 - line * 20;  // the box's top, then one line down each
    EXPECT_EQ(CountNot(kBlack, 40, top - 20, 80, top), 3 * 10 * 14) << "line " << line;
  }
  t->horizontalOverflow = HorizontalWrapMode::Overflow;
  Draw();
  // one line running past the box: "aaa bbb" reaches the screen's edge, "ccc" lies beyond it
  EXPECT_EQ(CountNot(kBlack, 40, 110, kW, 130), 6 * 140);
  EXPECT_EQ(CountNot(kBlack, 0, 0, kW, 110), 0);
  box->GetComponent<RectTransform>()->SetSizeDelta({40, 45});
  t->horizontalOverflow = HorizontalWrapMode::Wrap;
  Draw();
  EXPECT_EQ(renderer_.stats().glyphsDrawn, 6) << "two lines fit; the third is cut";
}

// A money label in the full notation ("1,234,567,890,123") is wider than its panel: with
// bestFit the line is drawn smaller so it stays inside, instead of running over the coin beside it.
TEST_F(DrawTest, BestFitShrinksALineWiderThanItsRectangle) {
  GameObject* canvas = MakeCanvas("Canvas");
  Text* t = MakeText(MakeRect("Label", canvas, {60, 80}, {40, 30}), "aaaaaaaa", 20,
                     TextAnchor::MiddleCenter);
  t->horizontalOverflow = HorizontalWrapMode::Overflow;
  Draw();
  EXPECT_GT(CountNot(kBlack, 0, 0, 40, kH) + CountNot(kBlack, 80, 0, kW, kH), 0)
      << "without bestFit the line runs past both sides";
  t->bestFit = true;
  Draw();
  EXPECT_EQ(renderer_.stats().glyphsDrawn, 8);
  EXPECT_GT(CountNot(kBlack, 40, 65, 80, 95), 0);
  EXPECT_EQ(CountNot(kBlack, 0, 0, 40, kH) + CountNot(kBlack, 80, 0, kW, kH), 0);
  t->SetText("ab");  // a line that fits keeps its size
  Draw();
  EXPECT_EQ(CountNot(kBlack, 0, 0, kW, kH), 2 * 10 * 14);
}

TEST_F(DrawTest, MarkupColoursRunsAndTagsDoNotShow) {
  GameObject* canvas = MakeCanvas("Canvas");
  auto* r = MakeRect("Float", canvas, {60, 80}, {100, 40})->AddComponent<RichText>();
  r->SetText("<color=#00FF00>a</color><b>b</b>");
  r->fontSize = 20;
  r->alignment = TextAnchor::MiddleLeft;
  r->SetColor(Color::red());
  Draw();
  EXPECT_EQ(renderer_.stats().glyphsDrawn, 2);
  EXPECT_EQ(At({15, 80}), kGreen);
  EXPECT_EQ(At({26, 80}), kRed);
}

TEST_F(DrawTest, MissingGlyphsLeaveBlanksAndTheRestDraws) {
  GameObject* canvas = MakeCanvas("Canvas");
  MakeText(MakeRect("Label", canvas, {60, 80}, {120, 30}),
           "a\xE4\xB8\xAD\xFF"
           "b",
           20,
           TextAnchor::MiddleLeft);  // a, U+4E2D, a bad byte (read as U+FFFD), b
  Draw();  // the fake has no glyph from U+4E00 up: both middle ones are blanks
  EXPECT_EQ(renderer_.stats().glyphsDrawn, 2);
  EXPECT_EQ(CountNot(kBlack, 0, 0, kW, kH), 2 * 140);
  EXPECT_EQ(At({5, 80}), kWhite);
  EXPECT_EQ(At({5 + 11 + 10 + 10, 80}), kWhite) << "b after two half-size blanks";
}

TEST_F(DrawTest, SecondFrameOfUnchangedTextsRasterisesNoGlyph) {
  GameObject* canvas = MakeCanvas("Canvas");
  for (int i = 0; i < 4; ++i)
    MakeText(MakeRect("Label", canvas, {60, 20.0f + 30 * i}, {120, 30}), "Score 123", 16,
             TextAnchor::MiddleCenter);
  Draw();
  const int first = renderer_.stats().glyphsRasterized;
  EXPECT_EQ(first, 9) << "one call per distinct glyph: S c o r e, space, 1 2 3";
  Draw();
  EXPECT_EQ(renderer_.stats().glyphsRasterized, 0);
  EXPECT_EQ(renderer_.stats().glyphsDrawn, 4 * 8);
  EXPECT_EQ(assets_.glyphCalls, first);
}

// A label keeps its layout from the frame before while it shows the same text the same way: any
// change to what it shows is drawn in the frame it is made, as a renderer that never saw the
// label draws it.
TEST_F(DrawTest, AChangedLabelShowsTheChangeTheSameFrame) {
  struct Case {
    const char* name;
    std::function<void(Text&, RichText&, GameObject&)> change;
    bool shows = true;  // false: the fake assets draw it the same (their bold face is the plain)
  } cases[] = {
      {"text",
       [](Text& t, RichText& r, GameObject&) { t.SetText("Score 1234"), r.SetText("+123"); }},
      {"same length, other letters",
       [](Text& t, RichText& r, GameObject&) { t.SetText("S ore 123"), r.SetText("+ 2"); }},
      {"colour", [](Text& t, RichText& r,
                    GameObject&) { t.SetColor(Color::green()), r.SetColor(Color::red()); }},
      {"fading",
       [](Text& t, RichText& r, GameObject&) {
         t.SetColor({1, 1, 1, 0.5f}), r.SetColor({1, 1, 1, 0.4f});
       }},
      {"markup colour",
       [](Text& t, RichText& r, GameObject&) {
         t.SetText("<color=#00FF00FF>Score</color> 123"), r.SetText("<color=#0000FFFF>+12</color>");
       }},
      {"size", [](Text& t, RichText& r, GameObject&) { t.fontSize = 12, r.fontSize = 1400; }},
      {"bold", [](Text& t, RichText&, GameObject&) { t.fontStyle = FontStyle::Bold; }, false},
      {"wrapped narrower",
       [](Text& t, RichText&, GameObject&) {
         t.gameObject().GetComponent<RectTransform>()->SetSizeDelta({40, 60});
       }},
      {"moved",
       [](Text& t, RichText&, GameObject& up) {
         t.gameObject().GetComponent<RectTransform>()->SetAnchoredPosition({3, -7});
         up.transform().SetPosition({0.33f, -1.21f, 0});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeCamera("Camera", {0, 0, -10}, true)->SetOrthographicSize(8);  // 10 pixels a world unit
    GameObject* canvas = MakeCanvas("Canvas");
    Text* t = MakeText(MakeRect("Label", canvas, {60, 40}, {110, 60}), "Score 123", 16,
                       TextAnchor::MiddleCenter);
    GameObject* up = GameObject::Create("Increase");
    up->transform().SetPosition({0.3f, 1.2f, 0});
    auto* r = up->AddComponent<RichText>();
    r->SetText("+12");
    r->fontSize = 1000;  // 10 pixels
    up->AddComponent<Outline>()->effectColor = Color::blue();
    Draw();
    Draw();  // the layouts are kept now
    const std::vector<std::uint32_t> before = buffer_.pixels;
    c.change(*t, *r, *up);
    Draw();
    FakeAssets assets;
    FrameRenderer fresh(&assets);
    PixelBuffer expected;
    fresh.Render(expected);
    if (c.shows)
      EXPECT_TRUE(buffer_.pixels != before) << "the change shows";
    else
      EXPECT_GT(renderer_.stats().glyphsRasterized, 0) << "laid out again in the new face";
    EXPECT_TRUE(buffer_.pixels == expected.pixels) << "as drawn afresh";
    Scene::Clear();
  }
}

}  // namespace
}  // namespace engine::drawtest
