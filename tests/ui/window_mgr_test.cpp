// The window life cycle through the manager: creation once, open and close with their steps,
// groups, layers, masks, animations stepped by frames on unscaled time, the close area, missing
// templates and windows destroyed under the manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/ui_pointer.h"
#include "framework/game_state_mgr.h"
#include "tests/ui/window_fixture.h"

namespace pegstorm::uitest {
namespace {

using Strings = std::vector<std::string>;

// Follows one window through open, repeated open, close, repeated close and reopen, clearing the
// log between phases so that each comparison shows just the steps of its own phase.
TEST_F(WindowTest, OpenAndCloseRunTheStepsOnceEach) {
  WriteWindow("PlainWin", R"("windowType": "Modal")");
  mgr.OpenWindow<PlainWin>();
  PlainWin* win = PlainWin::Instance();
  ASSERT_NE(win, nullptr);
  // InitCtrl belongs to creation and comes first. InitMsg runs before OnOpen, so messages are
  // already connected when the window reports itself open.
  EXPECT_EQ(Calls(), (Strings{"PlainWin.InitCtrl", "PlainWin.OnPreOpen", "PlainWin.InitMsg",
                              "PlainWin.OnOpen"}));
  EXPECT_EQ(win->gameObject().name(), "Win_PlainWin");
  EXPECT_EQ(win->transform().parent(), Panel("ModalPanel"));
  EXPECT_TRUE(win->gameObject().activeSelf());
  EXPECT_TRUE(win->hasOpen);
  ASSERT_NE(win->canvasGroup, nullptr);
  EXPECT_EQ(win->gameObject().GetComponent<engine::CanvasGroup>(), win->canvasGroup);

  Calls().clear();
  mgr.OpenWindow<PlainWin>();  // already open: nothing
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(mgr.openList, Strings{"PlainWin"});

  mgr.CloseWindow<PlainWin>();
  // ClearMsg comes before OnPreClose. There is no "CloseWindow" entry, because a close asked of
  // the manager by type does not pass through the window's own virtual CloseWindow.
  EXPECT_EQ(Calls(), (Strings{"PlainWin.ClearMsg", "PlainWin.OnPreClose", "PlainWin.OnClose"}));
  EXPECT_FALSE(win->gameObject().activeSelf());
  EXPECT_TRUE(mgr.openList.empty());
  Calls().clear();
  mgr.CloseWindow("PlainWin");  // not open: nothing
  EXPECT_TRUE(Calls().empty());

  // InitCtrl is missing from the list this time: closing only deactivated the object, and the same
  // instance is used again.
  mgr.OpenWindow<PlainWin>();  // open again: no second creation
  EXPECT_EQ(Calls(), (Strings{"PlainWin.OnPreOpen", "PlainWin.InitMsg", "PlainWin.OnOpen"}));
  EXPECT_EQ(PlainWin::Instance(), win);
}

// Asking for an instance is enough to load the template and run InitCtrl, but none of the opening
// steps follow and the window does not enter openList.
TEST_F(WindowTest, InstanceOfANeverOpenedWindowIsCreatedClosed) {
  WriteWindow("PlainWin", R"("windowType": "Tips")");
  PlainWin* win = PlainWin::Instance();
  ASSERT_NE(win, nullptr);
  EXPECT_EQ(Calls(), Strings{"PlainWin.InitCtrl"});
  EXPECT_FALSE(win->gameObject().activeSelf());
  EXPECT_FALSE(win->hasOpen);
  EXPECT_EQ(win->transform().parent(), Panel("TipsPanel"));
  EXPECT_TRUE(mgr.openList.empty());
  EXPECT_EQ(mgr.GetWindow("PlainWin"), win);
  // closing a window that was never created creates it, closed
  WriteWindow("ZeroWin", "");
  mgr.CloseWindow<ZeroWin>();
  ASSERT_NE(ZeroWin::Instance(), nullptr);
  EXPECT_FALSE(ZeroWin::Instance()->gameObject().activeSelf());
}

// An object that is stored inactive does not get the set-up that comes with activation, so
// InitCtrl and the canvas group must be in place before the first open.
TEST_F(WindowTest, ATemplateStoredInactiveIsStillSetUpBeforeItsFirstOpen) {
  WriteFile("ui/Win_PlainWin.json", R"({"name": "PlainWin", "active": false,
    "components": [{"type": "PlainWin"}, {"type": "WindowInfo"}]})");
  PlainWin* win = PlainWin::Instance();
  ASSERT_NE(win, nullptr);
  EXPECT_EQ(Calls(), Strings{"PlainWin.InitCtrl"});
  EXPECT_NE(win->canvasGroup, nullptr);
  mgr.OpenWindow<PlainWin>();
  // The log was not cleared after creation, so the single InitCtrl in this list proves that
  // activating the window does not run it a second time.
  EXPECT_EQ(Calls(), (Strings{"PlainWin.InitCtrl", "PlainWin.OnPreOpen", "PlainWin.InitMsg",
                              "PlainWin.OnOpen"}));
}

// The empty settings text gives "fields": {}, so these values come from WindowInfo itself.
// Templates that leave a field out depend on them.
TEST_F(WindowTest, TemplateDefaultsApplyWhenTheTemplateSetsNothing) {
  WriteWindow("PlainWin", "");
  WindowInfo* info = PlainWin::Instance()->windowInfo();
  EXPECT_EQ(info->windowType, WindowType::Normal);
  EXPECT_EQ(info->openAnimType, OpenAnimType::None);
  EXPECT_EQ(info->closeAnimType, OpenAnimType::None);
  EXPECT_FLOAT_EQ(info->animTime, 0.3f);
  EXPECT_FALSE(info->closeOnEmpty);
  EXPECT_FALSE(info->mask);
  EXPECT_EQ(info->group, 0);
  EXPECT_EQ(PlainWin::Instance()->transform().parent(), Panel("NormalPanel"));
}

// Covers two failures: a name with no template, and a template whose object carries no window
// component.
TEST_F(WindowTest, MissingTemplateOrScriptIsLoggedOnceAndNeverTriedAgain) {
  engine::LogCapture log;
  mgr.OpenWindow("Ghost");
  // The first attempt logs three lines, for the failed load, the missing resource and the failed
  // open. The later open and close together add just two lines and no new load error.
  EXPECT_EQ(log.Texts(engine::LogLevel::Error),
            (Strings{"Failed UIPrb_Local from ui/Win_Ghost", "无法获得窗口Ghost资源！",
                     "open window fail window is null Ghost"}));
  log.Clear();
  mgr.OpenWindow("Ghost");
  mgr.CloseWindow("Ghost");
  EXPECT_EQ(log.Texts(engine::LogLevel::Error), (Strings{"open window fail window is null Ghost",
                                                         "open window fail window is null Ghost"}));
  // The failed name keeps an entry in allList although there is no window behind it; it does not
  // enter openList.
  EXPECT_EQ(mgr.allList.count("Ghost"), 1u);
  EXPECT_TRUE(mgr.openList.empty());

  // the template exists but carries no window component
  WriteFile("ui/Win_NoScript.json",
            R"({"name": "NoScript", "components": [{"type": "WindowInfo"}]})");
  log.Clear();
  EXPECT_EQ(mgr.GetWindow("NoScript"), nullptr);
  EXPECT_EQ(log.Texts(engine::LogLevel::Error), Strings{"预制上没有挂对应的脚本:NoScript"});
  engine::GameObject* left = nullptr;
  // GetWindow returned null, so the leftover object can only be found by walking the scene's
  // roots. Being a root is also the proof that it was put under no layer.
  for (engine::Transform* r : engine::Scene::Roots())
    if (r->gameObject().name() == "Win_NoScript") left = &r->gameObject();
  ASSERT_NE(left, nullptr);  // left inactive under no parent
  EXPECT_FALSE(left->activeSelf());
  // a typed accessor of a missing window gives nothing, and nothing dereferences it
  EXPECT_EQ(TipWin::Instance(), nullptr);
}

// Group 2 holds GroupA and GroupB; ZeroWin and PlainWin are in group 0, which does not exclude
// anything.
TEST_F(WindowTest, OpeningAWindowClosesTheOthersOfItsGroupButGroupZeroClosesNothing) {
  WriteWindow("GroupA", R"("group": 2)");
  WriteWindow("GroupB", R"("group": 2)");
  WriteWindow("ZeroWin", R"("group": 0)");
  WriteWindow("PlainWin", R"("group": 0)");
  mgr.OpenWindow<GroupB>();
  mgr.OpenWindow<ZeroWin>();
  Calls().clear();
  mgr.OpenWindow<GroupA>();
  // GroupA is created first, then GroupB closes completely, and only then does GroupA start to
  // open. The group close goes through GroupB's virtual CloseWindow, so an override there takes
  // effect.
  EXPECT_EQ(Calls(), (Strings{"GroupA.InitCtrl", "GroupB.CloseWindow", "GroupB.ClearMsg",
                              "GroupB.OnPreClose", "GroupB.OnClose", "GroupA.OnPreOpen",
                              "GroupA.InitMsg", "GroupA.OnOpen"}));
  // The list was GroupB, ZeroWin; GroupB is taken out and GroupA added at the end. ZeroWin keeps
  // its place.
  EXPECT_EQ(mgr.openList, (Strings{"ZeroWin", "GroupA"}));
  mgr.OpenWindow<PlainWin>();
  EXPECT_EQ(mgr.openList, (Strings{"ZeroWin", "GroupA", "PlainWin"}));
}

// The groups are closed in rising number, and within a group the windows go in the order they were
// opened. KeepWin, in group 7, is outside the range and stays.
TEST_F(WindowTest, AStateSwitchClosesGroupsZeroToFourInTheOrderTheyWereOpened) {
  WriteWindow("GroupA", R"("group": 3)");
  WriteWindow("ZeroWin", R"("group": 0)");
  WriteWindow("KeepWin", R"("group": 7)");
  WriteWindow("GroupB", R"("group": 0)");
  mgr.OpenWindow<GroupA>();
  mgr.OpenWindow<KeepWin>();
  mgr.OpenWindow<ZeroWin>();
  mgr.OpenWindow<GroupB>();
  Calls().clear();
  GameStateMgr::Instance().SwitchState(GameState::None);  // opens no window
  // Each close also logs ClearMsg, OnPreClose and OnClose, so the list is narrowed to one entry
  // per window before the order is compared.
  Strings closes;
  for (const auto& c : Calls())
    if (c.ends_with(".CloseWindow")) closes.push_back(c);
  // GroupA was opened first but closes last, because its group is 3; ZeroWin and GroupB share
  // group 0 and keep their opening order.
  EXPECT_EQ(closes, (Strings{"ZeroWin.CloseWindow", "GroupB.CloseWindow", "GroupA.CloseWindow"}));
  EXPECT_EQ(mgr.openList, Strings{"KeepWin"});
  EXPECT_TRUE(KeepWin::Instance()->gameObject().activeSelf());
}

// The windowType of a template chooses the parent canvas, and within that canvas a later sibling
// is drawn over an earlier one.
TEST_F(WindowTest, WindowsSitUnderTheirLayerAndTheLastOpenedIsOnTop) {
  WriteWindow("PlainWin", R"("windowType": "Normal")");
  WriteWindow("ZeroWin", R"("windowType": "Normal")");
  WriteWindow("SysWin", R"("windowType": "System")");
  // The type may be given as a number as well as by name; 2 is the Tips layer, as the parent check
  // below shows.
  WriteWindow("TipWin", R"("windowType": 2)");
  mgr.OpenWindow<PlainWin>();
  mgr.OpenWindow<ZeroWin>();
  mgr.OpenWindow<SysWin>();
  mgr.OpenWindow<TipWin>();
  EXPECT_EQ(SysWin::Instance()->transform().parent(), Panel("SystemPanel"));
  EXPECT_EQ(TipWin::Instance()->transform().parent(), Panel("TipsPanel"));
  engine::Transform* normal = Panel("NormalPanel");
  EXPECT_EQ(normal->GetChild(normal->childCount() - 1), &ZeroWin::Instance()->transform());
  // Closing and reopening has to move PlainWin behind ZeroWin in the child list, or it would come
  // back underneath it.
  mgr.CloseWindow<PlainWin>();
  mgr.OpenWindow<PlainWin>();
  EXPECT_EQ(normal->GetChild(normal->childCount() - 1), &PlainWin::Instance()->transform());
  // the layers draw in their order: normal < modal < tips < system
  auto order = [&](const char* p) {
    return Panel(p)->gameObject().GetComponent<engine::Canvas>()->sortingOrder();
  };
  EXPECT_LT(order("NormalPanel"), order("ModalPanel"));
  EXPECT_LT(order("ModalPanel"), order("TipsPanel"));
  EXPECT_LT(order("TipsPanel"), order("SystemPanel"));
  EXPECT_EQ(UIRootTwoD::Instance()->camera.Get(),
            Panel("UICamera")->gameObject().GetComponent<engine::Camera>());
}

// A mask must be the sibling directly before its window: further down it would leave other windows
// undimmed, and further up it would cover its own window.
TEST_F(WindowTest, MasksSitRightBelowTheirWindowAndFreeOnesAreReused) {
  WriteWindow("MaskA", R"("mask": true)");
  WriteWindow("MaskB", R"("mask": true)");
  WriteWindow("PlainWin", "");
  mgr.OpenWindow<PlainWin>();
  mgr.OpenWindow<MaskA>();
  MaskA* a = MaskA::Instance();
  ASSERT_TRUE(a->mask);
  engine::GameObject* maskA = a->mask->ItemGO();
  ASSERT_NE(maskA, nullptr);
  EXPECT_EQ(maskA->name(), "Mask");
  EXPECT_EQ(maskA->layer(), a->gameObject().layer());
  EXPECT_TRUE(maskA->activeSelf());
  EXPECT_EQ(a->mask->State, UIMaskState::Use);
  EXPECT_EQ(maskA->transform().parent(), a->transform().parent());
  // Indexes are compared as mask + 1 == window, so the check does not depend on how many other
  // children the layer has.
  EXPECT_EQ(maskA->transform().GetSiblingIndex() + 1, a->transform().GetSiblingIndex());

  mgr.OpenWindow<MaskB>();
  MaskB* b = MaskB::Instance();
  ASSERT_TRUE(b->mask);
  engine::GameObject* maskB = b->mask->ItemGO();
  EXPECT_NE(maskB, maskA);
  EXPECT_EQ(maskB->transform().GetSiblingIndex() + 1, b->transform().GetSiblingIndex());
  EXPECT_EQ(mgr.maskItemViewList.size(), 2u);
  EXPECT_EQ(PlainWin::Instance()->mask, nullptr);  // no mask asked for

  // Closing lets go of the window's reference, while the item stays in maskItemViewList, inactive
  // and in state None, ready for another window.
  mgr.CloseWindow<MaskA>();
  mgr.CloseWindow<MaskB>();
  EXPECT_FALSE(maskA->activeSelf());
  EXPECT_FALSE(maskB->activeSelf());
  EXPECT_EQ(a->mask, nullptr);
  for (const auto& m : mgr.maskItemViewList) EXPECT_EQ(m->State, UIMaskState::None);

  // Both masks are free now. The search takes the first one in the list, so MaskB receives the
  // mask that MaskA used, not the one it had before.
  mgr.OpenWindow<MaskB>();  // the first free mask comes back
  ASSERT_TRUE(b->mask);
  EXPECT_EQ(b->mask->ItemGO(), maskA);
  // The reused object stood below MaskA, so it must also be moved to its new owner. The list still
  // holds 2 items, so nothing new was made.
  EXPECT_EQ(maskA->transform().GetSiblingIndex() + 1, b->transform().GetSiblingIndex());
  EXPECT_EQ(mgr.maskItemViewList.size(), 2u);
}

// The mask is decoration: when it cannot be loaded the window still opens, and its null mask must
// also be tolerated by the close.
TEST_F(WindowTest, AMissingMaskTemplateIsLoggedAndTheWindowOpensWithoutOne) {
  WriteWindow("MaskA", R"("mask": true)");
  // Removed before any window asks for a mask, so the load really has to go to the missing file.
  std::filesystem::remove(engine::Resources::Root() / "Prefab/ui/WindowMask.json");
  engine::LogCapture log;
  mgr.OpenWindow<MaskA>();
  EXPECT_EQ(log.Texts(engine::LogLevel::Error),
            Strings{"Failed Load_UIPrefab from Prefab/ui/WindowMask"});
  EXPECT_TRUE(MaskA::Instance()->hasOpen);
  EXPECT_EQ(MaskA::Instance()->mask, nullptr);
  mgr.CloseWindow<MaskA>();
  EXPECT_FALSE(MaskA::Instance()->gameObject().activeSelf());
}

// With animTime 0.5 and frames of 0.25 s, the first frame lands halfway and the second at the end.
// OnOpen and OnClose wait for that end.
TEST_F(WindowTest, ScaleAndAlphaAnimationsRunOnUnscaledTimeAndEndWithOnOpenAndOnClose) {
  WriteWindow("AnimWin", R"("openAnimType": "ScaleAndAlpha", "closeAnimType": "ScaleAndAlpha",
                            "animTime": 0.5, "mask": true)");
  engine::Time::SetTimeScale(0);  // the game is paused; windows still animate
  mgr.OpenWindow<AnimWin>();
  AnimWin* win = AnimWin::Instance();
  // The start values are applied during the open call itself, before any frame has run, so the
  // window is not seen at full size for a moment.
  EXPECT_EQ(win->transform().localScale(), (engine::Vector3{0, 0, 0}));
  EXPECT_FLOAT_EQ(win->canvasGroup->alpha(), 0);
  EXPECT_TRUE(win->tweener.IsActive());
  Frames(1, 0.25f);
  EXPECT_GT(win->transform().localScale().x, 0.0f);
  EXPECT_LT(win->transform().localScale().x, 1.0f);
  EXPECT_GT(win->canvasGroup->alpha(), 0.0f);
  EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "AnimWin.OnOpen"), 0);
  Frames(1, 0.25f);
  EXPECT_EQ(Calls().back(), "AnimWin.OnOpen");
  EXPECT_EQ(win->transform().localScale(), (engine::Vector3{1, 1, 1}));
  EXPECT_FLOAT_EQ(win->canvasGroup->alpha(), 1);
  EXPECT_FALSE(win->tweener.IsActive());

  // Two states differ during the closing half-second: hasOpen is false at once, while the object
  // and its mask stay active so that the animation can be seen.
  Calls().clear();
  mgr.CloseWindow<AnimWin>();
  EXPECT_FALSE(win->hasOpen);  // counts as closed during its close animation
  EXPECT_TRUE(win->gameObject().activeSelf());
  ASSERT_TRUE(win->mask);  // the mask stays until the animation ends
  engine::GameObject* mask = win->mask->ItemGO();
  Frames(1, 0.25f);
  EXPECT_TRUE(win->gameObject().activeSelf());
  EXPECT_TRUE(mask->activeSelf());
  Frames(1, 0.25f);
  EXPECT_EQ(Calls(), (Strings{"AnimWin.ClearMsg", "AnimWin.OnPreClose", "AnimWin.OnClose"}));
  EXPECT_FALSE(win->gameObject().activeSelf());
  EXPECT_FALSE(mask->activeSelf());
  // The close ends at scale 0 and alpha 0, the same values from which the next open starts.
  EXPECT_EQ(win->transform().localScale(), (engine::Vector3{0, 0, 0}));
  EXPECT_FLOAT_EQ(win->canvasGroup->alpha(), 0);

  // opening again starts from the reset state and plays the open animation again
  mgr.OpenWindow<AnimWin>();
  EXPECT_FLOAT_EQ(win->canvasGroup->alpha(), 0);
  Frames(2, 0.25f);
  EXPECT_FLOAT_EQ(win->canvasGroup->alpha(), 1);
}

