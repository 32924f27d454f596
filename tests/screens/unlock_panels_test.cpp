// The four in-board unlock panels on small object trees built here (the names of the board's
// templates), bound to the real models on the shipped tables and a temporary save, clicked through
// the pointer path and the board camera.
//
//   floor panel      tutorial gate, money / advertisement offers, the advertisement paths
//   price colours    red until a MoneyChange makes the price affordable; a red click buys nothing
//   slot, launcher   when their tags show
//   event square     kind icon and multiplier of an open square, the hero's death and revival
//   listening        ClearMsg undoes InitMsg; a destroyed panel leaves nothing behind
//   renamed children logged once, never dereferenced

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/ad_manager.h"
#include "ads/sdk_bundle.h"
#include "battle/player_mgr.h"
#include "engine/app/application.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/sprite.h"
#include "engine/scene/prefab.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_pointer.h"
#include "framework/component_types.h"
#include "framework/tool_mgr.h"
#include "pinball/model/pinball_info.h"
#include "pinball/view/camera_mgr.h"
#include "screens/event_square_ui.h"
#include "screens/mouth_unlock_ui.h"
#include "screens/pill_unlock_ui.h"
#include "screens/unlock_floor_ui.h"
#include "tests/pinball/model/model_fixture.h"
#include "tests/ui/window_fixture.h"
#include "ui/vela_graphic_raycaster.h"
#include "ui/window_mgr.h"

