/*
 * Reads a text script into a list of actions and plays them in order against the running game.
 * LoadText parses the whole text first, so a bad line stops the script before any action runs, and
 * ApplyGiven writes the starting values to a store. Tick runs Step on the action at pc_ until one
 * needs another frame or fails, then lets the event system take its step; phase_ counts the calls
 * spent on the current action. Pointer actions share one PointerGesture, Resolve finds their
 * objects, and Compare checks stored values.
 */
#include "play/script_player.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/core/format.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "engine/store/store.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_pointer.h"
#include "framework/game_state_mgr.h"
#include "pinball/view/camera_mgr.h"
#include "pinball/view/event_square_view.h"
#include "pinball/view/floor_view.h"
#include "pinball/view/pill_view.h"
#include "pinball/view/piller_view_info.h"
#include "pinball/view/pinball_mouth_view.h"
#include "pinball/view/pinball_view.h"
#include "pinball/view/pinball_view_mgr.h"

namespace pegstorm {

namespace {

// Splits a line into tokens: whitespace between them, double quotes around one with spaces, and
// `#` outside quotes ends the line. False on an unclosed quote.
bool Tokenize(std::string_view line, std::vector<std::string>& out) {
  out.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '#') break;
    std::string token;
    if (c == '"') {
      const std::size_t end = line.find('"', i + 1);
      if (end == std::string_view::npos) return false;
      // An empty pair of quotes still gives a token, which is how a given can store an empty text.
      token = line.substr(i + 1, end - i - 1);
      i = end + 1;
    } else {
      // A bare token runs to the next blank. Quotes and # have a meaning only where a token
      // begins, so Item#2 stays one token.
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
        token += line[i++];
    }
    out.push_back(std::move(token));
  }
  return true;
}

// Builds the path from the object up to its root by putting each parent's name in front.
// Same-named siblings are not numbered, so it serves for messages rather than for looking the
// object up again.
std::string FullPath(const engine::GameObject& go) {
  std::string path = go.name();
  for (const engine::Transform* t = go.transform().parent(); t; t = t->parent())
    path = t->gameObject().name() + "/" + path;
  return path;
}

// "Name" or "Name[n]" (n from 1): the name and which of the same-named siblings.
bool SplitSegment(std::string_view seg, std::string_view& name, int& nth) {
  nth = 1;
  name = seg;
  if (seg.empty() || seg.back() != ']') return !seg.empty();
  const std::size_t open = seg.rfind('[');
  // The last bracket counts, so A[1][2] is the second object named A[1]. A bracket with no name
  // before it is refused.
  if (open == std::string_view::npos || open == 0) return false;
  name = seg.substr(0, open);
  // For Name[2] the bracket is at 4 and the size is 7, so one character is read from position 5.
  // The number has to be 1 or more; Name[0] is an error.
  return engine::ParseInt(seg.substr(open + 1, seg.size() - open - 2), nth) && nth >= 1;
}

std::string ChildNames(const std::vector<engine::Transform*>& list) {
  std::string names;
  for (const engine::Transform* t : list) {
    // Walk passes over objects being destroyed, so the message must not offer them as choices.
    if (t->gameObject().IsDestroying()) continue;
    if (!names.empty()) names += ", ";
    names += "\"" + t->gameObject().name() + "\"";
  }
  return names.empty() ? "none" : names;
}

bool ParseOp(std::string_view text, int& op) {
  // The position in this list is the operator's number. OpText, the cases of Holds and Compare,
  // and the cast to Op in Parse all rely on the same order, so a change here has to be made in
  // each of them.
  static constexpr std::string_view kOps[] = {"=", "!=", "<", "<=", ">", ">="};
  for (int i = 0; i < 6; ++i)
    if (text == kOps[i]) {
      op = i;
      return true;
    }
  return false;
}

std::string_view OpText(int op) {
  static constexpr std::string_view kOps[] = {"=", "!=", "<", "<=", ">", ">="};
  return kOps[op];
}

template <typename T>
bool Holds(int op, T a, T b) {
  // The cases follow the order of kOps; 5, the >=, is the default.
  switch (op) {
    case 0:
      return a == b;
    case 1:
      return !(a == b);
    case 2:
      return a < b;
    case 3:
      return a <= b;
    case 4:
      return a > b;
    default:
      return a >= b;
  }
}

}  // namespace