// Opening moves y from defaultPos -1400 to openPos 20, and closing runs the same way back.
TEST_F(WindowTest, APositionAnimationSlidesBetweenItsTwoPlaces) {
  WriteWindow("SlideWin", R"("openAnimType": "Position", "closeAnimType": "Position",
                             "animTime": 0.5, "defaultPos": [0, -1400, 0], "openPos": [0, 20, 0])");
  mgr.OpenWindow<SlideWin>();
  SlideWin* win = SlideWin::Instance();
  EXPECT_EQ(win->transform().localPosition(), (engine::Vector3{0, -1400, 0}));
  Frames(1, 0.25f);
  // Only the range is checked, so the curve may be eased; a linear one would stand at -690 here.
  float half = win->transform().localPosition().y;
  EXPECT_GT(half, -1400.0f);
  EXPECT_LT(half, 20.0f);
  Frames(1, 0.25f);
  EXPECT_EQ(win->transform().localPosition(), (engine::Vector3{0, 20, 0}));
  mgr.CloseWindow<SlideWin>();
  Frames(2, 0.25f);
  EXPECT_EQ(win->transform().localPosition(), (engine::Vector3{0, -1400, 0}));
  EXPECT_FALSE(win->gameObject().activeSelf());
}

// The open animation changes scale and the close animation changes alpha, so the close would not
// overwrite an open tween that was still running; it has to be stopped.
TEST_F(WindowTest, ACloseDuringTheOpenAnimationSkipsOnOpenAndReleasesTheMask) {
  WriteWindow("AnimWin", R"("openAnimType": "Scale", "closeAnimType": "Alpha", "animTime": 0.5,
                            "mask": true)");
  mgr.OpenWindow<AnimWin>();
  AnimWin* win = AnimWin::Instance();
  Frames(1, 0.25f);
  // Kept to show later that the scale did not move on after the close began.
  float scale = win->transform().localScale().x;
  Calls().clear();
  mgr.CloseWindow<AnimWin>();
  EXPECT_EQ(Calls(), (Strings{"AnimWin.ClearMsg", "AnimWin.OnPreClose"}));
  // Four frames make 1 s, twice the animTime. An open tween that survived would have finished by
  // now and left an OnOpen entry and a scale of 1.
  Frames(4, 0.25f);
  EXPECT_EQ(Calls(), (Strings{"AnimWin.ClearMsg", "AnimWin.OnPreClose", "AnimWin.OnClose"}));
  EXPECT_FLOAT_EQ(win->transform().localScale().x, scale);  // the open scale stopped where it was
  EXPECT_FALSE(win->gameObject().activeSelf());
  EXPECT_EQ(win->mask, nullptr);
  EXPECT_EQ(mgr.maskItemViewList.at(0)->State, UIMaskState::None);
  EXPECT_FALSE(mgr.maskItemViewList.at(0)->ItemGO()->activeSelf());
}