namespace pegstorm::testing {
namespace {

// The colours a price label should have: white while the price can be paid, red while it can't.
// The tests compare them as engine colours, after Hex() has parsed them.
constexpr const char* kWhite = "#FFFFFFFF";
constexpr const char* kRed = "#FF1C26FF";

// ---- Object trees of the templates (canvas units are pixels; panels are 0.01 world units each)

engine::GameObject* Node(std::string_view name, engine::GameObject* parent,
                         engine::Vector2 offset = {}) {
  // `parent` is dereferenced here, so it must not be null. Each node is 60 by 40 canvas units,
  // which a board canvas scaled by 0.01 turns into 0.6 by 0.4 world units. The offset is in canvas
  // units too.
  engine::GameObject* go = engine::GameObject::Create(name, &parent->transform());
  auto* rt = go->AddComponent<engine::RectTransform>();
  rt->SetSizeDelta({60, 40});
  rt->SetAnchoredPosition(offset);
  return go;
}
engine::GameObject* Box(std::string_view name, engine::GameObject* parent,
                        engine::Vector2 offset = {}) {
  engine::GameObject* go = Node(name, parent, offset);
  // The image is what gives the node something for a click to hit. A bare Node has no graphic and
  // serves only to group its children.
  go->AddComponent<engine::Image>();
  return go;
}
engine::GameObject* Label(std::string_view name, engine::GameObject* parent,
                          engine::Vector2 offset) {
  engine::GameObject* go = Node(name, parent, offset);
  // Raycasts are off so that a label can't take a click meant for a box. A label at offset 30 and
  // a box at 0, both 40 high, overlap by 10 units, so the two do meet.
  go->AddComponent<engine::Text>()->SetRaycastTarget(false);
  return go;
}
// A world-space canvas on the board plane with the board-space raycaster.
engine::GameObject* BoardCanvas(std::string_view name, engine::Vector3 position) {
  // Created without a parent, so the canvas is the root of its panel's tree. Destroying this one
  // object removes the whole tree.
  engine::GameObject* go = engine::GameObject::Create(name);
  go->SetLayer(10);
  go->AddComponent<engine::Canvas>()->SetRenderMode(engine::RenderMode::WorldSpace);
  // The canvas is expected to bring its own RectTransform: none is added here and the result is
  // used unchecked. 400 by 80 units become 4 by 0.8 world units under the scale set below.
  go->GetComponent<engine::RectTransform>()->SetSizeDelta({400, 80});
  go->AddComponent<VelaGraphicRaycaster>();
  go->transform().SetPosition(position);
  go->transform().SetLocalScale({0.01f, 0.01f, 0.01f});
  return go;
}

// "Expand": "MoneyUnlock" {"Expand_coin", "Yes" (Button), "No"}, "AdUnlock" {"Bg" (Button)}.
engine::GameObject* FloorTree(engine::Vector3 at) {
  // The panel finds its children by path, such as "MoneyUnlock/Yes", so the names and the nesting
  // must match exactly. The two offers stand 200 units apart, while "Yes" and "No" share one spot.
  // Only "Yes" carries a button, so a click on "No" lands on an image with no handler.
  engine::GameObject* root = BoardCanvas("Expand", at);
  engine::GameObject* money = Node("MoneyUnlock", root, {-100, 0});
  Label("Expand_coin", money, {0, 30});
  Box("Yes", money)->AddComponent<engine::Button>();
  Box("No", money);
  engine::GameObject* ad = Node("AdUnlock", root, {100, 0});
  Box("Bg", ad)->AddComponent<engine::Button>();
  return root;
}
// "Unlock_Buy": "Yes", "No", "Expand_coin", "Click" (EventTrigger, in front).
engine::GameObject* SlotTree(engine::Vector3 at) {
  engine::GameObject* root = BoardCanvas("Unlock_Buy", at);
  Box("Yes", root);
  Box("No", root);
  Label("Expand_coin", root, {0, 30});
  // "Click" must be created last: it then lies in front of "Yes" and "No" and takes the press
  // whichever of them is showing.
  Box("Click", root)->AddComponent<engine::EventTrigger>();
  return root;
}
// "unlock": "Yes", "No" (Button), "Expand_coin".
engine::GameObject* LauncherTree(engine::Vector3 at) {
  engine::GameObject* root = BoardCanvas("unlock", at);
  Box("Yes", root);
  // The button sits on "No", which is created after "Yes" and so lies in front of it. The price
  // test clicks this same object in both colours.
  Box("No", root)->AddComponent<engine::Button>();
  Label("Expand_coin", root, {0, 30});
  return root;
}
// "Canvas": "txtMul" (Text) {"Icon"}, "Unlock_No", "Unlock_Ui" {"unlock" {"Yes", "No" {"Click"
// (EventTrigger)}, "Expand_coin"}}.
engine::GameObject* SquareTree(engine::Vector3 at) {
  engine::GameObject* root = BoardCanvas("Canvas", at);
  engine::GameObject* mul = Label("txtMul", root, {-120, 0});
  Box("Icon", mul, {-40, 0});
  Box("Unlock_No", root, {120, 0});
  // The inner call runs first and builds "Unlock_Ui", which becomes the parent of "unlock". The
  // tag stays at the centre, with the multiplier 120 units to the left and "Unlock_No" 120 to the
  // right, so neither covers the tag's click area.
  engine::GameObject* tag = Node("unlock", Node("Unlock_Ui", root), {});
  Box("Yes", tag);
  Box("Click", Box("No", tag))->AddComponent<engine::EventTrigger>();
  Label("Expand_coin", tag, {0, 30});
  return root;
}

// Looks at the whole chain of parents: an active child under an inactive panel counts as hidden.
// Null counts as hidden too, so a true result also proves that the object exists.
bool Shown(const engine::GameObject* go) {
  return go && go->activeInHierarchy();
}

// Adds to the model fixture what the panels need around them: registered components, a fixed
// screen size, a simulated advertisement and a camera on the board. Each test builds its own
// panels, changes the model or sends a message, and then reads the panel's objects. Panels and
// trees have separate lifetimes: dropping a panel leaves its objects in the scene.
class UnlockPanelsTest : public ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    RegisterComponentTypes();
    InstallFrameSteps();
    engine::Screen::SetSize(750, 1334);
    engine::EventSystem::Reset();
    // An advertisement that is ready at once, lasts 1 s and pays one reward. The settings are
    // handed over before AdManager::Init below; a test that needs others changes `ads` and calls
    // SetSettings again.
    ads.rewarded = {.ready = true,
                    .reloadSeconds = 0,
                    .showSeconds = 1,
                    .failToShow = false,
                    .closeEarly = false,
                    .rewardEvents = 1};
    SDKBundle::SetSettings(ads);
    // The tables are chosen before the board is built on them. The prices the tests expect, such
    // as 900 for floor 3 and 2500 for floor 4, rest on this order.
    UseShippedTables();
    Build();
    AdManager::Instance()->Init();
    engine::GameObject* cam = engine::GameObject::Create("PinballCamera");
    cam->transform().SetPosition({0, 4.75f, -22});
    boardCamera = cam->AddComponent<engine::Camera>();
    boardCamera->SetFieldOfView(30);
    // Slot and launcher panels end up with this camera as their raycaster's target without the
    // tests setting it, so it has to be registered before any panel is made.
    CameraMgr::Instance().PinballCamera = boardCamera;
    // Money first, messages second: whatever the set-up has put on the record is wiped, so a later
    // Count or Args sees just what the test itself caused.
    Money().SetMoney(0);
    Msgs().Clear();
  }
  void TearDown() override {
    // The engine's global state is reset before the base fixture takes down its own, the reverse
    // of SetUp, where the base comes first. Without these resets, tweens, cached prefabs and the
    // screen size would carry over into the next test.
    engine::Tweens::Reset();
    engine::EventSystem::Reset();
    engine::Prefab::ClearCache();
    engine::Atlas::ClearCache();
    engine::Application::Reset();
    engine::Screen::Reset();
    ModelFixture::TearDown();
  }