// ---------------------------------------------------------------- loading

bool ScriptPlayer::Load(const std::filesystem::path& file, std::string& error) {
  // In binary mode a carriage return may stay at a line's end; Tokenize treats it as a blank.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file.string() + ": cannot read the script";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  return LoadText(text.str(), file.string(), error);
}

bool ScriptPlayer::LoadText(std::string_view text, std::string_view name, std::string& error) {
  // Everything a former script left behind is reset, so one player can load another script after
  // the first.
  name_ = name;
  given_.clear();
  actions_.clear();
  pc_ = 0;
  phase_ = 0;
  done_ = failed_ = false;
  error_.clear();
  int number = 0;
  std::size_t start = 0;
  // The <= lets the piece after the last newline be parsed too, even when it is empty. At the end
  // of the text, start becomes size + 1 and the loop stops.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    ++number;
    if (!Parse(text.substr(start, end - start), number, error)) {
      // Parse gives only the reason; the script name and line number are put in front here, in the
      // form name:12: reason.
      error = name_ + ":" + std::to_string(number) + ": " + error;
      actions_.clear();
      return false;
    }
    start = end + 1;
  }
  // Step reads actions_[pc_] without a check, so a script without actions must count as done from
  // the start.
  done_ = actions_.empty();
  return true;
}

// Turns one line into nothing (blank or comment), a starting value in given_, or one entry in
// actions_. On failure it sets the reason and adds nothing.
bool ScriptPlayer::Parse(std::string_view line, int number, std::string& error) {
  std::vector<std::string> t;
  if (!Tokenize(line, t)) {
    error = "a quote is not closed";
    return false;
  }
  if (t.empty()) return true;
  Action a;
  a.line = number;
  const std::string& verb = t[0];
  // The count of arguments, without the verb: t[1] to t[n] are valid.
  const std::size_t n = t.size() - 1;
  auto seconds = [&](const std::string& text, double& out) {
    // The finite test keeps out infinity, which would make a wait that never ends.
    if (engine::ParseDouble(text, out) && std::isfinite(out) && out >= 0) return true;
    error = verb + ": \"" + text + "\" is not a number of seconds (0 or more)";
    return false;
  };
  // KEY [OP] VALUE at t[1...]; the op is kept, the key and value go to args
  auto comparison = [&](std::size_t count) {
    if (count == 3) {
      int op = 0;
      if (!ParseOp(t[2], op)) {
        error = verb + ": \"" + t[2] + "\" is not one of = != < <= > >=";
        return false;
      }
      // The cast holds only while the enumerators of Op stand in the order of kOps. Without an
      // operator in the line, a.op keeps its default.
      a.op = static_cast<Op>(op);
      a.args = {t[1], t[3]};
    } else {
      a.args = {t[1], t[2]};
    }
    return true;
  };
  if (verb == "given") {
    // ApplyGiven writes all starting values in one go, so a given between two actions could not
    // take effect at its place.
    if (!actions_.empty()) {
      error = "given sets the starting save: it comes before every action";
      return false;
    }
    if (n != 3 || (t[1] != "int" && t[1] != "float" && t[1] != "text")) {
      error = "given takes a kind, a key and a value: given int|float|text KEY VALUE";
      return false;
    }
    // The numbers are parsed only to refuse a bad value now; the text is what is kept, and
    // ApplyGiven parses it again.
    int i = 0;
    float f = 0;
    if ((t[1] == "int" && !engine::ParseInt(t[3], i)) ||
        (t[1] == "float" && (!engine::ParseFloat(t[3], f) || !std::isfinite(f)))) {
      error = "given: \"" + t[3] + "\" is not " + (t[1] == "int" ? "an int" : "a finite number");
      return false;
    }
    given_.push_back({t[1], t[2], t[3]});
    return true;
  }
  if (verb == "wait") {
    if (n != 1) {
      error = "wait takes seconds: wait S";
      return false;
    }
    a.kind = Kind::Wait;
    if (!seconds(t[1], a.seconds)) return false;
  } else if (verb == "tap") {
    float x = 0, y = 0;
    if (n != 2 || !engine::ParseFloat(t[1], x) || !engine::ParseFloat(t[2], y) ||
        !std::isfinite(x) || !std::isfinite(y)) {
      error = "tap takes a screen point in pixels from the top-left: tap X Y";
      return false;
    }
    a.kind = Kind::Tap;
    // The point is kept as written, with y counted down from the top; StepPointer turns it round
    // when the action starts.
    a.point = {x, y};
  } else if (verb == "swipe") {
    float v[4] = {};
    bool ok = n == 4;
    // The loop ends at the first value that does not parse, and a wrong count of arguments skips
    // it, so t[i + 1] is never read past the end.
    for (std::size_t i = 0; ok && i < 4; ++i)
      ok = engine::ParseFloat(t[i + 1], v[i]) && std::isfinite(v[i]);
    if (!ok) {
      error = "swipe takes two screen points in pixels from the top-left: swipe X Y X2 Y2";
      return false;
    }
    a.kind = Kind::Swipe;
    a.point = {v[0], v[1]};
    a.point2 = {v[2], v[3]};
  } else if (verb == "press") {
    if (n != 1) {
      error = "press takes one object path: press PATH (quote a path with spaces)";
      return false;
    }
    a.kind = Kind::Press;
    a.args = {t[1]};
  } else if (verb == "drag") {
    if (n != 2) {
      error = "drag takes two object paths: drag FROM TO (quote a path with spaces)";
      return false;
    }
    a.kind = Kind::Drag;
    a.args = {t[1], t[2]};
  } else if (verb == "expect") {
    if (n != 2 && n != 3) {
      error = "expect takes a stored key and a value: expect KEY [OP] VALUE";
      return false;
    }
    a.kind = Kind::Expect;
    if (!comparison(n)) return false;
  } else if (verb == "until") {
    if (n != 3 && n != 4) {
      error = "until takes a stored key, a value and the longest wait: until KEY [OP] VALUE S";
      return false;
    }
    a.kind = Kind::Until;
    // The last token is the time, so the comparison gets one token less. "until KEY >= 5 30" has n
    // = 4: the comparison takes the three tokens up to 5, and t[4] is the 30 seconds.
    if (!comparison(n - 1) || !seconds(t[n], a.seconds)) return false;
  } else if (verb == "shot") {
    if (n != 1) {
      error = "shot takes a file name: shot FILE.png";
      return false;
    }
    a.kind = Kind::Shot;
    a.args = {t[1]};
  } else if (verb == "tree") {
    if (n > 1) {
      error = "tree takes at most one object path";
      return false;
    }
    a.kind = Kind::Tree;
    if (n == 1) a.args = {t[1]};
  } else {
    error = "unknown action \"" + verb +
            "\" (given, wait, tap, press, drag, swipe, expect, until, shot, tree)";
    return false;
  }
  actions_.push_back(std::move(a));
  return true;
}

