#pragma once
// ScriptPlayer: plays a script of player actions through the real pointer path, for scenario tests
// (`pegstorm --headless --script FILE`). One action a line; `#` starts a comment; a token with
// spaces goes in double quotes. Screen points are pixels of the --size screen measured from the
// top-left corner, as in a screenshot.
//
//   given int|float|text KEY VALUE
//                              the save starts with KEY holding VALUE (before the game reads it;
//                              these lines come before every action)
//   wait S                     let S seconds of game time pass
//   tap X Y                    move the pointer to (X, Y), press, release: one frame each
//   press PATH                 tap the centre of an interface object (through the camera its
//                              canvas is hit by: the interface camera, or the board camera for
//                              the panels drawn on the board); fails when the object is hidden
//                              or the press lands on something else
//   drag PATH PATH             press the first object, move onto the second in eight frames
//                              (following it if the camera scrolls), release there; board objects
//                              are seen through the board camera
//   swipe X Y X2 Y2            press at (X, Y), move to (X2, Y2) in eight frames, release:
//                              scrolls the board
//   expect KEY [OP] VALUE      the stored key compares so (OP: = != < <= > >=, default =): an int
//                              key compares as an integer, a float key as a number, a text as
//                              text; VALUE none: the key is not stored
//   until KEY [OP] VALUE S     play on until the stored key compares so; fails after S seconds
//   shot FILE                  write the screen as a PNG (relative to the working folder)
//   tree [PATH]                print the objects under PATH (every root without one), with their
//                              state and screen point: a help for writing scripts
//
// A path names an object from its root, "UIRoot/NormalPanel/Win_MainWindow"; a segment "Name[2]"
// is the second child of that name. The board's objects have short names by their table numbers:
// "@floor/F", "@slot/F/S" (slot S of floor F), "@pillar/F/S" (the pillar standing in it),
// "@launcher/N", "@square/N", each optionally followed by a path below it ("@floor/3/Expand").
// A path is looked up when its action starts (and a drag's target every frame), so it may name
// objects that exist only by then.
//
//   ScriptPlayer script;
//   if (!script.Load(file, error)) ...           // "FILE:LINE: why" for the first bad line
//   each frame, at the input step: script.Tick(); // injects its samples and steps the pointer
//   script.Done(), script.Failed(), script.Error()
//
// Main thread only.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/fwd.h"
#include "engine/store/fwd.h"
#include "play/pointer_gesture.h"

namespace pegstorm {

class ScriptPlayer {
 public:
  // Writes the screen as it is now to `file`; false with the reason in `error`.
  using ShotFn = std::function<bool(const std::string& file, std::string& error)>;

  ScriptPlayer() = default;
  ScriptPlayer(const ScriptPlayer&) = delete;
  ScriptPlayer& operator=(const ScriptPlayer&) = delete;

  // Reads and checks the whole script. On false `error` is "FILE:LINE: why".
  bool Load(const std::filesystem::path& file, std::string& error);
  // The same for a script held in memory; `name` stands for the file in messages.
  bool LoadText(std::string_view text, std::string_view name, std::string& error);
  // Writes the script's `given` keys into the save: once, after it opens and before start-up.
  void ApplyGiven(engine::Store& store) const;
  void SetShotFn(ShotFn fn) { shot_ = std::move(fn); }
  // Where `tree` prints (default: stdout).
  void SetOutput(std::function<void(const std::string&)> out) { out_ = std::move(out); }
  bool HasShots() const;

  // At the input step of every frame: carries the script on, then steps the event system once
  // (every frame, so that hover and release states follow the objects under the pointer). The
  // script starts at the first frame after start-up.
  void Tick();

  bool Done() const { return done_; }      // every action ran, or one failed
  bool Failed() const { return failed_; }  // an action failed: Error() says where and why
  const std::string& Error() const { return error_; }
  // The line of the action running now (0 when none).
  int CurrentLine() const;

  // The object at a path (inactive ones too), or nullptr with the reason in `why`.
  static engine::GameObject* Resolve(std::string_view path, std::string& why);

 private:
  enum class Kind { Wait, Tap, Press, Drag, Swipe, Expect, Until, Shot, Tree };
  enum class Op { Eq, Ne, Lt, Le, Gt, Ge };
  struct Action {
    Kind kind = Kind::Wait;
    int line = 0;
    std::vector<std::string> args;  // paths, key and value, file: as written
    Op op = Op::Eq;
    double seconds = 0;             // wait, until
    engine::Vector2 point, point2;  // tap, swipe: screen pixels from the top-left as written
  };

  bool Parse(std::string_view line, int number, std::string& error);
  // Runs the current action's work for this frame; true when it is finished and the next action
  // may start in the same frame.
  bool Step();
  void Next();
  void Fail(std::string why);
  // The stored value compared with the action's; false with what is stored in `got`.
  bool Compare(const Action& a, std::string& got) const;
  // The pointer samples of a press or drag, one a frame; false when the action failed.
  bool StepPointer(const Action& a);
  static bool OnScreen(engine::Vector2 p);
  bool ScreenPoint(engine::GameObject& go, engine::Vector2& out, bool board) const;
  void PrintTree(std::string_view path);

  struct Given {
    std::string type, key, value;
  };

  std::string name_;
  std::vector<Given> given_;
  std::vector<Action> actions_;
  std::size_t pc_ = 0;      // the running action
  int phase_ = 0;           // frames the running action has had so far
  double until_ = 0;        // wait: the game time it ends; until: its deadline
  PointerGesture gesture_;  // a pointer action's samples
  bool done_ = false, failed_ = false;
  std::string error_;
  ShotFn shot_;
  std::function<void(const std::string&)> out_;
};

}  // namespace pegstorm