// A Custom type has no tween behind it, so the final step must follow within the same call; no
// frame is run here. The message is logged twice, once for the open and once for the close.
TEST_F(WindowTest, CustomAnimationsCompleteAtOnceAndSaySoInTheLog) {
  WriteWindow("CustomWin", R"("openAnimType": "Custom", "closeAnimType": "Custom")");
  engine::LogCapture log;
  mgr.OpenWindow<CustomWin>();
  EXPECT_EQ(Calls().back(), "CustomWin.OnOpen");
  mgr.CloseWindow<CustomWin>();
  EXPECT_EQ(Calls().back(), "CustomWin.OnClose");
  EXPECT_EQ(log.Texts(engine::LogLevel::Error), (Strings{"未实现", "未实现"}));
  EXPECT_FALSE(CustomWin::Instance()->gameObject().activeSelf());
}

// With closeOnEmpty the window gets an extra child that catches presses which miss its own
// controls.
TEST_F(WindowTest, PressingTheEmptyAreaClosesThroughTheMostDerivedCloseWindow) {
  WriteWindow("EmptyWin", R"("closeOnEmpty": true, "windowType": "Modal")",
              R"({"name": "Panel", "components": [
                   {"type": "RectTransform", "fields": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                                                        "sizeDelta": [300, 300]}},
                   {"type": "Image"}]})");
  mgr.OpenWindow<EmptyWin>();
  EmptyWin* win = EmptyWin::Instance();
  ASSERT_TRUE(win->emptyClose);
  engine::GameObject* area = win->emptyClose.Get();
  EXPECT_EQ(area->name(), "EmptyClose");
  EXPECT_EQ(area->transform().parent(), &win->transform());
  // First in the child list means drawn first and hit last, so the panel gets its presses before
  // the close area does.
  EXPECT_EQ(area->transform().GetSiblingIndex(), 0);  // behind the window's own controls
  EXPECT_EQ(area->layer(), win->gameObject().layer());
  // a press on the panel does not close; a press beside it does
  engine::GameObject* hit = engine::UiPointer::Click(win->transform().Find("Panel")->gameObject());
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->name(), "Panel");
  EXPECT_TRUE(win->hasOpen);
  Calls().clear();
  // Up, down, up makes one full click. The panel is 300 by 300 in the middle of a 750 by 1334
  // screen, so it covers x from 225 to 525 and (20, 20) lies well outside it.
  for (bool down : {false, true, false}) engine::UiPointer::Sample({20, 20}, down);
  // The leading CloseWindow entry shows that the press goes through the window's virtual method,
  // where a window may add its own behaviour.
  EXPECT_EQ(Calls(), (Strings{"EmptyWin.CloseWindow", "EmptyWin.ClearMsg", "EmptyWin.OnPreClose",
                              "EmptyWin.OnClose"}));
  EXPECT_FALSE(win->gameObject().activeSelf());
  EXPECT_TRUE(mgr.openList.empty());
  // the close area is made once
  mgr.OpenWindow<EmptyWin>();
  // The two children are EmptyClose and Panel; a second open that built the area again would make
  // it three.
  EXPECT_EQ(win->transform().childCount(), 2);
}