void ScriptPlayer::ApplyGiven(engine::Store& store) const {
  for (const Given& g : given_) {
    if (g.type == "int") {
      int v = 0;
      // The result is not looked at because Parse accepted only values that convert.
      engine::ParseInt(g.value, v);
      store.SetInt(g.key, v);
    } else if (g.type == "float") {
      float v = 0;
      engine::ParseFloat(g.value, v);
      store.SetFloat(g.key, v);
    } else {
      store.SetString(g.key, g.value);
    }
  }
}

bool ScriptPlayer::HasShots() const {
  for (const Action& a : actions_)
    if (a.kind == Kind::Shot) return true;
  return false;
}

int ScriptPlayer::CurrentLine() const {
  // Lines count from 1, so 0 means that the script has run out. After a failure pc_ stays where it
  // was, and this still names the failing line.
  return pc_ < actions_.size() ? actions_[pc_].line : 0;
}

// ---------------------------------------------------------------- running

void ScriptPlayer::Tick() {
  // The script starts once the game runs: start-up happens inside the first frame, after its
  // input step.
  if (GameStateMgr::Instance().curState == GameState::None) return;
  // Actions that take no frame (expect, shot, tree, a finished wait) run back to back; one that
  // needs frames gives back after its work for this one.
  while (!done_ && Step()) Next();
  // This comes after the script's work, so a press injected in this frame has been handled when
  // StepPointer asks in the next frame where it landed. It goes on running after the script is
  // done.
  engine::EventSystem::Step();
}

void ScriptPlayer::Next() {
  // Each action sets itself up when it finds phase_ at 0, so the count must start again with every
  // move to the next one.
  phase_ = 0;
  if (++pc_ >= actions_.size()) done_ = true;
}

