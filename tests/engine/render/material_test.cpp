/*
 * Checks loading materials from JSON files, the cache that hands out one shared object per path,
 * and the way a mesh renderer switches between a shared material and its own copy. The fixture
 * writes small files into a temporary folder and points Resources at it, so a test must write its
 * files before it loads them. Root, cache and scene are static, and the same material paths are
 * reused with different contents, so the fixture clears the cache around the tests. The last test
 * reads the real asset folder instead.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/debug.h"
#include "engine/core/resources.h"
#include "engine/render/material.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

class MaterialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEchoToStderr(false);
    // The process id and test name keep test processes that run side by side out of each other's
    // folders.
    dir_ = std::filesystem::temp_directory_path() /
           ("material_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_ / "Atlas/Materials");
    Resources::SetRoot(dir_);
    Materials::ClearCache();
    // Runs before every test of the fixture, so registering the same components repeatedly must be
    // harmless.
    RegisterRenderComponents();
  }
  void TearDown() override {
    Scene::Clear();
    Materials::ClearCache();
    std::filesystem::remove_all(dir_);
  }
  // Makes no folders, so rel must lie in one that SetUp created. The temporary stream closes at
  // the end of the statement, which puts the text on disk before a load reads it.
  void Write(const std::string& rel, const std::string& text) { std::ofstream(dir_ / rel) << text; }
  std::filesystem::path dir_;
};

TEST_F(MaterialTest, LoadsOnceWithColoursAndFlags) {
  Write("Atlas/Materials/Exit.json",
        R"({ "color": [0.25, 0.5, 0.75], "emission": "#FF0000", "transparent": true })");
  Write("Atlas/Materials/Named.json",
        R"({ "name": "Other", "unlit": 1, "texture": "Atlas/UI/white" })");
  auto exit = Materials::Load("Atlas/Materials/Exit");
  ASSERT_TRUE(exit);
  EXPECT_EQ(exit->name, "Exit");  // from the file name
  // Three numbers are enough for a colour; alpha then becomes 1.
  EXPECT_EQ(exit->color, (Color{0.25f, 0.5f, 0.75f, 1}));
  EXPECT_EQ(exit->emission, Color::red());
  EXPECT_TRUE(exit->transparent);
  EXPECT_FALSE(exit->unlit);
  // Compares pointers: a second load returns the cached object, not an equal one.
  EXPECT_EQ(Materials::Load("Atlas/Materials/Exit"), exit);
  auto named = Materials::Load("Atlas/Materials/Named");
  EXPECT_EQ(named->name, "Other");
  // The file holds the number 1, which counts as true.
  EXPECT_TRUE(named->unlit);
  EXPECT_EQ(named->texture, "Atlas/UI/white");
}

TEST_F(MaterialTest, MissingIsSilentNullAndBrokenIsLoggedNull) {
  Write("Atlas/Materials/Broken.json", "[1, 2");
  Write("Atlas/Materials/BadColour.json", R"({ "color": [1, "x", 0] })");
  LogCapture cap;
  EXPECT_EQ(Materials::Load("Atlas/Materials/Missing"), nullptr);
  EXPECT_TRUE(cap.Entries().empty());
  EXPECT_EQ(Materials::Load("Atlas/Materials/Broken"), nullptr);
  EXPECT_EQ(cap.CountOf(LogLevel::Error), 1u);
  auto bad = Materials::Load("Atlas/Materials/BadColour");
  // One bad component rejects the whole colour but not the material, unlike broken JSON, which
  // gives null and an error.
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->color, Color::white());  // default kept
  EXPECT_EQ(cap.CountOf(LogLevel::Warning), 1u);
}

TEST_F(MaterialTest, OwnMaterialIsACopyAndSettingTheSharedOneDropsIt) {
  Write("Atlas/Materials/Exit.json", R"({ "color": [0, 1, 0, 1] })");
  Write("Atlas/Materials/Disabled.json", R"({ "color": [0.5, 0.5, 0.5, 1] })");
  auto* go = GameObject::Create("Launcher");
  auto* mr = go->AddComponent<MeshRenderer>();
  EXPECT_EQ(mr->drawMaterial(), nullptr);
  auto exit = Materials::Load("Atlas/Materials/Exit");
  mr->SetMaterial(exit);
  EXPECT_EQ(mr->drawMaterial(), exit.get());
  // Asking for material() gives this renderer a copy of its own; until then it draws with the
  // shared object itself.
  mr->material().color = Color::red();
  EXPECT_EQ(mr->drawMaterial()->color, Color::red());
  EXPECT_EQ(exit->color, Color::green());  // the shared one is untouched
  // a copied object keeps its own copy apart from the original's
  auto* twin = Instantiate(*go)->GetComponent<MeshRenderer>();
  twin->material().color = Color::blue();
  EXPECT_EQ(mr->drawMaterial()->color, Color::red());
  // Setting a shared material discards the copy, so the renderer draws grey and not the red set
  // earlier.
  mr->SetSharedMaterial(Materials::Load("Atlas/Materials/Disabled"));
  EXPECT_EQ(mr->drawMaterial()->color, (Color{0.5f, 0.5f, 0.5f, 1}));
  mr->SetSharedMaterial(nullptr);  // a failed load leaves the renderer without one
  EXPECT_EQ(mr->drawMaterial(), nullptr);
}

TEST_F(MaterialTest, MeshRendererTemplateFields) {
  Write("Atlas/Materials/Exit.json", R"({ "color": [0, 1, 0, 1] })");
  auto prefab = Prefab::Parse(R"({ "name": "Square", "components": [
      { "type": "MeshRenderer", "fields": { "material": "Atlas/Materials/Exit", "shape": "polygon",
        "size": [2, 0.5], "points": [[0, 0], [1, 0], "bad", [0, 1]], "sortingOrder": 3 } },
      { "type": "MeshRenderer", "enabled": false,
        "fields": { "material": "Atlas/Materials/Gone", "shape": "Blob" } } ] })",
                              "square.json");
  ASSERT_TRUE(prefab);
  // Starts after parsing, so the messages checked below come from creating the components.
  LogCapture cap;
  GameObject* go = Instantiate(*prefab);
  auto rs = go->GetComponents<MeshRenderer>();
  ASSERT_EQ(rs.size(), 2u);
  EXPECT_EQ(rs[0]->sharedMaterial(), Materials::Load("Atlas/Materials/Exit"));
  EXPECT_EQ(rs[0]->shape, MeshShape::Polygon);
  EXPECT_EQ(rs[0]->size, (Vector2{2, 0.5f}));
  // Of the four entries, "bad" is skipped and the other three are kept.
  EXPECT_EQ(rs[0]->points.size(), 3u);
  EXPECT_EQ(rs[0]->sortingOrder, 3);
  EXPECT_FALSE(rs[1]->enabled());
  EXPECT_EQ(rs[1]->sharedMaterial(), nullptr);
  EXPECT_EQ(rs[1]->shape, MeshShape::Box);
  // Materials::Load is silent about a missing file, so the renderer has to report it.
  EXPECT_TRUE(cap.ContainsText("MeshRenderer: material Atlas/Materials/Gone not found"));
  EXPECT_TRUE(cap.ContainsText("MeshRenderer: unknown shape Blob"));
}

TEST(MeshShapeNames, RoundTripIgnoringCase) {
  for (MeshShape s : {MeshShape::Box, MeshShape::Circle, MeshShape::Capsule, MeshShape::Polygon}) {
    MeshShape back = MeshShape::Box;
    std::string lower(EnumName(s));
    // The cast matters because tolower is undefined for negative char values.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_TRUE(EnumParse(lower, back));
    EXPECT_EQ(back, s);
  }
  // Starts from a value other than the default Box, so a failed parse that reset its output would
  // show.
  MeshShape untouched = MeshShape::Capsule;
  EXPECT_FALSE(EnumParse("Sphere", untouched));
  EXPECT_EQ(untouched, MeshShape::Capsule);
}

TEST(ShippedMaterials, BoardMaterialsExistAndDiffer) {
  Resources::SetRoot(std::getenv("PEGSTORM_ASSETS") ? std::getenv("PEGSTORM_ASSETS") : "assets");
  // Drops materials cached under another root, since the cache would answer for the same paths.
  Materials::ClearCache();
  auto exit = Materials::Load("Atlas/Materials/Exit");
  auto disabled = Materials::Load("Atlas/Materials/Disabled");
  auto recover = Materials::Load("Atlas/Materials/Recover");
  ASSERT_TRUE(exit && disabled && recover);
  EXPECT_NE(exit->color, disabled->color);
  EXPECT_NE(exit->color, recover->color);
  EXPECT_NE(disabled->color, recover->color);
}

}  // namespace
}  // namespace engine