// Something other than the manager may destroy a window, so neither its running tween nor the
// manager's records may rely on the object still being there.
TEST_F(WindowTest, AWindowDestroyedDuringItsAnimationCallsNothingAndIsMadeAgain) {
  WriteWindow("AnimWin", R"("openAnimType": "Alpha", "animTime": 0.5)");
  mgr.OpenWindow<AnimWin>();
  // Held weakly so that the test can ask after the destruction whether the window is gone, without
  // touching freed memory.
  engine::WeakPtr<AnimWin> first = AnimWin::Instance();
  engine::GameObject::Destroy(&first->gameObject());
  Frames(3, 0.25f);  // the fade's target is gone: no OnOpen, no crash
  EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "AnimWin.OnOpen"), 0);
  EXPECT_FALSE(first);
  Calls().clear();
  engine::LogCapture log;
  mgr.OpenWindow<AnimWin>();  // the window is made again rather than reported missing
  ASSERT_NE(AnimWin::Instance(), nullptr);
  // InitCtrl as the first entry means a new object was created. openList then holds the name once,
  // with no leftover from the destroyed window.
  EXPECT_EQ(Calls().front(), "AnimWin.InitCtrl");
  EXPECT_EQ(mgr.openList, Strings{"AnimWin"});
  EXPECT_EQ(log.CountOf(engine::LogLevel::Error), 0u);
  Frames(2, 0.25f);
  EXPECT_EQ(Calls().back(), "AnimWin.OnOpen");
}

// The same template is instantiated again under another name. The first root stays the instance,
// and the second marks itself for destruction with one Info line and no error.
TEST_F(WindowTest, ASecondInterfaceRootDestroysItself) {
  auto prefab = engine::Prefab::Parse(kRootTemplate, "UIRoot2");
  engine::LogCapture log;
  engine::GameObject* second = engine::Instantiate(*prefab);
  EXPECT_EQ(UIRootTwoD::Instance(), uiRoot->GetComponent<UIRootTwoD>());
  EXPECT_TRUE(second->IsDestroying());
  EXPECT_EQ(log.CountOf(engine::LogLevel::Info), 1u);
  EXPECT_EQ(log.CountOf(engine::LogLevel::Error), 0u);
  EXPECT_TRUE(uiRoot->dontDestroyOnLoad());
}

}  // namespace
}  // namespace pegstorm::uitest