void ScriptPlayer::Fail(std::string why) {
  // pc_ must still point at the failing action, as its line goes into the message. It is not moved
  // on afterwards, because Step returns false after a failure.
  const Action& a = actions_[pc_];
  error_ = name_ + ":" + std::to_string(a.line) + ": " + why;
  // Setting done_ as well ends the loop in Tick, and no further action runs.
  failed_ = done_ = true;
}

// True means the action is finished and Tick may start the next one in the same frame. False means
// either that it needs another frame or that it has failed; failed_ tells the two apart.
bool ScriptPlayer::Step() {
  const Action& a = actions_[pc_];
  const double now = engine::Time::TimeSinceStart();
  // a frame's clock is summed in double: allow for the rounding of a float frame time
  constexpr double kSlack = 1e-6;
  switch (a.kind) {
    case Kind::Wait:
      // The end time is fixed on the first call only. A wait of 2 begun at 10.0 s ends at 12.0 s,
      // a clock of 11.9999999 s is enough, and a wait of 0 ends in the frame it began.
      if (phase_++ == 0) until_ = now + a.seconds;
      return now + kSlack >= until_;
    case Kind::Until: {
      if (phase_++ == 0) until_ = now + a.seconds;
      std::string got;
      // The value is compared before the time is, so one that arrives in the very last frame still
      // passes, and a limit of 0 gives it one try.
      if (Compare(a, got)) return true;
      if (now + kSlack >= until_) {
        Fail(engine::Format("until {0} {1} {2}: still {3} after {4} s", a.args[0],
                            OpText(static_cast<int>(a.op)), a.args[1], got, a.seconds));
      }
      return false;
    }
    case Kind::Expect: {
      std::string got;
      if (Compare(a, got)) return true;
      Fail(engine::Format("expect {0} {1} {2}: stored {3}", a.args[0],
                          OpText(static_cast<int>(a.op)), a.args[1], got));
      return false;
    }
    case Kind::Shot: {
      // This reason stands when no screenshot function has been set.
      std::string why = "no screenshots in this run";
      if (shot_ && shot_(a.args[0], why)) return true;
      Fail("shot " + a.args[0] + ": " + why);
      return false;
    }
    case Kind::Tree:
      PrintTree(a.args.empty() ? std::string_view{} : std::string_view{a.args[0]});
      // PrintTree returns nothing, so a path it could not find shows only in failed_.
      return !failed_;
    case Kind::Tap:
    case Kind::Press:
    case Kind::Drag:
    case Kind::Swipe:
      return StepPointer(a);
  }
  return true;
}

// Compares the stored value with the script's text by the type the store holds, not by how the
// text looks. got is filled on every path the switch handles, as the callers put it in their
// failure messages.
bool ScriptPlayer::Compare(const Action& a, std::string& got) const {
  const engine::Store& store = engine::Store::Active();
  const std::string& key = a.args[0];
  const std::string& want = a.args[1];
  const int op = static_cast<int>(a.op);
  // With = or != the word none asks whether the key is stored at all. It is taken before the
  // types, so a stored text "none" cannot be matched with =; there the answer is "a value".
  if (want == "none" && (a.op == Op::Eq || a.op == Op::Ne)) {
    const bool absent = store.TypeOf(key) == engine::StoreType::None;
    got = absent ? "nothing" : "a value";
    return absent == (a.op == Op::Eq);
  }
  switch (store.TypeOf(key)) {
    case engine::StoreType::None:
      got = "nothing (the key is not stored)";
      // A missing key fails the other comparisons, != with a value included: "expect KEY != 5"
      // does not hold until something is stored.
      return false;
    case engine::StoreType::Int: {
      const int v = store.GetInt(key);
      got = std::to_string(v);
      int w = 0;
      // An int is compared only with an int: against 2.5 the comparison fails, whatever the
      // operator.
      if (!engine::ParseInt(want, w)) {
        got += " (an int; \"" + want + "\" is not one)";
        return false;
      }
      return Holds(op, v, w);
    }
    case engine::StoreType::Float: {
      const float v = store.GetFloat(key);
      got = engine::Format("{0}", v);
      float w = 0;
      if (!engine::ParseFloat(want, w)) {
        got += " (a number; \"" + want + "\" is not one)";
        return false;
      }
      // equal within float rounding of the written value
      const float tol = 1e-6f * std::max({1.0f, std::fabs(v), std::fabs(w)});
      // The tolerance grows with the larger of the two values but is at least 0.000001: near 0.5
      // it is that, near 2000000 it is about 2.
      const bool eq = std::fabs(v - w) <= tol;
      // = and != go by the tolerance, and <= and >= also hold for values equal within it. < and >
      // are left to Holds and compare exactly.
      switch (op) {
        case 0:
          return eq;
        case 1:
          return !eq;
        case 3:
          return eq || v < w;
        case 5:
          return eq || v > w;
        default:
          return Holds(op, v, w);
      }
    }
    case engine::StoreType::String: {
      const std::string v = store.GetString(key);
      got = "\"" + v + "\"";
      // Texts are ordered character by character, so "10" is less than "9".
      return Holds(op, v, want);
    }
  }
  return false;
}