  // The interface root with its layer canvases, for the tip window (the shipped template).
  void AddInterfaceRoot() {
    auto root = engine::Prefab::Parse(uitest::kRootTemplate, "UIRoot");
    // A failed ASSERT leaves this helper only, not the test that called it; the test is marked as
    // failed but runs on without the root.
    ASSERT_TRUE(root);
    engine::Instantiate(*root);
  }
  // The floor panel as the floor view builds it: the panel, its raycaster's camera, the model.
  std::unique_ptr<UnlockFloorUi> FloorPanel(int index, engine::Vector3 at = {0, 3, 0}) {
    // The returned pointer owns the panel but not its object tree. A test that builds several
    // panels in turn destroys ItemGo itself, or the old trees would stay in the scene. The camera
    // is set by hand here, before SetData binds the floor.
    engine::GameObject* go = FloorTree(at);
    go->GetComponent<VelaGraphicRaycaster>()->TargetCamera = boardCamera;
    auto ui = std::make_unique<UnlockFloorUi>(go);
    ui->SetData(Board().GetFloor(index));
    return ui;
  }
  // Clicks the object through the pointer path; the object the press hit.
  engine::GameObject* Click(const engine::GameObject* go) {
    // Canvases are brought up to date first, because a test often clicks right after building or
    // switching objects, with no frame in between. Comparing the result with the wanted object
    // tells a click that was ignored from one that missed.
    engine::Canvas::UpdateAll();
    return engine::UiPointer::Click(*go);
  }
  // Time moves only through these calls. At the default step, 12 frames make 1.5 s, enough for the
  // 1 s advertisement and the 0.1 s after it, and 40 frames make 5 s.
  void Frames(int n, float dt = 0.125f) {
    for (int i = 0; i < n; ++i) engine::Application::Frame(dt);
  }
  static engine::Color Hex(const char* hex) { return ToolMgr::Instance().HexToColor(hex); }
  // Asks the tutorial to move on by one step, for example from 14 to 15. Tests use it rather than
  // SetTutorialProgress when the panel has to hear of the change.
  static void NextTutorial() { Send::SendMsg(SendType::NextTutorial); }

  AdSettings ads;
  engine::Camera* boardCamera = nullptr;
};

// ---- Floor panel

TEST_F(UnlockPanelsTest, FloorPanelStaysHiddenWhateverTheMoneyUntilTheFloorTutorialStep) {
  struct Case {
    int step;
    float money;
    bool shown;
  };
  // Each step is tried with no money and with far more than the price of 900. The expected value
  // changes between 14 and 15 and is the same for both amounts, so the step alone decides.
  const Case cases[] = {{1, 0, false}, {1, 1e9f, false}, {14, 0, false}, {14, 1e9f, false},
                        {15, 0, true}, {15, 1e9f, true}, {16, 0, true},  {16, 1e9f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "step " << c.step << ", money " << c.money);
    TutorialMgr::Instance().SetTutorialProgress(c.step);
    Money().SetMoney(c.money);
    auto ui = FloorPanel(3);
    EXPECT_EQ(Shown(ui->ItemGo), c.shown);
    EXPECT_EQ(ui->txtUnlockMoney->text(), "900");
    engine::GameObject::DestroyImmediate(ui->ItemGo);
  }
  // the step reaching BuyNewFloor shows it
  TutorialMgr::Instance().SetTutorialProgress(14);
  auto ui = FloorPanel(3);
  Money().SetMoney(1e9f);
  EXPECT_FALSE(Shown(ui->ItemGo)) << "money alone does not show it";
  NextTutorial();
  EXPECT_TRUE(Shown(ui->ItemGo));
}

// The hero has no money here, since SetUp leaves it at 0. The advertisement is expected only where
// both conditions hold: floor 4 or 5 and the offer switched on. Floor 3 with the offer on still
// shows its price, and so does floor 4 with it off.
TEST_F(UnlockPanelsTest, OnlyFloorsBeyondTheThirdOfferTheAdvertisementWhenMoneyIsShort) {
  SetStep(TutorialType::End);
  Board().GetFloor(2)->SetIsUnlock(false);  // free, so never short of money
  struct Case {
    int floor;
    bool offerOn;
    bool ad;
  };
  const Case cases[] = {{2, true, false},  {3, true, false},  {4, true, true},   {5, true, true},
                        {2, false, false}, {3, false, false}, {4, false, false}, {5, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "floor " << c.floor << ", offer " << c.offerOn);
    AdMgr::Instance().isShowAdUnlockFloor = c.offerOn;
    auto ui = FloorPanel(c.floor);
    EXPECT_TRUE(Shown(ui->ItemGo));
    EXPECT_EQ(Shown(ui->objAdUnlockPlan), c.ad);
    EXPECT_EQ(Shown(ui->objMoneyUnlockPlan), !c.ad) << "one offer at a time";
    engine::GameObject::DestroyImmediate(ui->ItemGo);
  }

  // floor 4: the offer coming back, then the money arriving
  AdMgr::Instance().isShowAdUnlockFloor = false;
  auto ui = FloorPanel(4);
  EXPECT_TRUE(Shown(ui->objMoneyUnlockPlan));
  EXPECT_TRUE(Shown(ui->objUnenoughBreack));
  EXPECT_FALSE(Shown(ui->objEnoughBreack));
  EXPECT_EQ(ui->txtUnlockMoney->text(), "2.5K");
  EXPECT_EQ(ui->txtUnlockMoney->color(), Hex(kRed));
  AdMgr::Instance().isShowAdUnlockFloor = true;
  // The flag above is a plain field and tells nobody that it changed. This message is what makes
  // the panel look at it again.
  Send::SendMsg(SendType::AdUnlockFloorChange);
  EXPECT_TRUE(Shown(ui->objAdUnlockPlan));
  EXPECT_FALSE(Shown(ui->objMoneyUnlockPlan));
  // Exactly the price of floor 4, so the border case counts as affordable. No message is sent by
  // hand: the change of money alone makes the panel swap its offers.
  Money().SetMoney(2500);
  EXPECT_FALSE(Shown(ui->objAdUnlockPlan));
  EXPECT_TRUE(Shown(ui->objMoneyUnlockPlan));
  EXPECT_TRUE(Shown(ui->objEnoughBreack));
  EXPECT_FALSE(Shown(ui->objUnenoughBreack));
  EXPECT_EQ(ui->txtUnlockMoney->color(), Hex(kWhite));
}

