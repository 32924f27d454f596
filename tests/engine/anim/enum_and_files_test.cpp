// The module's fwd.h compiles on its own (it comes first here), the enumerations read their
// member names ignoring case, and a controller named by path is loaded once from the assets.
#include "engine/anim/fwd.h"
// (the line above stays first)
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/anim/anim.h"
#include "engine/core/debug.h"
#include "engine/core/resources.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

TEST(AnimEnums, NamesRoundTripIgnoringCaseAndUnknownTextLeavesTheValue) {
  for (auto t : {AnimatorParameterType::Float, AnimatorParameterType::Int,
                 AnimatorParameterType::Bool, AnimatorParameterType::Trigger}) {
    // For Float the comparison below would hold even if nothing were written, so the returned bool
    // is checked as well.
    auto back = AnimatorParameterType::Float;
    std::string upper(EnumName(t));
    // std::toupper is undefined for negative values other than EOF, and char may be signed, hence
    // the cast to unsigned char first.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(EnumParse(upper, back));
    EXPECT_EQ(back, t);
  }
  // Starts away from Normal, so that a failed parse which fell back to Normal would be noticed.
  auto mode = AnimatorUpdateMode::UnscaledTime;
  EXPECT_FALSE(EnumParse("Fixed", mode));
  EXPECT_EQ(mode, AnimatorUpdateMode::UnscaledTime);
  EXPECT_TRUE(EnumParse("normal", mode));
  EXPECT_EQ(mode, AnimatorUpdateMode::Normal);
  EXPECT_EQ(EnumName(AnimatorUpdateMode::UnscaledTime), "UnscaledTime");
}

TEST(AnimatorFiles, ControllerByPathIsSharedAndAMissingOneIsLogged) {
  Debug::SetEchoToStderr(false);
  RegisterAnimComponents();
  // The process id keeps test processes running at the same time out of each other's directory.
  auto dir = std::filesystem::temp_directory_path() / ("anim_files_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "Anim");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before anything loads it.
  std::ofstream(dir / "Anim" / "Enemy.json") << R"({
    "parameters": [ {"name": "IsIdle", "type": "bool", "default": true} ],
    "states": [ {"name": "Walk", "loop": true}, {"name": "Idle", "loop": true},
                {"name": "Hit", "duration": 0.25, "next": "Idle"} ],
    "transitions": [ {"from": "Walk", "to": "Idle", "bool": "IsIdle", "value": true},
                     {"from": "Any", "to": "Hit", "trigger": "Hit"} ] })";
  Resources::SetRoot(dir);
  // Controllers are cached by path across tests, so the cache is emptied before the load, and
  // again at the end so that later tests do not get this file's controller.
  AnimatorController::ClearCache();
  auto prefab = Prefab::Parse(R"({ "name": "Bat", "children": [
      { "name": "A", "components": [ { "type": "Animator",
        "fields": { "controller": "Anim/Enemy", "updateMode": "unscaledtime", "speed": 2 } } ] },
      { "name": "B", "components": [ { "type": "Animator", "fields": { "controller": "Anim/Gone" } } ] } ] })",
                              "bat.json");
  ASSERT_TRUE(prefab);
  LogCapture cap;
  GameObject* bat = Instantiate(*prefab);
  // The second instance asks for the same two paths. The one that exists yields the same
  // controller object, while the missing one is looked up and logged again, which makes two
  // errors.
  GameObject* twin = Instantiate(*prefab);
  auto* a = bat->transform().Find("A")->gameObject().GetComponent<Animator>();
  auto* b = bat->transform().Find("B")->gameObject().GetComponent<Animator>();
  auto* a2 = twin->transform().Find("A")->gameObject().GetComponent<Animator>();
  ASSERT_TRUE(a && b && a2);
  EXPECT_EQ(a->controller(), a2->controller());  // read once, shared
  EXPECT_EQ(a->updateMode, AnimatorUpdateMode::UnscaledTime);
  EXPECT_FLOAT_EQ(a->speed, 2);
  EXPECT_TRUE(a->GetBool("IsIdle"));  // the declared default
  // Step advances this animator alone, without the scene or the clock. IsIdle is true by default,
  // so Walk gives way to Idle at the first step.
  a->Step(0.125f);
  EXPECT_TRUE(a->IsInState("Idle"));
  EXPECT_EQ(b->controller(), nullptr);
  EXPECT_EQ(b->currentStateName(), "");
  EXPECT_EQ(cap.CountOf(LogLevel::Error), 2u);  // "Anim/Gone", once per instance
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "Animator: controller Anim/Gone not found"));
  Scene::Clear();
  AnimatorController::ClearCache();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
