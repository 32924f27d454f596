// Util's interface helpers: child lookup, missing components, sprites (both kinds) with their
// failure texts, alpha, scale, formatted labels and pointer-event listeners.
#include "framework/util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/debug.h"
#include "engine/core/resources.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "framework/singleton.h"

namespace pegstorm {
namespace {

// Each test gets a small tree, Win/imgBG/txtTitle, with label pointing to the Text on the
// innermost object. TearDown clears the scene, so root and label are valid only within one test.
class UtilTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Debug::SetEchoToStderr(false);
    // the shipped atlases, whatever folder an earlier test of this program left in use, and no
    // sprite looked up there
    engine::Resources::SetRoot({});
    // The cache is emptied before and after each test, so sprites loaded under another root folder
    // cannot answer a lookup here, nor those loaded here answer one later.
    engine::Atlas::ClearCache();
    root = engine::GameObject::Create("Win");
    auto* bg = engine::GameObject::Create("imgBG", &root->transform());
    label = engine::GameObject::Create("txtTitle", &bg->transform())->AddComponent<engine::Text>();
  }
  void TearDown() override {
    engine::Scene::Clear();
    SingletonRegistry::DestroyAll();
    engine::Atlas::ClearCache();
  }
  engine::GameObject* root = nullptr;
  engine::Text* label = nullptr;

 public:
  // These two are public because a test body is a class derived from the fixture, and C++ does not
  // let it form &UtilTest::OnClick for a protected member.
  int clicks = 0;
  void OnClick(engine::PointerEventData&) { ++clicks; }
};

// The path is relative to the object passed in, so an empty path means that object itself. A wrong
// path, a child without the wanted component and a null object all give nullptr, and none of them
// logs.
TEST_F(UtilTest, GetChildControlFindsByPathOrGivesNothing) {
  EXPECT_EQ(Util::GetChildControl<engine::Text>(root, "imgBG/txtTitle"), label);
  EXPECT_EQ(Util::GetChildControl<engine::Text>(&root->transform(), "imgBG/txtTitle"), label);
  EXPECT_EQ(Util::GetChildControl<engine::Text>(&label->gameObject(), ""), label);
  engine::LogCapture log;
  EXPECT_EQ(Util::GetChildControl<engine::Text>(root, "imgBG/txtMissing"), nullptr);
  EXPECT_EQ(Util::GetChildControl<engine::Image>(root, "imgBG/txtTitle"), nullptr);
  EXPECT_EQ(Util::GetChildControl<engine::Text>(static_cast<engine::GameObject*>(nullptr), "a"),
            nullptr);
  EXPECT_EQ(log.Entries().size(), 0u);
}

TEST_F(UtilTest, AddMissingComponentAddsOnlyWhenAbsent) {
  auto* group = Util::AddMissingComponent<engine::CanvasGroup>(root);
  ASSERT_NE(group, nullptr);
  // The second call must return the very same component; the count below confirms that none was
  // added beside it.
  EXPECT_EQ(Util::AddMissingComponent<engine::CanvasGroup>(root), group);
  EXPECT_EQ(root->GetComponents<engine::CanvasGroup>().size(), 1u);
  EXPECT_EQ(Util::AddMissingComponent<engine::CanvasGroup>(nullptr), nullptr);
}

TEST_F(UtilTest, SetSpriteLoadsFromTheAtlasAndTakesTheNativeSize) {
  root->AddComponent<engine::RectTransform>();
  auto* image = root->AddComponent<engine::Image>();
  engine::LogCapture log;
  // The atlas and sprite names are joined into "Atlas/UI/cross". The last argument asks for the
  // native size, which is written to the sizeDelta of the RectTransform.
  Util::SetSprite(image, "cross", "UI", true);
  ASSERT_NE(image->sprite(), nullptr);
  EXPECT_EQ(image->sprite(), engine::Sprites::Load("Atlas/UI/cross"));
  EXPECT_EQ(image->rectTransform()->sizeDelta(), image->sprite()->size());
  auto* renderer = root->AddComponent<engine::SpriteRenderer>();
  Util::SetSprite(renderer, "cross", "UI");
  EXPECT_EQ(renderer->sprite, image->sprite());
  EXPECT_EQ(log.CountOf(engine::LogLevel::Error), 0u);
}

