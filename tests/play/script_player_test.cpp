// The script reader: every bad line is refused with its line number and what is wrong, before
// anything runs; good lines of every kind are taken. (Running scripts is tested end to end by the
// scripts under tests/scripts/ and by tests/play/script_errors.sh.)

#include "play/script_player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pegstorm::testing {
namespace {

// Feeds script text to the reader and looks at what it accepts, what it refuses and the state it
// is left in; no action is run here. LoadText returns whether the whole text was taken and puts
// the reason in error if not. This test goes through the accepted forms: expect and until with and
// without an operator, a comment after an action, and a last line ending in a carriage return and
// line feed.
TEST(ScriptPlayerTest, EveryKindOfLineIsTakenWithCommentsBlanksAndQuotes) {
  ScriptPlayer p;
  std::string error;
  const char* text =
      "# a comment\n"
      "given int TutorialProgressName 16\n"
      "given float Money 1.5e3\n"
      "given text Name \"two words\"\n"
      "\n"
      "wait 0.5   # after an action\n"
      "tap 10 20\n"
      "press \"UIRoot/NormalPanel/Win_MainWindow/MainBottom/btn Pillars\"\n"
      "drag @pillar/1/1 @pillar/1/2\n"
      "swipe 270 900 270 600\n"
      "expect Money 1500\n"
      "expect Money >= 1000\n"
      "expect SaveUnlockFloor_3 none\n"
      "until TutorialProgressName = 3 60\n"
      "until Money 10 60\n"
      "shot out.png\n"
      "tree\n"
      "tree @floor/3\r\n";
  ASSERT_TRUE(p.LoadText(text, "ok.play", error)) << error;
  EXPECT_TRUE(p.HasShots());
  // Loading runs nothing, so a script with actions still has them all ahead of it.
  EXPECT_FALSE(p.Done());
  EXPECT_EQ(p.CurrentLine(), 6) << "the first action";
}

// Every text is refused as a whole, even where its first line is good, as in "wait 1" followed by
// "hop 3".
TEST(ScriptPlayerTest, ABadLineIsRefusedWithItsNumberAndReason) {
  struct Case {
    const char* text;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"wait 1\nhop 3\n", "bad.play:2: unknown action \"hop\""},
      {"wait\n", "bad.play:1: wait takes seconds"},
      {"wait -1\n", "bad.play:1: wait: \"-1\" is not a number of seconds (0 or more)"},
      {"wait nan\n", "is not a number of seconds"},
      {"\n\ntap 10\n", "bad.play:3: tap takes a screen point"},
      {"tap x 3\n", "tap takes a screen point"},
      {"swipe 1 2 3\n", "swipe takes two screen points"},
      {"press\n", "press takes one object path"},
      {"press a b\n", "press takes one object path"},
      {"drag a\n", "drag takes two object paths"},
      {"expect Money\n", "expect takes a stored key and a value"},
      {"expect Money ~ 3\n", "expect: \"~\" is not one of = != < <= > >="},
      {"until Money 3\n", "bad.play:1: until takes a stored key, a value and the longest wait"},
      {"until Money 3 soon\n", "until: \"soon\" is not a number of seconds"},
      {"shot\n", "shot takes a file name"},
      {"tree a b\n", "tree takes at most one object path"},
      {"press \"a b\n", "bad.play:1: a quote is not closed"},
      {"wait 1\ngiven int A 1\n", "bad.play:2: given sets the starting save"},
      {"given bool A 1\n", "given takes a kind, a key and a value"},
      {"given int A 1.5\n", "given: \"1.5\" is not an int"},
      {"given float A inf\n", "given: \"inf\" is not a finite number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A new player and error string for each case keep a message from one case from satisfying the
    // next.
    ScriptPlayer p;
    std::string error;
    EXPECT_FALSE(p.LoadText(c.text, "bad.play", error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_FALSE(p.HasShots()) << "nothing of a refused script is kept";
  }
}

// A script without actions is valid: it loads, is done without a single step and does not count as
// failed.
TEST(ScriptPlayerTest, AnEmptyScriptIsDoneAtOnceAndAMissingFileIsNamed) {
  ScriptPlayer p;
  std::string error;
  EXPECT_TRUE(p.LoadText("# nothing to do\n\n", "empty.play", error));
  EXPECT_TRUE(p.Done());
  EXPECT_FALSE(p.Failed());
  EXPECT_FALSE(p.Load("/nonexistent/x.play", error));
  // The message has the path but no line number, since no line was read.
  EXPECT_EQ(error, "/nonexistent/x.play: cannot read the script");
}

}  // namespace
}  // namespace pegstorm::testing
