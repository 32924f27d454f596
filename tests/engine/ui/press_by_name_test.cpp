// Widgets pressed by name through the real pointer path, as the game's interface tests do: a
// window tree from a template under a camera canvas, a mask that covers what lies below it, and a
// pillar-like drag through an EventTrigger.

#include "engine/core/event.h"
#include "engine/scene/prefab.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::uitest {
namespace {

class Shop {
 public:
  int bought = 0, closed = 0;
  void OnBuy() { ++bought; }
  void OnClose() { ++closed; }
};

// The interface root: a camera canvas on the child camera "UICamera", and a window on it.
constexpr const char* kRoot = R"({"name": "UIRoot", "children": [
  {"name": "UICamera", "position": [0, 0, -100], "components": [
    {"type": "Camera", "fields": {"orthographic": true, "orthographicSize": 5, "depth": 10}}]},
  {"name": "NormalPanel", "components": [
    {"type": "Canvas", "fields": {"renderMode": "ScreenSpaceCamera", "worldCamera": "UICamera",
                                  "planeDistance": 50}},
    {"type": "CanvasScaler"}, {"type": "GraphicRaycaster"}],
   "children": [
    {"name": "Win_Shop", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
                                           "sizeDelta": [0, 0]}}],
     "children": [
      {"name": "btnBuy", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0],
                                             "pivot": [0.5, 0], "sizeDelta": [200, 80],
                                             "anchoredPosition": [-150, 40]}},
        {"type": "Image"}, {"type": "Button"}]},
      {"name": "btnClose", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [1, 1], "anchorMax": [1, 1],
                                             "sizeDelta": [60, 60],
                                             "anchoredPosition": [-40, -40]}},
        {"type": "Image"}, {"type": "Button"}]}]}]}]})";

TEST_F(UiTest, PressWidgetsByNameThroughThePointer) {
  Screen::SetSize(540, 960);
  RegisterCameraComponents();
  auto prefab = Prefab::Parse(kRoot, "UIRoot");
  ASSERT_TRUE(prefab);
  GameObject* root = Instantiate(*prefab);
  Shop shop;
  auto* buy =
      root->transform().Find("NormalPanel/Win_Shop/btnBuy")->gameObject().GetComponent<Button>();
  auto* close =
      root->transform().Find("NormalPanel/Win_Shop/btnClose")->gameObject().GetComponent<Button>();
  buy->onClick += Delegate<void()>::Bind<&Shop::OnBuy>(&shop);
  close->onClick += Delegate<void()>::Bind<&Shop::OnClose>(&shop);

  GameObject* hit = UiPointer::Click("UIRoot/NormalPanel/Win_Shop/btnBuy");
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->name(), "btnBuy");
  EXPECT_EQ(shop.bought, 1);
  EXPECT_EQ(UiPointer::Click("UIRoot/NormalPanel/Win_Shop/btnClose")->name(), "btnClose");
  EXPECT_EQ(shop.closed, 1);
  // the button sits where the layout says: 150 units left of the bottom centre, 40 up
  Vector2 p;
  ASSERT_TRUE(UiPointer::ScreenPointOf(buy->gameObject(), p));
  EXPECT_NEAR(p.x, 270 - 150 * 0.72f, 0.05f);
  EXPECT_NEAR(p.y, (40 + 40) * 0.72f, 0.05f);

  // a modal mask over the whole window takes the press; the button behind it gets nothing
  GameObject* mask =
      GameObject::Create("Mask", &root->transform().Find("NormalPanel")->gameObject().transform());
  auto* mrt = mask->AddComponent<RectTransform>();
  mrt->SetAnchorMin({0, 0});
  mrt->SetAnchorMax({1, 1});
  mrt->SetSizeDelta({0, 0});
  mask->AddComponent<Image>();
  hit = UiPointer::Click("UIRoot/NormalPanel/Win_Shop/btnBuy");
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->name(), "Mask");
  EXPECT_EQ(shop.bought, 1);
  // moved below the window, the mask no longer covers it
  mask->transform().SetAsFirstSibling();
  UiPointer::Click("UIRoot/NormalPanel/Win_Shop/btnBuy");
  EXPECT_EQ(shop.bought, 2);
  // a closed (inactive) window is not pressed
  root->transform().Find("NormalPanel/Win_Shop")->gameObject().SetActive(false);
  EXPECT_EQ(UiPointer::Click("UIRoot/NormalPanel/Win_Shop/btnBuy"), nullptr);
  EXPECT_EQ(shop.bought, 2);
}

// A pillar-like drag: down picks up, drag reports positions, up drops; the listeners get the
// pointer positions. A press that moves past the threshold is no click.
class Pillar {
 public:
  std::vector<std::string> log;
  void OnDown(PointerEventData& e) { log.push_back("down " + Pos(e)); }
  void OnDrag(PointerEventData& e) { log.push_back("drag " + Pos(e)); }
  void OnUp(PointerEventData& e) { log.push_back("up " + Pos(e)); }
  void OnClick(PointerEventData&) { log.push_back("click"); }
  static std::string Pos(const PointerEventData& e) {
    return std::to_string(static_cast<int>(e.position.x)) + "," +
           std::to_string(static_cast<int>(e.position.y));
  }
};

TEST_F(UiTest, DragSequenceThroughAnEventTrigger) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* go = MakeBox("Pillar", canvas, {0, 0});
  auto* trigger = go->AddComponent<EventTrigger>();
  Pillar pillar;
  using L = EventTrigger::Listener;
  trigger->AddListener(EventTriggerType::PointerDown, L::Bind<&Pillar::OnDown>(&pillar));
  trigger->AddListener(EventTriggerType::Drag, L::Bind<&Pillar::OnDrag>(&pillar));
  trigger->AddListener(EventTriggerType::PointerUp, L::Bind<&Pillar::OnUp>(&pillar));
  trigger->AddListener(EventTriggerType::PointerClick, L::Bind<&Pillar::OnClick>(&pillar));
  trigger->AddListener(EventTriggerType::PointerClick, L::Bind<&Pillar::OnClick>(&pillar));
  EXPECT_EQ(trigger->triggers.size(), 4u);  // one entry per kind; the same listener once

  UiPointer::Drag({375, 667}, {375, 967}, 3);
  EXPECT_EQ(pillar.log, (std::vector<std::string>{"down 375,667", "drag 375,767", "drag 375,867",
                                                  "drag 375,967", "up 375,967"}));
  pillar.log.clear();

  // small wobble: still a click
  UiPointer::Drag({375, 667}, {380, 667}, 1);
  EXPECT_EQ(pillar.log, (std::vector<std::string>{"down 375,667", "up 380,667", "click"}));
  pillar.log.clear();

  // a click that becomes a drag, released back over the pillar: no click
  UiPointer::Sample({375, 667}, true);
  UiPointer::Sample({375, 700}, true);
  UiPointer::Sample({375, 667}, true);
  UiPointer::Sample({375, 667}, false);
  EXPECT_EQ(pillar.log, (std::vector<std::string>{"down 375,667", "drag 375,700", "drag 375,667",
                                                  "up 375,667"}));
  pillar.log.clear();

  trigger->RemoveListener(EventTriggerType::PointerClick, L::Bind<&Pillar::OnClick>(&pillar));
  UiPointer::Click(*go);
  EXPECT_EQ(pillar.log, (std::vector<std::string>{"down 375,667", "up 375,667"}));
}

}  // namespace
}  // namespace engine::uitest