bool ScriptPlayer::OnScreen(engine::Vector2 p) {
  // The far edges are outside: on a screen 1080 wide, x runs from 0 to just below 1080.
  return p.x >= 0 && p.y >= 0 && p.x < static_cast<float>(engine::Screen::width()) &&
         p.y < static_cast<float>(engine::Screen::height());
}

bool ScriptPlayer::ScreenPoint(engine::GameObject& go, engine::Vector2& out, bool board) const {
  // A drag works on objects of the board, which are projected through the board's camera; a press
  // passes no camera.
  const engine::Camera* camera = board ? CameraMgr::Instance().PinballCamera : nullptr;
  return engine::UiPointer::ScreenPointOf(go, out, camera);
}

// Pointer actions, one sample a frame as PointerGesture plays them: tap and press are its tap,
// drag and swipe its drag. Frame 2 first checks where frame 1's press landed (press, drag); a
// drag's end follows its target every frame.
bool ScriptPlayer::StepPointer(const Action& a) {
  std::string why;
  // The path is looked up again at each use and no pointer is kept between frames, so an object
  // that has gone or been hidden in the meantime ends the action with a message. Fail has already
  // been called when this returns null.
  auto object = [&](std::size_t i) -> engine::GameObject* {
    engine::GameObject* go = Resolve(a.args[i], why);
    if (!go) {
      Fail(
          engine::Format("{0} {1}: {2}", a.kind == Kind::Press ? "press" : "drag", a.args[i], why));
      return nullptr;
    }
    if (!go->activeInHierarchy()) {
      Fail(engine::Format("{0} {1}: the object is hidden", a.kind == Kind::Press ? "press" : "drag",
                          a.args[i]));
      return nullptr;
    }
    return go;
  };
  const bool board = a.kind == Kind::Drag;
  // Script points count y from the top and the engine counts it from the bottom. On a screen 1920
  // high, a tap at y 200 is injected at 1720.
  const float height = static_cast<float>(engine::Screen::height());
  const bool byPoint = a.kind == Kind::Tap || a.kind == Kind::Swipe;
  const bool tap = a.kind == Kind::Tap || a.kind == Kind::Press;
  // The start is settled on the first call, before any sample goes out, so an object that is
  // missing, hidden or off the screen fails without touching the game.
  if (phase_++ == 0) {
    engine::Vector2 from;
    if (byPoint) {
      from = {a.point.x, height - a.point.y};
    } else {
      engine::GameObject* go = object(0);
      if (!go) return false;
      if (!ScreenPoint(*go, from, board)) {
        Fail("no camera shows " + a.args[0]);
        return false;
      }
      if (!OnScreen(from)) {
        Fail(engine::Format("{0} {1}: the object is off the screen, at ({2}, {3}): scroll first",
                            a.kind == Kind::Press ? "press" : "drag", a.args[0], from.x,
                            height - from.y));
        return false;
      }
    }
    // For a drag the end is only a placeholder. The first two samples use the start alone, and
    // from frame 2 on the target's real position replaces it.
    const engine::Vector2 to =
        a.kind == Kind::Swipe ? engine::Vector2{a.point2.x, height - a.point2.y} : from;
    gesture_ = tap ? PointerGesture::Tap(from) : PointerGesture::Drag(from, to);
  }
  // A frame count of 2 means that the up and the down have been given and this frame's sample has
  // not. Taps and swipes by point name no object, so there is nothing to compare the press with.
  if (gesture_.frame() == 2 && !byPoint) {
    // last frame's step handled the press: it must have landed on the object (or on a part of it)
    engine::GameObject* go = object(0);
    if (!go) return false;
    if (!PointerGesture::Landed(*go)) {
      engine::GameObject* hit = PointerGesture::PressedOn();
      Fail(engine::Format("{0} {1}: the press at ({2}, {3}) landed on {4}",
                          a.kind == Kind::Press ? "press" : "drag", a.args[0], gesture_.start().x,
                          height - gesture_.start().y,
                          hit ? FullPath(*hit) : std::string("nothing")));
      return false;
    }
  }
  if (a.kind == Kind::Drag && gesture_.frame() >= 2) {
    // the target is followed on the screen: the camera scrolls while a pillar is dragged near
    // the screen's edges
    engine::GameObject* target = object(1);
    if (!target) return false;
    engine::Vector2 to;
    if (!ScreenPoint(*target, to, true)) {
      Fail("no camera shows " + a.args[1]);
      return false;
    }
    // The end has to be set before the gesture's step below, so that this frame's sample, and at
    // last the release, uses the target's present position.
    gesture_.SetEnd(to);
  }
  return gesture_.Step();
}