TEST_F(UtilTest, AMissingSpriteLogsBothTextsAndLeavesNoSprite) {
  auto* image = root->AddComponent<engine::Image>();
  // Both components start with a valid sprite, so the nullptr checks prove that a failed load
  // clears the old picture and does not leave it showing.
  image->SetSprite(engine::Sprites::Load("Atlas/UI/cross"));
  auto* renderer = root->AddComponent<engine::SpriteRenderer>();
  renderer->sprite = image->sprite();
  engine::LogCapture log;
  Util::SetSprite(image, "renamed", "UI", true);
  Util::SetSprite(renderer, "renamed", "UI");
  EXPECT_EQ(image->sprite(), nullptr);
  EXPECT_EQ(renderer->sprite, nullptr);
  const std::vector<std::string> once = {"Load_UISprite: sprite = Atlas/UI/renamed, failed!",
                                         "Sprite is null UI/renamed"};
  std::vector<std::string> twice = once;
  // Each of the two calls logs the loader's text and then its own, so the pair is expected once
  // for the image and once for the renderer.
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(log.Texts(engine::LogLevel::Error), twice);
  log.Clear();
  // A null image is dropped without any log entry, unlike a missing sprite.
  Util::SetSprite(static_cast<engine::Image*>(nullptr), "cross", "UI", true);
  EXPECT_EQ(log.Entries().size(), 0u);
}

TEST_F(UtilTest, AlphaScaleAndFormattedText) {
  label->SetColor({0.2f, 0.4f, 0.6f, 1});
  // Only the alpha changes; the red, green and blue set above must survive.
  Util::SetAlpha(label, 0.25f);
  EXPECT_EQ(label->color(), (engine::Color{0.2f, 0.4f, 0.6f, 0.25f}));
  Util::SetScale(&root->transform(), 1.5f);
  EXPECT_EQ(root->transform().localScale(), (engine::Vector3{1.5f, 1.5f, 1.5f}));
  Util::SetTextFormat(label, "Wave {0} of {1}", 3, 10);
  EXPECT_EQ(label->text(), "Wave 3 of 10");
  Util::SetTextFormat(label, "No Ad Ready!");
  EXPECT_EQ(label->text(), "No Ad Ready!");
  Util::SetTextFormat(nullptr, "{0}", 1);  // a missing label is no crash
  Util::SetAlpha(nullptr, 1);
  Util::SetScale(nullptr, 1);
}

// AddListener puts the listener on the first entry of the wanted kind and creates that entry if
// there is none. RemoveListener goes through all entries of the kind, so a listener held twice is
// gone after one call.
TEST_F(UtilTest, ListenersGoToTheFirstEntryOfTheirKindAndLeaveEveryEntry) {
  auto* trigger = root->AddComponent<engine::EventTrigger>();
  using Listener = engine::EventTrigger::Listener;
  auto listener = Listener::Bind<&UtilTest::OnClick>(this);
  Util::AddListener(trigger, engine::EventTriggerType::PointerClick, listener);
  ASSERT_EQ(trigger->triggers.size(), 1u);
  EXPECT_EQ(trigger->triggers[0].eventID, engine::EventTriggerType::PointerClick);
  // a second entry of the same kind, holding the listener as well
  auto& extra = trigger->triggers.emplace_back();
  // The reference points into the vector, so the entry is finished here; the next AddListener
  // appends another and may move the elements.
  extra.eventID = engine::EventTriggerType::PointerClick;
  extra.callback += listener;
  Util::AddListener(trigger, engine::EventTriggerType::PointerDown, listener);
  Util::AddListener(trigger, engine::EventTriggerType::PointerClick, listener);  // no duplicate
  ASSERT_EQ(trigger->triggers.size(), 3u);
  // Adding the same listener again left one copy in the first entry, so one click calls it once
  // there and once through the extra entry.
  EXPECT_EQ(trigger->triggers[0].callback.Count(), 1u);
  engine::PointerEventData e;
  trigger->OnPointerClick(e);
  EXPECT_EQ(clicks, 2);  // both click entries
  Util::RemoveListener(trigger, engine::EventTriggerType::PointerClick, listener);
  // Only the listeners go; the emptied entries stay in the list, so the indexes still hold.
  EXPECT_EQ(trigger->triggers[0].callback.Count(), 0u);
  EXPECT_EQ(trigger->triggers[1].callback.Count(), 0u);
  EXPECT_EQ(trigger->triggers[2].callback.Count(), 1u);  // the pointer-down entry keeps it
  trigger->OnPointerClick(e);
  EXPECT_EQ(clicks, 2);
  // A null trigger is ignored, as the other helpers do with a null target.
  Util::AddListener(nullptr, engine::EventTriggerType::PointerClick, listener);
}

}  // namespace
}  // namespace pegstorm