TEST_F(UnlockPanelsTest, AdvertisementButtonWithoutAReadyAdShowsTheTipAndUnlocksNothing) {
  AddInterfaceRoot();
  ads.rewarded.ready = false;
  SDKBundle::SetSettings(ads);
  SetStep(TutorialType::End);
  auto ui = FloorPanel(4);
  ASSERT_TRUE(Shown(ui->objAdUnlockPlan));
  // The click must be seen to land on the button. Otherwise a press that missed would also unlock
  // nothing, and the checks below would pass for the wrong reason.
  EXPECT_EQ(Click(&ui->btnAdUnlock->gameObject()), &ui->btnAdUnlock->gameObject());
  EXPECT_TRUE(WindowMgr::Instance().IsOpen("VelaMsgTipWindow"));
  // 5 s is well beyond the 1.1 s in which a watched advertisement unlocks the floor, so a late
  // success would show up in the checks that follow.
  Frames(40);
  EXPECT_FALSE(Board().GetFloor(4)->IsUnlock());
  EXPECT_EQ(Msgs().Count(SendType::UnlockFloor), 0);
  EXPECT_TRUE(Shown(ui->objAdUnlockPlan));
}

TEST_F(UnlockPanelsTest, WatchedAdvertisementUnlocksTheFloorWithoutTakingMoney) {
  SetStep(TutorialType::End);
  // 100 is too little for the 2500 floor, so the advertisement is on offer, and it is not 0, so a
  // charge on this path would be noticed.
  Money().SetMoney(100);
  auto ui = FloorPanel(4);
  Click(&ui->btnAdUnlock->gameObject());
  EXPECT_EQ(AdManager::Instance()->AdName, "AdUnlockFloor");
  EXPECT_FALSE(Board().GetFloor(4)->IsUnlock()) << "only once the advertisement was watched";
  Frames(12);  // the 1 s show, the reward, 0.1 s later the success
  EXPECT_TRUE(Board().GetFloor(4)->IsUnlock());
  EXPECT_FLOAT_EQ(Money().Money(), 100);
  EXPECT_EQ(Msgs().Args(SendType::UnlockFloor), (std::vector<std::vector<std::string>>{{"4"}}));
  EXPECT_FALSE(Shown(ui->ItemGo));
  EXPECT_FALSE(AdMgr::Instance().isShowAdUnlockFloor) << "the offer's cool-down restarted";
}

// The game runs on while the advertisement is up: money earned meanwhile can buy the floor, and
// the late reward must not unlock (and announce) it a second time.
TEST_F(UnlockPanelsTest, AdvertisementEndingAfterTheFloorWasBoughtDoesNotUnlockItAgain) {
  SetStep(TutorialType::End);
  auto ui = FloorPanel(4);
  Click(&ui->btnAdUnlock->gameObject());
  // Enough for the 2500 price with 100 to spare. The panel switches to its money offer although
  // the advertisement is still running, and that makes the purchase below possible.
  Money().SetMoney(2600);
  ASSERT_TRUE(Shown(ui->objEnoughBreack));
  Click(ui->objEnoughBreack);
  ASSERT_TRUE(Board().GetFloor(4)->IsUnlock());
  EXPECT_FLOAT_EQ(Money().Money(), 100);
  // 1.5 s lets the advertisement end and its success callback run. The floor is open by then, so
  // the count of UnlockFloor must stay at the one from the purchase.
  Frames(12);
  EXPECT_FALSE(AdManager::Instance()->HasRewardDoneCallBack()) << "the success has run";
  EXPECT_EQ(Msgs().Count(SendType::UnlockFloor), 1);
  EXPECT_TRUE(AdMgr::Instance().isShowAdUnlockFloor) << "no cool-down for an unused reward";
}

TEST_F(UnlockPanelsTest, UnlockedFloorPanelHidesAndStopsListening) {
  SetStep(TutorialType::End);
  auto open = FloorPanel(1, {0, 1, 0});
  EXPECT_FALSE(Shown(open->ItemGo));
  auto ui = FloorPanel(5, {0, 3, 0});
  Send::SendMsg(SendType::UnlockFloor, 4);  // another floor's
  EXPECT_TRUE(Shown(ui->ItemGo));
  // The message only announces an unlock; the model's floor 5 stays shut, as the check further
  // down shows. The panel hides because the number matches its own floor, while the 4 sent before
  // left it alone.
  Send::SendMsg(SendType::UnlockFloor, 5);
  EXPECT_FALSE(Shown(ui->ItemGo));
  // no longer listening: nothing brings it back or recolours it
  NextTutorial();
  Money().SetMoney(1e9f);
  EXPECT_FALSE(Shown(ui->ItemGo));
  EXPECT_EQ(ui->txtUnlockMoney->color(), Hex(kRed));
  // A hidden panel can't be hit by the pointer, so the button's event is raised directly. With 1e9
  // in hand a handler still attached would buy the floor.
  ui->btnMoneyUnlock->onClick.Invoke();
  EXPECT_FALSE(Board().GetFloor(5)->IsUnlock());
  EXPECT_FLOAT_EQ(Money().Money(), 1e9f);
  open->btnMoneyUnlock->onClick.Invoke();  // an open floor's panel stopped listening at SetData
  // The two are the messages sent by hand, for floors 4 and 5. A purchase through either button
  // would have added a third.
  EXPECT_EQ(Msgs().Count(SendType::UnlockFloor), 2);
}

