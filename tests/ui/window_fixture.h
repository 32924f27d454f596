/*
 * Builds a small interface from JSON text for window tests and logs the virtual steps that its
 * windows go through. SetUp registers the component types, points the resources at a temporary
 * folder and instantiates the root; a test then writes a template with WriteWindow, opens it
 * through mgr and moves time on with Frames. A window's class name, its registered name and its
 * template's file name are matched as text, so they have to agree. The list behind Calls is
 * shared, and SetUp empties it before each test.
 */
#pragma once
// A world for window tests: a folder of window templates written by the test (as the assets
// folder), an interface root with its four layer canvases, the game's component types, the tween
// step wired into the frame, and windows that record their life-cycle calls.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/core/debug.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/render/screen.h"
#include "engine/render/sprite.h"
#include "engine/routine/routine.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"
#include "engine/ui/event_system.h"
#include "framework/component_types.h"
#include "framework/singleton.h"
#include "tests/support/temp_store.h"
#include "tests/support/world_teardown.h"
#include "ui/base_window.h"
#include "ui/ui_root_two_d.h"
#include "ui/window_mgr.h"

namespace pegstorm::uitest {

// A static local of an inline function is one object for the whole program, so the recorders and
// the test files that include this header use the same list.
inline std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

// Records "<Window>.<step>" for every virtual step.
template <typename T>
class Recorder : public BaseWindowWrapper<T> {
 public:
  void InitCtrl() override { Rec("InitCtrl"); }
  void OnPreOpen() override { Rec("OnPreOpen"); }
  void OnOpen() override { Rec("OnOpen"); }
  void OnPreClose() override { Rec("OnPreClose"); }
  // Records first and then runs the base version; the steps that only record replace theirs, so no
  // base code runs for them.
  void OnClose() override {
    Rec("OnClose");
    BaseWindow::OnClose();
  }
  void InitMsg() override { Rec("InitMsg"); }
  void ClearMsg() override { Rec("ClearMsg"); }
  // Recorded before the base call, so the entry stands ahead of the steps the close sets off, as
  // in CloseWindow, ClearMsg, OnPreClose, OnClose.
  void CloseWindow() override {
    Rec("CloseWindow");
    BaseWindow::CloseWindow();
  }

 private:
  // T is the derived window, which supplies kTypeName; PlainWin's InitCtrl is logged as
  // "PlainWin.InitCtrl".
  void Rec(const char* step) { Calls().push_back(std::string(T::kTypeName) + "." + step); }
};

// #Name makes kTypeName the same text as the class name. The semicolon after the class is left to
// the place of use.
#define PEGSTORM_TEST_WINDOW(Name)                  \
  class Name : public Recorder<Name> {              \
   public:                                          \
    static constexpr const char* kTypeName = #Name; \
  }

PEGSTORM_TEST_WINDOW(PlainWin);
PEGSTORM_TEST_WINDOW(GroupA);
PEGSTORM_TEST_WINDOW(GroupB);
PEGSTORM_TEST_WINDOW(ZeroWin);
PEGSTORM_TEST_WINDOW(KeepWin);
PEGSTORM_TEST_WINDOW(MaskA);
PEGSTORM_TEST_WINDOW(MaskB);
PEGSTORM_TEST_WINDOW(AnimWin);
PEGSTORM_TEST_WINDOW(SlideWin);
PEGSTORM_TEST_WINDOW(CustomWin);
PEGSTORM_TEST_WINDOW(EmptyWin);
PEGSTORM_TEST_WINDOW(SysWin);
PEGSTORM_TEST_WINDOW(TipWin);

// From NormalPanel to SystemPanel, sortingOrder climbs 0, 100, 200, 300 while planeDistance falls
// 400, 300, 200, 100, so both put SystemPanel in front. Tests look the layers up by these names.
constexpr const char* kRootTemplate = R"({"name": "UIRoot", "layer": 5,
  "components": [{"type": "UIRootTwoD"}], "children": [
  {"name": "UICamera", "position": [0, 0, -1000], "components": [
    {"type": "Camera", "fields": {"orthographic": true, "orthographicSize": 6.67, "depth": 10}}]},
  {"name": "NormalPanel", "components": [
    {"type": "Canvas", "fields": {"renderMode": "ScreenSpaceCamera", "worldCamera": "UICamera",
                                  "planeDistance": 400, "sortingOrder": 0}},
    {"type": "CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize",
                                        "referenceResolution": [750, 1334]}},
    {"type": "GraphicRaycaster"}]},
  {"name": "ModalPanel", "components": [
    {"type": "Canvas", "fields": {"renderMode": "ScreenSpaceCamera", "worldCamera": "UICamera",
                                  "planeDistance": 300, "sortingOrder": 100}},
    {"type": "GraphicRaycaster"}]},
  {"name": "TipsPanel", "components": [
    {"type": "Canvas", "fields": {"renderMode": "ScreenSpaceCamera", "worldCamera": "UICamera",
                                  "planeDistance": 200, "sortingOrder": 200}},
    {"type": "GraphicRaycaster"}]},
  {"name": "SystemPanel", "components": [
    {"type": "Canvas", "fields": {"renderMode": "ScreenSpaceCamera", "worldCamera": "UICamera",
                                  "planeDistance": 100, "sortingOrder": 300}},
    {"type": "GraphicRaycaster"}]}]})";