// ---------------------------------------------------------------- paths

namespace {

// Walks "A/B[2]/C" down from `level` (the roots, or an object's children). `walked` names where
// the walk started, for messages.
engine::GameObject* Walk(const std::vector<engine::Transform*>* level, std::string_view path,
                         std::string walked, std::string& why) {
  // Each round takes one segment, finds it among the objects in level and then makes that object's
  // children the new level. An empty segment, as in "A//B" or "A/", is refused by SplitSegment,
  // and so is an empty path.
  engine::GameObject* found = nullptr;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view seg = path.substr(start, end - start);
    std::string_view name;
    int nth = 1;
    if (!SplitSegment(seg, name, nth)) {
      why = "\"" + std::string(seg) + "\" is not a name or Name[n]";
      return nullptr;
    }
    engine::GameObject* next = nullptr;
    int seen = 0;
    for (engine::Transform* t : *level) {
      engine::GameObject& go = t->gameObject();
      // Objects being destroyed are not counted either, so they do not shift the numbers: Row[2]
      // is the second Row that stays.
      if (go.IsDestroying() || go.name() != name) continue;
      if (++seen == nth) {
        next = &go;
        break;
      }
    }
    if (!next) {
      // The message gives the segment as written, how many of that name were seen when a number
      // was asked for, and the names that can be used at this level.
      why = engine::Format("no \"{0}\"{1} {2} (there are: {3})", seg,
                           nth > 1 ? engine::Format(" (only {0} of that name)", seen) : "",
                           walked.empty() ? std::string("among the roots") : "under " + walked,
                           ChildNames(*level));
      return nullptr;
    }
    found = next;
    // walked grows with each step, so a later message names the parent that was reached.
    walked += (walked.empty() ? "" : "/") + std::string(seg);
    level = &found->transform().children();
    start = end + 1;
  }
  return found;
}