// ---- Prices of the slot, launcher, event-square and floor panels

struct PricePanel {
  // One shape for four unrelated panel classes, so a single loop can test them all. `price` and
  // the click targets point into the object tree and stay valid after the panel itself is gone.
  engine::Text* price = nullptr;
  const engine::GameObject* redClick = nullptr;    // what a click while red lands on
  const engine::GameObject* whiteClick = nullptr;  // the buy click once affordable
  std::function<bool()> bought;
  // A shared_ptr<void> made from a shared_ptr to the panel keeps the original deleter, so
  // resetting it still runs the destructor of the real class.
  std::shared_ptr<void> owner;  // keeps the panel alive
};

// Each panel is made while the money is one short and must turn white on the change to the exact
// price. For the slot that is 75, then 76, and the purchase leaves 0. `make` is a function because
// the panel must not exist before the money is set.
TEST_F(UnlockPanelsTest, PriceTurnsWhiteWhenAMoneyChangeMakesItAffordableAndARedClickBuysNothing) {
  SetStep(TutorialType::End);
  struct Case {
    const char* name;
    float price;
    std::function<PricePanel()> make;
  };
  const Case cases[] = {
      {"slot 1/4", 76,
       [this] {
         auto ui = std::make_shared<PillUnlockUi>(SlotTree({0, 3, 0}));
         // Of the four panels, the slot's is the one that gets an explicit InitMsg call here; the
         // others are bound through SetData alone.
         ui->InitMsg();
         PillInfo* slot = Board().GetFloor(1)->GetPill(4);
         ui->SetData(slot);
         const engine::GameObject* click = &ui->eventTrigger->gameObject();
         return PricePanel{ui->txtUnlockMoney, click, click, [slot] { return slot->IsUnlock(); },
                           ui};
       }},
      {"launcher 2", 4000,
       [this] {
         auto ui = std::make_shared<MouthUnlockUi>(LauncherTree({0, 3, 0}));
         PinballMouthInfo* mouth = Board().GetMouth(2);
         ui->SetData(mouth);
         const engine::GameObject* click = &ui->btnUnlock->gameObject();
         return PricePanel{ui->txtUnlockMoney, click, click, [mouth] { return mouth->IsUnlock(); },
                           ui};
       }},
      {"event square 2", 50,
       [this] {
         auto ui = std::make_shared<EventSquareUI>(SquareTree({0, 3, 0}));
         EventSquareInfo* square = Board().GetEventSquare(2);
         ui->SetData(square);
         const engine::GameObject* click = &ui->btnUnlock->gameObject();
         return PricePanel{ui->txtUnlockMoney, click, click,
                           [square] { return square->IsUnlock(); }, ui};
       }},
      {"floor 3", 900,
       [this] {
         std::shared_ptr<UnlockFloorUi> ui = FloorPanel(3);
         FloorInfo* floor = Board().GetFloor(3);
         // The floor panel swaps two boxes, so its click targets differ: the red one has no button
         // at all. The other three panels take both clicks on one object.
         return PricePanel{ui->txtUnlockMoney, ui->objUnenoughBreack, ui->objEnoughBreack,
                           [floor] { return floor->IsUnlock(); }, ui};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Money().SetMoney(c.price - 1);
    PricePanel p = c.make();
    ASSERT_NE(p.price, nullptr);
    EXPECT_EQ(p.price->text(), ToolMgr::Instance().ACNum(c.price, false, 3));
    EXPECT_EQ(p.price->color(), Hex(kRed));
    EXPECT_EQ(Click(p.redClick), p.redClick) << "the click reaches the panel";
    EXPECT_FALSE(p.bought());
    EXPECT_FLOAT_EQ(Money().Money(), c.price - 1);

    Money().SetMoney(c.price);
    EXPECT_EQ(p.price->color(), Hex(kWhite));
    EXPECT_EQ(Click(p.whiteClick), p.whiteClick);
    EXPECT_TRUE(p.bought());
    EXPECT_FLOAT_EQ(Money().Money(), 0);
    // The panel goes first, while the objects it refers to still exist, then the tree. Each case
    // builds at the same position, so a tree left standing could catch the next case's clicks.
    p.owner.reset();
    engine::GameObject::DestroyImmediate(&p.price->transform().root()->gameObject());
  }
}

// ---- When the slot and launcher tags show

TEST_F(UnlockPanelsTest, SlotTagShowsWhileItsSlotCanBeBoughtFromTheSlotTutorialStep) {
  struct Case {
    int floor, slot, step;
    bool shown;
  };
  // The first two rows hold the slot fixed and move the step from 8 to 9, the point where tags
  // begin to show. The other rows vary the slot: an open one has no tag, and a shut one shows it
  // only if the slots it depends on are open.
  const Case cases[] = {
      {1, 4, 8, false},  {1, 4, 9, true},  {1, 5, 9, true},  // neighbours 2 and 3 open
      {1, 1, 16, false},                                     // open slot
      {2, 3, 9, true},   {2, 4, 16, true},                   // a four-slot floor
      {3, 2, 16, false}, {3, 1, 16, true},                   // slot 1 of floor 3 is still shut
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "slot " << c.floor << "/" << c.slot << " step " << c.step);
    TutorialMgr::Instance().SetTutorialProgress(c.step);
    PillUnlockUi ui(SlotTree({0, 3, 0}));
    ui.SetData(Board().GetFloor(c.floor)->GetPill(c.slot));
    EXPECT_EQ(Shown(ui.ItemGo), c.shown);
    // Money is 0 from SetUp, so a visible tag must use its "can't afford" background.
    EXPECT_FALSE(Shown(ui.objEnoughBreack));
    if (c.shown) {
      EXPECT_TRUE(Shown(ui.objUneoughBreack));
    }
    EXPECT_EQ(ui.graphicRaycaster->TargetCamera.Get(), boardCamera);
    engine::GameObject::DestroyImmediate(ui.ItemGo);
  }
}

TEST_F(UnlockPanelsTest, LauncherTagsShowFromTheEndOfTheTutorialUntilTheirLauncherOpens) {
  // One step before the end, so the NextTutorial below is the message that brings the tags up. The
  // trees stand 1.5 units apart and their boxes are 0.6 wide, so a click on one can't reach its
  // neighbour.
  SetStep(TutorialType::BuyNewFloor);
  MouthUnlockUi first(LauncherTree({-1.5f, 3, 0}));
  MouthUnlockUi second(LauncherTree({0, 3, 0}));
  MouthUnlockUi third(LauncherTree({1.5f, 3, 0}));
  first.SetData(Board().GetMouth(1));
  second.SetData(Board().GetMouth(2));
  third.SetData(Board().GetMouth(3));
  EXPECT_EQ(second.graphicRaycaster->TargetCamera.Get(), boardCamera);
  EXPECT_FALSE(Shown(second.itemGO));
  EXPECT_FALSE(Shown(third.itemGO));
  NextTutorial();  // End
  EXPECT_FALSE(Shown(first.itemGO)) << "open from the start";
  EXPECT_TRUE(Shown(second.itemGO));
  EXPECT_TRUE(Shown(third.itemGO));
  EXPECT_EQ(third.txtUnlockMoney->text(), "120K");
  // Pays for launcher 2 at 4000 but not for launcher 3 at 120K. The tag of launcher 3 must survive
  // the other's unlock message.
  Money().SetMoney(4000);
  Click(&second.btnUnlock->gameObject());
  EXPECT_TRUE(Board().GetMouth(2)->IsUnlock());
  EXPECT_FALSE(Shown(second.itemGO));
  EXPECT_TRUE(Shown(third.itemGO));
}

// ---- Event square

TEST_F(UnlockPanelsTest, OpenSquareShowsCrossWhileTheHeroIsDeadAndItsKindAfterTheRevival) {
  SetStep(TutorialType::End);
  Board().SetBuyUpEventSquareCount(2);  // end bonus 1
  struct Case {
    int square;
    const char* icon;
    const char* mul;      // alive
    const char* deadMul;  // ten times while dead
  };
  const Case cases[] = {
      {3, "sword", "×5", "×50"}, {2, "bomb", "×3", "×30"}, {4, "heart", "×3", "×30"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.square);
    EventSquareInfo* square = Board().GetEventSquare(c.square);
    square->SetIsUnlock(true);
    EventSquareUI ui(SquareTree({0, 3, 0}));
    // Binding the field directly skips SetData, so the test calls Refresh itself after each change
    // of the hero's state.
    ui.eventSquareInfo = square;  // as the square view binds it
    ui.Refresh();
    EXPECT_TRUE(Shown(ui.objattackMul));
    EXPECT_FALSE(Shown(ui.objUnlock));
    EXPECT_FALSE(Shown(ui.objNoUnlock));
    ASSERT_NE(ui.imgIcon->sprite(), nullptr);
    EXPECT_EQ(ui.imgIcon->sprite()->name, c.icon);
    EXPECT_EQ(ui.txtAttackMul->text(), c.mul);

    Hero().SetPlayerIsDie(true);
    ui.Refresh();  // the board view refreshes every square on PlayerDie
    EXPECT_EQ(ui.imgIcon->sprite()->name, "cross");
    EXPECT_EQ(ui.txtAttackMul->text(), c.deadMul);
    // Reviving the hero checks that icon and multiplier return, for example from "cross" and ×50
    // to "sword" and ×5. It also leaves the next case with a living hero.
    Hero().SetPlayerIsDie(false);
    ui.Refresh();
    EXPECT_EQ(ui.imgIcon->sprite()->name, c.icon);
    EXPECT_EQ(ui.txtAttackMul->text(), c.mul);
    engine::GameObject::DestroyImmediate(ui.itemGo);
  }
}

TEST_F(UnlockPanelsTest, LockedSquareShowsItsTagOnlyWhenItCanBeBoughtAndStopsListeningOnceOpen) {
  SetStep(TutorialType::BuyNewPillars);  // before BuyNewEventBox
  EventSquareUI ui(SquareTree({0, 3, 0}));
  EventSquareInfo* square = Board().GetEventSquare(2);
  ui.SetData(square);
  EXPECT_FALSE(Shown(ui.objUnlock));
  EXPECT_TRUE(Shown(ui.objNoUnlock));
  EXPECT_FALSE(Shown(ui.objattackMul));
  // Placed one step short on purpose: the panel has to react to the tutorial moving on, not to a
  // value that was there when it was bound.
  SetStep(TutorialType::IdleMoneyBuyEventBox);
  NextTutorial();  // BuyNewEventBox
  EXPECT_TRUE(Shown(ui.objUnlock));
  EXPECT_FALSE(Shown(ui.objNoUnlock));
  EXPECT_FALSE(Shown(ui.objYes));
  EXPECT_TRUE(Shown(ui.objNo));
  EXPECT_EQ(ui.txtUnlockMoney->text(), "50");

  Money().SetMoney(1000);
  Click(&ui.btnUnlock->gameObject());
  ASSERT_TRUE(square->IsUnlock());
  EXPECT_FLOAT_EQ(Money().Money(), 950);
  ui.Refresh();  // the board view does this on UnlockEventSquare
  EXPECT_TRUE(Shown(ui.objattackMul));
  // stopped listening: a click, money and tutorial messages change nothing
  const engine::Color colour = ui.txtUnlockMoney->color();
  // The tag is forced on so that the press has something to hit. A refresh would hide it again,
  // which is how the last check notices a panel that still listens.
  ui.objUnlock->SetActive(true);
  Click(&ui.btnUnlock->gameObject());
  EXPECT_FLOAT_EQ(Money().Money(), 950);
  // With no money a listening panel would repaint its price, so an unchanged colour shows that the
  // money message is ignored as well.
  Money().SetMoney(0);
  NextTutorial();
  EXPECT_EQ(ui.txtUnlockMoney->color(), colour);
  EXPECT_TRUE(Shown(ui.objUnlock)) << "no refresh from TutorialChange";
}

// ---- Listening

TEST_F(UnlockPanelsTest, ClearMsgTakesBackEverythingInitMsgRegistered) {
  SetStep(TutorialType::BuyNewFloor);
  // Too little for any of the four prices, so all labels start red. After ClearMsg the money jumps
  // to 1e9, and a label that turned white would betray a handler left registered.
  Money().SetMoney(1);
  auto floor = FloorPanel(3, {0, 1, 0});
  PillUnlockUi slot(SlotTree({0, 2, 0}));
  slot.InitMsg();
  slot.SetData(Board().GetFloor(1)->GetPill(4));
  MouthUnlockUi mouth(LauncherTree({0, 3, 0}));
  mouth.SetData(Board().GetMouth(2));
  EventSquareUI square(SquareTree({0, 4, 0}));
  square.SetData(Board().GetEventSquare(2));
  floor->ClearMsg();
  slot.ClearMsg();
  mouth.CleraMsg();
  square.ClearMsg();

  Money().SetMoney(1e9f);
  NextTutorial();  // End: the launcher tag would show, the floor panel refresh
  Send::SendMsg(SendType::UnlockFloor, 3);
  Send::SendMsg(SendType::UnlockMouth, 2);
  Send::SendMsg(SendType::AdUnlockFloorChange);
  for (engine::Text* price :
       {floor->txtUnlockMoney, slot.txtUnlockMoney, mouth.txtUnlockMoney, square.txtUnlockMoney}) {
    EXPECT_EQ(price->color(), Hex(kRed));
  }
  EXPECT_TRUE(Shown(floor->ItemGo));
  EXPECT_FALSE(Shown(mouth.itemGO));
  // and the clicks
  mouth.itemGO->SetActive(true);
  // Buttons are raised directly, so visibility plays no part, while the two event triggers are
  // pressed through the pointer. The money must stay at exactly 1e9 afterwards.
  floor->btnMoneyUnlock->onClick.Invoke();
  floor->btnAdUnlock->onClick.Invoke();
  mouth.btnUnlock->onClick.Invoke();
  Click(&slot.eventTrigger->gameObject());
  Click(&square.btnUnlock->gameObject());
  EXPECT_FLOAT_EQ(Money().Money(), 1e9f);
  EXPECT_FALSE(AdManager::Instance()->IsPlayingAD);
  EXPECT_FALSE(Board().GetFloor(1)->GetPill(4)->IsUnlock());
  EXPECT_FALSE(Board().GetEventSquare(2)->IsUnlock());
}

// A panel that goes away (its view dropped) leaves no handler on the bus or on its buttons.
TEST_F(UnlockPanelsTest, DestroyedPanelsLeaveNoHandlerBehind) {
  SetStep(TutorialType::End);
  Money().SetMoney(1e9f);
  auto floor = FloorPanel(3);
  auto slot = std::make_unique<PillUnlockUi>(SlotTree({0, 2, 0}));
  slot->InitMsg();
  auto mouth = std::make_unique<MouthUnlockUi>(LauncherTree({0, 4, 0}));
  auto square = std::make_unique<EventSquareUI>(SquareTree({0, 5, 0}));
  // The components are remembered before the panels go. They belong to the object trees, which
  // outlive the panels, so their handler counts can still be read after the resets.
  engine::Button* floorButton = floor->btnMoneyUnlock;
  engine::Button* mouthButton = mouth->btnUnlock;
  engine::EventTrigger* slotTrigger = slot->eventTrigger;
  engine::EventTrigger* squareTrigger = square->btnUnlock;
  floor.reset();
  slot.reset();
  mouth.reset();
  square.reset();
  EXPECT_EQ(floorButton->onClick.Count(), 0u);
  EXPECT_EQ(mouthButton->onClick.Count(), 0u);
  for (engine::EventTrigger* t : {slotTrigger, squareTrigger}) {
    for (const auto& entry : t->triggers) EXPECT_EQ(entry.callback.Count(), 0u);
  }
  // (a handler left behind would run on a freed panel: the sanitizer build reports it)
  Money().SetMoney(5);
  Send::SendMsg(SendType::TutorialChange);
  Send::SendMsg(SendType::UnlockFloor, 3);
  Send::SendMsg(SendType::UnlockMouth, 2);
  Send::SendMsg(SendType::AdUnlockFloorChange);
}

// ---- Renamed children

TEST_F(UnlockPanelsTest, MissingChildrenAreLoggedOnceAndNeverDereferenced) {
  SetStep(TutorialType::End);
  Money().SetMoney(1e9f);
  log.Clear();
  // floor panel without its advertisement offer and with a renamed buy button
  engine::GameObject* expand = FloorTree({0, 3, 0});
  // Removing "AdUnlock" takes its child "Bg" along, so this one change accounts for two of the
  // three expected errors. The renamed button gives the third.
  engine::GameObject::DestroyImmediate(&expand->transform().Find("AdUnlock")->gameObject());
  expand->transform().Find("MoneyUnlock/Yes")->gameObject().SetName("Buy");
  UnlockFloorUi floor(expand);
  EXPECT_EQ(floor.objAdUnlockPlan, nullptr);
  EXPECT_EQ(floor.btnAdUnlock, nullptr);
  EXPECT_EQ(floor.btnMoneyUnlock, nullptr);
  EXPECT_EQ(
      log.Texts(engine::LogLevel::Error),
      (std::vector<std::string>{"UnlockFloorUi: child \"MoneyUnlock/Yes\" of \"Expand\" is missing",
                                "UnlockFloorUi: child \"AdUnlock\" of \"Expand\" is missing",
                                "UnlockFloorUi: child \"AdUnlock/Bg\" of \"Expand\" is missing"}));
  log.Clear();

  // every other panel on an empty object, and one on no object at all
  PillUnlockUi slot(BoardCanvas("Unlock_Buy", {0, 2, 0}));
  // A plain object without a canvas, so the launcher also reports its missing raycaster. The panel
  // given null logs a single error for the object itself and none for its children.
  MouthUnlockUi mouth(engine::GameObject::Create("unlock"));
  EventSquareUI square(BoardCanvas("Canvas", {0, 4, 0}));
  UnlockFloorUi nothing(nullptr);
  EXPECT_EQ(log.CountOf(engine::LogLevel::Error), 4u + 4u + 8u + 1u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "MouthUnlockUi: \".\" of \"unlock\" has no VelaGraphicRaycaster"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "EventSquareUI: child \"Unlock_Ui/unlock/No/Click\" of \"Canvas\" is "
                           "missing"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "UnlockFloorUi: the panel object is missing"));
  log.Clear();

  // set-up, refreshes, messages and what clicks remain: nothing more is logged, nothing crashes
  slot.InitMsg();
  floor.SetData(Board().GetFloor(4));
  nothing.SetData(Board().GetFloor(5));
  slot.SetData(Board().GetFloor(1)->GetPill(4));
  mouth.SetData(Board().GetMouth(2));
  Board().GetEventSquare(3)->SetIsUnlock(true);
  square.SetData(Board().GetEventSquare(3));
  EventSquareUI locked(BoardCanvas("Canvas", {0, 5, 0}));
  log.Clear();
  locked.SetData(Board().GetEventSquare(2));
  Money().SetMoney(3);
  NextTutorial();
  Send::SendMsg(SendType::AdUnlockFloorChange);
  Send::SendMsg(SendType::UnlockMouth, 2);
  Send::SendMsg(SendType::UnlockFloor, 4);
  Send::SendMsg(SendType::UnlockFloor, 5);
  floor.Refresh();
  EXPECT_EQ(log.CountOf(engine::LogLevel::Error), 0u);
  // Neither the messages nor the panel with its missing buttons may touch the model: floor 4 stays
  // shut although UnlockFloor was sent for it.
  EXPECT_FALSE(Board().GetFloor(4)->IsUnlock());
}

}  // namespace
}  // namespace pegstorm::testing