class WindowTest : public ::testing::Test {
 protected:
  // The types are registered before the root is instantiated, since templates name their
  // components by text.
  void SetUp() override {
    engine::Debug::SetEchoToStderr(false);
    Calls().clear();
    RegisterComponentTypes();
    using engine::ComponentRegistry;
    ComponentRegistry::Register<PlainWin>("PlainWin");
    ComponentRegistry::Register<GroupA>("GroupA");
    ComponentRegistry::Register<GroupB>("GroupB");
    ComponentRegistry::Register<ZeroWin>("ZeroWin");
    ComponentRegistry::Register<KeepWin>("KeepWin");
    ComponentRegistry::Register<MaskA>("MaskA");
    ComponentRegistry::Register<MaskB>("MaskB");
    ComponentRegistry::Register<AnimWin>("AnimWin");
    ComponentRegistry::Register<SlideWin>("SlideWin");
    ComponentRegistry::Register<CustomWin>("CustomWin");
    ComponentRegistry::Register<EmptyWin>("EmptyWin");
    ComponentRegistry::Register<SysWin>("SysWin");
    ComponentRegistry::Register<TipWin>("TipWin");
    InstallFrameSteps();
    engine::Screen::SetSize(750, 1334);
    // Remembered even when the test keeps the existing root, because TearDown restores it in both
    // cases.
    oldRoot_ = engine::Resources::Root();
    if (UseTestAssets()) {
      engine::Resources::SetRoot(dir_.Path());
      WriteFile("Prefab/ui/WindowMask.json", R"({"name": "WindowMask", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1]}},
        {"type": "Image", "fields": {"color": [0, 0, 0, 0.6]}}]})");
      WriteFile("Prefab/ui/WindowClose.json", R"({"name": "WindowClose", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1]}},
        {"type": "Image", "fields": {"color": [0, 0, 0, 0]}}, {"type": "Button"}]})");
    }
    // A failed assertion here ends SetUp and the test body is skipped; TearDown still runs.
    auto root = engine::Prefab::Parse(kRootTemplate, "UIRoot");
    ASSERT_TRUE(root);
    uiRoot = engine::Instantiate(*root);
  }
  // The world goes first, then the caches, so that the next test cannot be served a template
  // parsed from this test's folder.
  void TearDown() override {
    test::TearDownWorld();
    engine::Prefab::ClearCache();
    engine::Atlas::ClearCache();
    engine::EventSystem::Reset();
    engine::Resources::SetRoot(oldRoot_);
  }
  // Overriding this with false leaves the resource root alone; WriteFile then still writes to
  // dir_, but resources are not looked up there.
  virtual bool UseTestAssets() const { return true; }

  // The stream is a temporary, closed at the end of its statement, so the text is on disk before
  // the test's next line loads it.
  void WriteFile(const std::string& rel, const std::string& text) {
    auto path = dir_.Path() / rel;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }
  // The template "ui/Win_<name>" with the window component `name`, the settings `info` (the
  // fields of its WindowInfo) and `children` (a JSON array's contents).
  void WriteWindow(const std::string& name, const std::string& info,
                   const std::string& children = "") {
    // The info text lands inside the braces of "fields", so it is passed without its own: "group":
    // 2 becomes {"group": 2}, and an empty text becomes {}, which leaves the defaults.
    WriteFile("ui/Win_" + name + ".json", R"({"name": ")" + name + R"(", "layer": 5, "components": [
                {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1]}},
                {"type": ")" + name + R"("},
                {"type": "WindowInfo", "fields": {)" +
                                              info + R"(}}],
               "children": [)" + children + "]}");
  }
  // Each pass is one whole application frame of dt seconds; Frames(2, 0.25f) covers half a second.
  static void Frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) engine::Application::Frame(dt);
  }
  engine::Transform* Panel(const char* name) const { return uiRoot->transform().Find(name); }

  // Bound while the fixture is constructed, which is before SetUp runs.
  WindowMgr& mgr = WindowMgr::Instance();
  engine::GameObject* uiRoot = nullptr;

 private:
  engine::test::TempDir dir_;
  std::filesystem::path oldRoot_;
};

}  // namespace pegstorm::uitest
