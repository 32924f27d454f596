/*
 * Checks how sprites are found by path, either as a frame of a packed atlas or as a PNG of its
 * own, and how bad frames, missing files and wrong sizes are handled. PngHeader builds just enough
 * of an image for its size to be read, and the fixture writes such files with their frame lists
 * into a temporary folder that serves as the Resources root. A sprite path is the pack's path plus
 * the frame name, and loaded packs are cached, failed ones too. Files must therefore be written
 * before the first load, and the fixture clears the static caches around each of its tests.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/debug.h"
#include "engine/core/resources.h"
#include "engine/render/sprite.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// The smallest valid PNG header: signature, then an IHDR chunk of the given size.
std::string PngHeader(std::uint32_t w, std::uint32_t h) {
  std::string s = "\x89PNG\r\n\x1a\n";
  // The explicit length keeps the zero bytes; building the string from the bare literal would stop
  // at the first one.
  s += std::string("\0\0\0\x0d", 4) + "IHDR";
  // PNG stores sizes with the high byte first, so 128 is written as 00 00 00 80. After the 16
  // bytes so far, the width sits at offset 16 and the height at 20.
  for (std::uint32_t v : {w, h})
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xff);
  s += std::string("\x08\x06\0\0\0", 5) + std::string(4, '\0');  // depth, colour type, crc
  return s;
}

// A throw-away assets folder for one test.
class SpriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEchoToStderr(false);
    dir_ = std::filesystem::temp_directory_path() /
           ("sprite_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_ / "Atlas");
    Resources::SetRoot(dir_);
    // Several tests reuse names such as Atlas/Icons and Atlas/UI with different contents, so an
    // atlas kept from an earlier test would give the wrong frames.
    Atlas::ClearCache();
  }
  void TearDown() override {
    Scene::Clear();
    Atlas::ClearCache();
    Prefab::ClearCache();
    std::filesystem::remove_all(dir_);
  }
  void Write(const std::string& rel, const std::string& text) {
    // Creates missing parent folders, which files such as Atlas/Icons/star.png need.
    std::filesystem::create_directories((dir_ / rel).parent_path());
    // Binary mode keeps the line-ending bytes inside the PNG signature from being translated on
    // platforms that do so.
    std::ofstream(dir_ / rel, std::ios::binary) << text;
  }
  std::filesystem::path dir_;
};

TEST_F(SpriteTest, AtlasFramesLoadWithRectPivotBorderAndSharedTexture) {
  Write("Atlas/Icons.png", PngHeader(128, 64));
  Write("Atlas/Icons.json", R"({ "width": 128, "height": 64, "pixelsPerUnit": 32,
    "frames": {
      "star":  { "x": 0,  "y": 0, "w": 64, "h": 32 },
      "panel": { "x": 64, "y": 0, "w": 64, "h": 64, "pivot": [0, 1], "border": [4, 5, 6, 7] } } })");
  auto star = Sprites::Load("Atlas/Icons/star");
  auto panel = Sprites::Load("Atlas/Icons/panel");
  ASSERT_TRUE(star);
  ASSERT_TRUE(panel);
  EXPECT_EQ(star->name, "star");
  EXPECT_EQ(star->rect, (Rect{0, 0, 64, 32}));
  // The star gives no pivot or border and gets the centre and zero; the panel's own values are
  // checked below.
  EXPECT_EQ(star->pivot, (Vector2{0.5f, 0.5f}));
  EXPECT_TRUE(star->border.IsZero());
  // 64 / 32 = 2 wide and 32 / 32 = 1 high.
  EXPECT_EQ(star->worldSize(), (Vector2{2, 1}));  // 32 pixels per unit
  EXPECT_EQ(panel->pivot, (Vector2{0, 1}));
  EXPECT_EQ(panel->border, (SpriteBorder{4, 5, 6, 7}));
  // one texture for the pack, naming the image beside the frame list (default <pack>.png)
  EXPECT_EQ(star->texture, panel->texture);
  EXPECT_EQ(star->texture->width, 128);
  EXPECT_EQ(std::filesystem::path(star->texture->file), dir_ / "Atlas/Icons.png");
  EXPECT_FALSE(star->plain);
  // loaded once and kept
  EXPECT_EQ(Sprites::Load("Atlas/Icons/star"), star);
  EXPECT_EQ(Atlas::Load("Atlas/Icons")->size(), 2u);
}

TEST_F(SpriteTest, MissingSpritesGiveNullWithoutLogging) {
  Write("Atlas/UI.json",
        R"({ "image": "UI.png", "frames": { "cross": {"x":0,"y":0,"w":8,"h":8} } })");
  Write("Atlas/UI.png", PngHeader(8, 8));
  LogCapture cap;
  // An unknown frame, an unknown pack, no frame name, no folder, an empty path and a path with a
  // parent step must all fail quietly.
  for (const char* path :
       {"Atlas/UI/sword", "Atlas/Nope/cross", "Atlas/UI/", "cross", "", "Atlas/../UI/cross"})
    EXPECT_EQ(Sprites::Load(path), nullptr) << path;
  EXPECT_TRUE(cap.Entries().empty());  // the caller logs its own text
  // Shows that the pack itself loads, so the nulls above came from the paths.
  EXPECT_TRUE(Sprites::Load("Atlas/UI/cross"));
}

TEST_F(SpriteTest, BadFramesAreSkippedAndBrokenFilesLogged) {
  // Only "good" fits: "outside" would end at 8 + 16 = 24 in a 16 pixel image, "empty" has no
  // width, and "text" gives x as a string. With no PNG written, the bounds come from the width and
  // height here.
  Write("Atlas/Mixed.json", R"({ "width": 16, "height": 16, "frames": {
      "good":    { "x": 0, "y": 0, "w": 16, "h": 16 },
      "outside": { "x": 8, "y": 8, "w": 16, "h": 16 },
      "empty":   { "x": 0, "y": 0, "w": 0, "h": 4 },
      "text":    { "x": "0", "y": 0, "w": 4, "h": 4 } } })");
  Write("Atlas/Broken.json", "{ frames: ");
  Write("Atlas/NoFrames.json", R"({ "image": "x.png" })");
  LogCapture cap;
  auto mixed = Atlas::Load("Atlas/Mixed");
  ASSERT_TRUE(mixed);
  EXPECT_EQ(mixed->size(), 1u);
  EXPECT_TRUE(mixed->Find("good"));
  EXPECT_EQ(cap.CountOf(LogLevel::Warning), 4u);  // three frames and the missing image
  EXPECT_EQ(Atlas::Load("Atlas/Broken"), nullptr);
  EXPECT_EQ(Atlas::Load("Atlas/NoFrames"), nullptr);
  EXPECT_EQ(cap.CountOf(LogLevel::Error), 2u);
  EXPECT_EQ(Sprites::Load("Atlas/Broken/x"), nullptr);
  EXPECT_EQ(cap.CountOf(LogLevel::Error), 2u);  // a failed atlas is remembered, not re-read
}

TEST_F(SpriteTest, TheImageHeaderDecidesTheSizeAndBoundsTheFrames) {
  // The image is smaller than the list claims. "wide" ends at 16 + 32 = 48, inside the claimed 64
  // but past the real 32, so it is dropped.
  Write("Atlas/Packed.png", PngHeader(32, 16));
  Write("Atlas/Packed.json", R"({ "width": 64, "height": 64, "frames": {
      "left":  { "x": 0,  "y": 0, "w": 16, "h": 16 },
      "wide":  { "x": 16, "y": 0, "w": 32, "h": 16 } } })");
  LogCapture cap;
  auto atlas = Atlas::Load("Atlas/Packed");
  ASSERT_TRUE(atlas);
  EXPECT_EQ(atlas->texture()->width, 32);
  EXPECT_EQ(atlas->texture()->height, 16);
  EXPECT_TRUE(atlas->Find("left"));
  EXPECT_FALSE(atlas->Find("wide"));  // reaches past the real image
  // The message must give both sizes and the full path of the frame list, so the expected text is
  // built from dir_.
  EXPECT_TRUE(cap.Contains(LogLevel::Warning, "Atlas: " + (dir_ / "Atlas/Packed.json").string() +
                                                  " says 64x64 but its image is 32x16"));
}

TEST_F(SpriteTest, AStandalonePngIsAWholeImageSprite) {
  // There is no Icons.json here, so the path can only resolve to the PNG itself.
  Write("Atlas/Icons/star.png", PngHeader(24, 40));
  // Longer than the 33 bytes PngHeader makes, so it is refused for its contents and not for being
  // too short.
  Write("Atlas/Icons/bad.png", "not a png at all, just text that is long enough");
  auto star = Sprites::Load("Atlas/Icons/star");
  ASSERT_TRUE(star);
  EXPECT_EQ(star->rect, (Rect{0, 0, 24, 40}));
  EXPECT_EQ(star->texture->width, 24);
  EXPECT_EQ(star->texture->height, 40);
  EXPECT_EQ(Sprites::Load("Atlas/Icons/bad"), nullptr);
}

TEST_F(SpriteTest, PlainSpriteHasColourAndAtLeastOnePixel) {
  // The zero width is raised to 1 and the height of 3 is kept. The texture names no file, as the
  // colour alone describes the sprite.
  auto s = Sprite::Plain(Color::red(), 0, 3, "block");
  EXPECT_TRUE(s->plain);
  EXPECT_EQ(s->color, Color::red());
  EXPECT_EQ(s->size(), (Vector2{1, 3}));
  EXPECT_TRUE(s->texture->file.empty());
}

TEST_F(SpriteTest, SpriteRendererReadsItsTemplateFields) {
  // The fixture does not register components, so the test does it before the template is
  // instantiated.
  RegisterRenderComponents();
  Write("Atlas/UI.json", R"({ "frames": { "heart": {"x":0,"y":0,"w":8,"h":8} } })");
  auto prefab = Prefab::Parse(R"({ "name": "Icon", "components": [ { "type": "SpriteRenderer",
      "fields": { "sprite": "Atlas/UI/heart", "color": "#FF000080", "flipX": true,
                  "sortingOrder": "high" } } ] })",
                              "icon.json");
  ASSERT_TRUE(prefab);
  LogCapture cap;
  GameObject* go = Instantiate(*prefab);
  auto* r = go->GetComponent<SpriteRenderer>();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->sprite, Sprites::Load("Atlas/UI/heart"));
  EXPECT_FLOAT_EQ(r->color.r, 1);
  // The last two hex digits are alpha: 80 is 128, or about 0.502 of 255.
  EXPECT_NEAR(r->color.a, 128 / 255.0f, 1e-6);
  EXPECT_TRUE(r->flipX);
  EXPECT_FALSE(r->flipY);
  EXPECT_EQ(r->sortingOrder, 0);  // a wrongly typed field keeps its default, nothing throws
  GameObject* copy = Instantiate(*go);
  // A copied renderer points at the same sprite object and does not duplicate it.
  EXPECT_EQ(copy->GetComponent<SpriteRenderer>()->sprite, r->sprite);
}

// The shipped placeholder atlas: the icons the game asks for by name exist, inside the image
// whose header matches the frame list's size.
TEST(ShippedUiAtlas, HasTheGameIconsInsideItsImage) {
  Resources::SetRoot(std::getenv("PEGSTORM_ASSETS") ? std::getenv("PEGSTORM_ASSETS") : "assets");
  // The root has just changed, so an atlas cached under the old one must not answer for Atlas/UI.
  Atlas::ClearCache();
  auto atlas = Atlas::Load("Atlas/UI");
  ASSERT_TRUE(atlas);
  auto tex = atlas->texture();
  ASSERT_FALSE(tex->file.empty());
  auto bytes = Resources::ReadFile(tex->file);
  ASSERT_TRUE(bytes);
  // The height takes up bytes 20 to 23, so 24 bytes must be there before be() reads them.
  ASSERT_GE(bytes->size(), 24u);
  // Reads a big-endian number straight from the file, apart from the engine's own loader. The
  // bytes are taken as unsigned, since a signed one of 0x80 or more would spread its sign into the
  // higher bits.
  auto be = [&](int at) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes->data()) + at;
    return static_cast<int>((p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3]);
  };
  EXPECT_EQ(be(16), tex->width);
  EXPECT_EQ(be(20), tex->height);
  for (const char* name : {"cross", "sword", "heart", "bomb", "white"}) {
    // Finding the name is not enough; the frame's far edges must also lie within the image.
    auto s = Sprites::Load(std::string("Atlas/UI/") + name);
    ASSERT_TRUE(s) << name;
    EXPECT_LE(s->rect.xMax(), tex->width) << name;
    EXPECT_LE(s->rect.yMax(), tex->height) << name;
  }
}

}  // namespace
}  // namespace engine
