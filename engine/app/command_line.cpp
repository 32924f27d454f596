/*
 * Turns the program's arguments into one CommandLine value and holds the help text. Parsing goes
 * through the list once, each option checking and storing its own value, and the first bad one
 * ends it with a message in error. Checks between options come after the loop, so the order in
 * which they were typed does not matter to them. Last, the lengths in seconds are turned into
 * frame numbers (headlessFrames, shotFrame), which need the final frameDt and therefore cannot be
 * worked out inside the loop.
 */
#include "engine/app/command_line.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/core/format.h"

namespace engine {

// Kept word for word with the README's "Command line" block.
const char* Usage() {
  // The adjacent literals join into one string that lives as long as the program, so the caller
  // frees nothing. A literal that ends without \n only wraps the source line; the printed line
  // goes on in the next literal.
  return "usage: pegstorm [options]\n"
         "  --help                 the options\n"
         "  --version              the program's version\n"
         "  --headless             run without a window: frames back to back, as fast as the "
         "machine\n"
         "                         allows; nothing is drawn except a requested screenshot\n"
         "  --seconds S            stop after S seconds of game time (headless default: 5; the "
         "window\n"
         "                         runs until closed unless this or --frames is given)\n"
         "  --frames N             stop after N frames\n"
         "  --frame-dt S           headless frame time in seconds (default 1/60, at most 60); any\n"
         "                         length is used as given\n"
         "  --realtime             headless, but paced to the wall clock\n"
         "  --seed N               seed of the one random source, 0 to 18446744073709551615 (same\n"
         "                         seed + same frame times = same run)\n"
         "  --save PATH            the save file (default\n"
         "                         ${XDG_DATA_HOME:-~/.local/share}/pegstorm/save.db)\n"
         "  --assets DIR           the assets folder (default: the one next to the binary or the\n"
         "                         source tree, or ../share/pegstorm/assets of an installed "
         "binary)\n"
         "  --size WxH             the size the game draws at, in the window and in screenshots\n"
         "                         (default 540x960); the window scales it to fit and keeps its\n"
         "                         own size and place between runs\n"
         "  --window NAME          open the window NAME (its class, e.g. FlyRewardWindow) once "
         "the\n"
         "                         game has started, for screenshots and tests\n"
         "  --screenshot FILE.png  draw one frame off-screen and write it as a PNG (headless: the\n"
         "                         last frame)\n"
         "  --screenshot-at S      ... the frame at S seconds of game time (a run that ends "
         "sooner:\n"
         "                         its last)\n"
         "  --check-tables [DIR]   load the tables as the game does, print every error with its\n"
         "                         table and line, exit 1 on any; DIR is the assets folder or the\n"
         "                         folder of the table files (default: the assets' refdata/)\n"
         "  --autobuy              a deterministic player that plays through the pointer as a "
         "person\n"
         "                         does: follows the tutorial's finger, merges, buys pillars, "
         "unlocks,\n"
         "                         upgrades and extra balls, takes advertisements by --ads; "
         "prints\n"
         "                         what the game did at the end; a watch\n"
         "                         reports soft-locks and broken invariants (then exit status 3)\n"
         "  --script FILE          play a script of player actions headless (wait, tap, press, "
         "drag,\n"
         "                         expect, until, shot, tree; see tests/scripts/): the run lasts\n"
         "                         until it ends; a bad line or a failed expect exits with status "
         "1\n"
         "  --ads none|offers|all  the advertisements the autoplayer watches: none, the offers a\n"
         "                         typical player takes (the flying reward, the floors' panels;\n"
         "                         the default) or all (also the free pillar)\n"
         "  --milestones FILE      write the game time of every tutorial step, world, unlock,\n"
         "                         upgrade level and extra ball to FILE (for scripts/balance)\n"
         "  --earnings-log FILE    append the money the run starts with and each rise to FILE the\n"
         "                         moment it happens (for scripts/killtest)\n"
         "  --backup-every S       seconds of play between two backups of the save (default 600;\n"
         "                         a backup is also made at quit): save.db.bak.1 (newest) to .3\n"
         "  --export FILE          write a copy of the save to FILE and exit (also while a game\n"
         "                         plays on it); status 1 with the reason when it cannot\n"
         "  --import FILE          check FILE as a save (integrity, schema, version) and put it "
         "in\n"
         "                         place of the save, which becomes its newest backup, and exit;\n"
         "                         refused (status 1) while a game plays on the save\n"
         "  --clock S              the wall clock at the start, in whole seconds since 1970 UTC\n"
         "                         (the time away since the save's last commit is measured on\n"
         "                         it; it runs on in real time; for tests and screenshots)\n"
         "  --profile              print the time spent in each step of the frame at the end\n"
         "  --verbose              echo the log (also written to pegstorm.log beside the save)\n"
         "Unknown options and bad values print the reason and this text and exit with status 2.\n";
}

namespace {

// Succeeds only when the whole text is one decimal number that fits 64 bits. from_chars skips no
// spaces and takes no sign for an unsigned type, so "-1" and " 7" fail; "12x" fails because ptr
// stops at the x, and 18446744073709551616 fails as out of range.
bool ParseUnsigned64(const std::string& text, std::uint64_t& out) {
  const char* first = text.data();
  const char* last = first + text.size();
  auto [ptr, ec] = std::from_chars(first, last, out);
  return ec == std::errc() && ptr == last && !text.empty();
}

// Frames of `dt` seconds that `seconds` spans, rounded; nullopt beyond kMaxFrames.
std::optional<std::int64_t> FramesOf(double seconds, float dt) {
  // Rounding matters because dt is a float: 1/60 is stored slightly too large, so 5 s / dt comes
  // to about 299.99998, which truncation would make 299 frames instead of 300.
  const double n = std::round(seconds / static_cast<double>(dt));
  // The limit is tested on the double, before the cast, since casting a value that int64 cannot
  // hold is undefined. The negated form also turns away NaN.
  if (!(n <= static_cast<double>(CommandLine::kMaxFrames))) return std::nullopt;
  return static_cast<std::int64_t>(n);
}

}  // namespace

// Starts at 1 to leave out the program's name; an argc of 0 or 1 gives an empty list, which parses
// to the defaults.
CommandLine ParseCommandLine(int argc, const char* const* argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return ParseCommandLine(args);
}

// Options apply from left to right and a repeated one overwrites the earlier value: "--seconds 5
// --seconds 9" runs for 9. --help and --version do not end the parsing, so a bad option after them
// is still reported.
CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine c;
  // Returns a copy of c as filled so far, with the values of the options before the bad one still
  // in it. Callers have to look at error before they use any other field.
  auto fail = [&](std::string msg) {
    c.error = std::move(msg);
    return c;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as the option's value and moves i past it, so the loop does not read
    // it as an option. One that starts with "--" counts as a missing value: "--save --headless"
    // fails instead of saving to a file named --headless. A single dash passes, so "-5" reaches
    // the number checks. The reference a still names the option after i has moved.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    auto positiveNumber = [&](double& out) {
      return value(v) && ParseDouble(v, out) && std::isfinite(out) && out > 0;
    };
    if (a == "--help" || a == "-h") {
      c.help = true;
    } else if (a == "--version") {
      c.version = true;
    } else if (a == "--verbose") {
      c.verbose = true;
    } else if (a == "--headless") {
      c.headless = true;
    } else if (a == "--realtime") {
      c.realtime = true;
    } else if (a == "--autobuy") {
      c.autobuy = true;
    } else if (a == "--profile") {
      c.profile = true;
    } else if (a == "--seconds") {
      double s;
      if (!positiveNumber(s)) return fail("--seconds needs a positive number of seconds");
      // Stays unset when the option is absent; the run length and the screenshot frame below
      // depend on whether a length was asked for, not just on its value.
      c.seconds = s;
    } else if (a == "--screenshot-at") {
      double s;
      // Unlike the other times, 0 is allowed here; it ends up as the first frame.
      if (!value(v) || !ParseDouble(v, s) || !std::isfinite(s) || s < 0)
        return fail("--screenshot-at needs a number of seconds (0 or more)");
      c.screenshotAt = s;
    } else if (a == "--frame-dt") {
      double s;
      if (!positiveNumber(s) || s > 60) return fail("--frame-dt needs seconds above 0, at most 60");
      // the game steps frames in float: a length that rounds to 0 (or to a denormal) there would
      // stop the clock
      const float f = static_cast<float>(s);
      // min() is the smallest normal float, about 1.18e-38. A value of 1e-40 is a denormal and
      // 1e-50 becomes 0, so both are refused, although as doubles they passed the test for being
      // above 0.
      if (!(f >= std::numeric_limits<float>::min()))
        return fail("--frame-dt " + v + " is below the shortest frame time the game can step (" +
                    Format("{0}", std::numeric_limits<float>::min()) + " s)");
      c.frameDt = f;
    } else if (a == "--frames") {
      std::int64_t n;
      if (!value(v) || !ParseInt64(v, n) || n <= 0) return fail("--frames needs a positive count");
      // Kept apart from the test above so that a count which is valid but too large gets its own
      // message.
      if (n > CommandLine::kMaxFrames)
        return fail("--frames " + v + " is more than a run can count (at most 2^53)");
      c.frames = n;
    } else if (a == "--clock") {
      std::int64_t n;
      // up to the last second of the year 9999: the clock runs on from it and must not overflow
      constexpr std::int64_t kLatest = 253402300799;
      if (!value(v) || !ParseInt64(v, n) || n < 0 || n > kLatest)
        return fail("--clock needs whole seconds since 1970, 0 to 253402300799 (the year 9999)");
      c.clock = n;
    } else if (a == "--seed") {
      std::uint64_t n;
      if (!value(v) || !ParseUnsigned64(v, n))
        return fail("--seed needs a whole number from 0 to 18446744073709551615");
      c.seed = n;
    } else if (a == "--save") {
      // value() accepts an empty argument, as a shell passes for "", so emptiness needs its own
      // test here and in the other path options.
      if (!value(c.savePath) || c.savePath.empty()) return fail("--save needs a path");
    } else if (a == "--assets") {
      if (!value(c.assetsDir) || c.assetsDir.empty()) return fail("--assets needs a folder");
    } else if (a == "--screenshot") {
      // Five characters mean at least one before the ending, and the size test comes first because
      // size() - 4 would wrap around on a shorter name. The comparison is exact: "a.png" passes,
      // ".png" and "a.PNG" do not.
      if (!value(c.screenshot) || c.screenshot.size() < 5 ||
          c.screenshot.compare(c.screenshot.size() - 4, 4, ".png") != 0)
        return fail("--screenshot needs a file name ending in .png");
    } else if (a == "--size") {
      if (!value(v)) return fail("--size needs WxH, e.g. 540x960");
      auto x = v.find('x');
      int w = 0, h = 0;
      // The npos test has to come first, as the substr calls rely on a valid x. For "540x960" x is
      // 3, giving w = 540 and h = 960; the limits are compared only once both sides have parsed.
      if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) ||
          w < 64 || h < 64 || w > 8192 || h > 8192)
        return fail("--size needs WxH with each side from 64 to 8192, e.g. 540x960");
      c.width = w;
      c.height = h;
      // Lets a caller tell a size that was asked for from the default, even when the two are
      // equal.
      c.sizeGiven = true;
    } else if (a == "--window") {
      // a window's name is its class name: nothing else may reach the template path
      auto isNameChar = [](char ch) {
        // Plain ASCII ranges: isalnum depends on the locale and is undefined for a negative char.
        return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
               ch == '_';
      };
      if (!value(c.window) || c.window.empty() || c.window.size() > 64 ||
          !std::all_of(c.window.begin(), c.window.end(), isNameChar))
        return fail("--window needs a window's name (letters, digits, _), e.g. RatingWindow");
    } else if (a == "--script") {
      if (!value(c.script) || c.script.empty()) return fail("--script needs a file");
      // A script brings headless with it, wherever the option stands in the list.
      c.headless = true;
    } else if (a == "--ads") {
      if (!value(c.ads) || (c.ads != "none" && c.ads != "offers" && c.ads != "all"))
        return fail("--ads needs none, offers or all");
    } else if (a == "--milestones") {
      if (!value(c.milestones) || c.milestones.empty()) return fail("--milestones needs a file");
    } else if (a == "--earnings-log") {
      if (!value(c.earningsLog) || c.earningsLog.empty())
        return fail("--earnings-log needs a file");
    } else if (a == "--export") {
      if (!value(c.exportFile) || c.exportFile.empty()) return fail("--export needs a file");
    } else if (a == "--import") {
      if (!value(c.importFile) || c.importFile.empty()) return fail("--import needs a file");
    } else if (a == "--backup-every") {
      if (!positiveNumber(c.backupEvery))
        return fail("--backup-every needs a positive number of seconds");
    } else if (a == "--check-tables") {
      c.checkTables = true;
      // The folder is optional, so value() is not used: at the end of the list, or before another
      // "--" option, checkTablesDir is left as it was and parsing goes on.
      if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) c.checkTablesDir = args[++i];
    } else {
      return fail("unknown option " + a);
    }
  }
  // These checks wait for the end of the loop because either option of a pair may come first.
  if (c.screenshotAt && c.screenshot.empty()) return fail("--screenshot-at needs --screenshot");
  if (!c.script.empty() && c.autobuy)
    return fail("--script and --autobuy are two players: choose one");
  if (!c.exportFile.empty() && !c.importFile.empty())
    return fail("--export and --import: one at a time");

  // The headless run: --frames, else --seconds (default 5) counted in frames of the frame time, so
  // that a run's length does not depend on how the game clock rounds.
  const std::string dtText = Format("{0}", c.frameDt);
  // --frames wins over --seconds when both are given. The frame count is worked out whether or not
  // headless is set, so a --seconds too long to count is refused for a windowed run too.
  if (c.frames) {
    c.headlessFrames = *c.frames;
  } else if (!c.script.empty() && !c.seconds) {
    // Only without --seconds: a script given a length is counted in the branch below and has that
    // as its limit.
    c.headlessFrames = CommandLine::kMaxFrames;  // a script ends the run itself
  } else {
    const double seconds = c.seconds.value_or(CommandLine::kDefaultHeadlessSeconds);
    auto n = FramesOf(seconds, c.frameDt);
    if (!n)
      return fail(
          Format("--seconds {0} is more frames of {1} s than a run can count (at most 2^53)",
                 seconds, dtText));
    // At least one frame: 0.001 s at 1/60 s a frame rounds to 0 and still runs 1.
    c.headlessFrames = std::max<std::int64_t>(1, *n);
  }
  if (!c.screenshot.empty()) {
    // Frames are numbered from 1 here, so the run's length is also the number of its last frame.
    c.shotFrame = c.headlessFrames;  // the last frame
    if (c.screenshotAt) {
      auto n = FramesOf(*c.screenshotAt, c.frameDt);
      // True when neither --seconds nor --frames fixed the length, so the run may grow to reach
      // the shot. Only then is an uncountable moment an error; a run of fixed length falls back to
      // its last frame.
      const bool runFollowsShot = !c.seconds && !c.frames;
      if (!n && runFollowsShot)
        return fail(Format(
            "--screenshot-at {0} is more frames of {1} s than a run can count (at most 2^53)",
            *c.screenshotAt, dtText));
      // a moment past the end of a run of given length shows its last frame
      const std::int64_t at = n ? std::max<std::int64_t>(1, *n) : c.headlessFrames;
      // At 1/60 s a frame, --screenshot-at 8 asks for frame 480: the default run of 300 frames
      // grows to 480 and the shot is its last. With --seconds 5 as well, the run stays at 300 and
      // the min below moves the shot to frame 300. A script's run is already at kMaxFrames, so the
      // max leaves it alone.
      if (runFollowsShot) c.headlessFrames = std::max(c.headlessFrames, at);
      c.shotFrame = std::min(at, c.headlessFrames);
    }
  }
  return c;
}

}  // namespace engine