// "@floor/F", "@slot/F/S", "@pillar/F/S", "@launcher/N", "@square/N": the board's objects by
// their table numbers, through the board view. `rest` is what follows them.
engine::GameObject* BoardObject(std::string_view path, std::string_view& rest, std::string& why) {
  std::vector<std::string_view> parts;
  // Starting at 1 leaves out the @.
  std::size_t start = 1;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  const std::string_view kind = parts.empty() ? std::string_view{} : parts[0];
  // A slot or pillar needs its floor's number and its own; the other kinds need one.
  const std::size_t numbers = kind == "slot" || kind == "pillar" ? 2 : 1;
  const bool known = kind == "floor" || kind == "slot" || kind == "pillar" || kind == "launcher" ||
                     kind == "square";
  int n[2] = {0, 0};
  // parts holds the kind as well, so it must be larger than the count of numbers. This also guards
  // the reads of parts below.
  bool ok = known && parts.size() > numbers;
  for (std::size_t i = 0; ok && i < numbers; ++i) ok = engine::ParseInt(parts[i + 1], n[i]);
  if (!ok) {
    why = "a board path is @floor/F, @slot/F/S, @pillar/F/S, @launcher/N or @square/N";
    return nullptr;
  }
  // what follows the numbers: a child path under that object
  std::size_t used = 1;
  // Adds up the length of the @, the kind and the numbers, each with a slash after it.
  // "@slot/2/1/Icon" gives 1 + 5 + 2 + 2 = 10, so rest is "Icon". Without a child path used lies
  // one past the end, and rest is empty.
  for (std::size_t i = 0; i <= numbers; ++i) used += parts[i].size() + 1;
  rest = used < path.size() ? path.substr(used) : std::string_view{};
  const auto& view = PinballViewMgr::Instance().pinballView;
  if (!view) {
    why = "the board is not built";
    return nullptr;
  }
  engine::GameObject* go = nullptr;
  if (kind == "launcher") {
    // Find gives null for a number that is not in the table; go then stays null and the message
    // below covers it.
    if (auto* m = view->PinballMouthViewDic.Find(n[0])) go = (*m)->ItemGo;
  } else if (kind == "square") {
    if (auto* q = view->EventSquaraViewDic.Find(n[0])) go = (*q)->itemGo;
  } else if (auto* f = view->FloorViewDic.Find(n[0])) {
    if (kind == "floor") {
      go = (*f)->ItemGo;
    } else if (auto* slot = (*f)->PillViewDic.Find(n[1])) {
      // A slot without pillar view info has no pillar object, so "@pillar/F/S" fails there while
      // "@slot/F/S" works.
      go = kind == "slot" ? (*slot)->ItemGo
                          : ((*slot)->pillerViewInfo ? (*slot)->pillerViewInfo->ItemGo : nullptr);
    }
  }
  // used - 1 drops the last slash: for the example above the message names "@slot/2/1".
  if (!go) why = "the board has no " + std::string(path.substr(0, used - 1));
  return go;
}

}  // namespace

// Finds an object by a path from the scene's roots, or by a board path whose remainder is walked
// from the board object's children. Returns null with the reason in why.
engine::GameObject* ScriptPlayer::Resolve(std::string_view path, std::string& why) {
  if (!path.empty() && path[0] == '@') {
    std::string_view rest;
    engine::GameObject* go = BoardObject(path, rest, why);
    if (!go || rest.empty()) return go;
    // The text before rest, without the slash between them, names the start of the walk in
    // messages.
    return Walk(&go->transform().children(), rest,
                std::string(path.substr(0, path.size() - rest.size() - 1)), why);
  }
  return Walk(&engine::Scene::Roots(), path, {}, why);
}

void ScriptPlayer::PrintTree(std::string_view path) {
  std::string text;
  const engine::Camera* boardCamera = CameraMgr::Instance().PinballCamera;
  // A lambda cannot name itself, so it is handed to itself as the first argument for the
  // recursion.
  auto print = [&](auto& self, engine::GameObject& go, int depth) -> void {
    if (go.IsDestroying()) return;
    text += std::string(static_cast<std::size_t>(depth) * 2, ' ') + go.name();
    if (!go.activeInHierarchy()) text += "  (hidden)";
    engine::Vector2 p;
    // Interface elements, known by their RectTransform, are projected without a camera and
    // everything else through the board's camera.
    const bool rect = go.GetComponent<engine::RectTransform>() != nullptr;
    // An object with no screen point is listed without a position. The others show y from the top,
    // as the script's tap takes it: an engine y of 1720 on a screen 1920 high prints as 200.
    if (engine::UiPointer::ScreenPointOf(go, p, rect ? nullptr : boardCamera))
      text += engine::Format("  at {0} {1}", std::round(p.x),
                             std::round(static_cast<float>(engine::Screen::height()) - p.y));
    text += "\n";
    for (engine::Transform* t : go.transform().children()) self(self, t->gameObject(), depth + 1);
  };
  if (path.empty()) {
    for (engine::Transform* t : engine::Scene::Roots()) print(print, t->gameObject(), 0);
  } else {
    std::string why;
    engine::GameObject* go = Resolve(path, why);
    if (!go) {
      // Nothing is printed in this case; the failure reaches Tick through Step.
      Fail("tree " + std::string(path) + ": " + why);
      return;
    }
    print(print, *go, 0);
  }
  if (out_) {
    out_(text);
  } else {
    std::fputs(text.c_str(), stdout);
  }
}

}  // namespace pegstorm
