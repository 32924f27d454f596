#include "engine/app/command_line.h"

#include <cmath>

#include "engine/core/format.h"

namespace engine {

const char* Usage() {
  return "usage: pegstorm [options]\n"
         "  --help                 this text\n"
         "  --headless             run without a window (frames back to back)\n"
         "  --seconds S            stop after S seconds of game time\n"
         "  --frames N             stop after N frames\n"
         "  --seed N               seed of the random source\n"
         "  --save PATH            the save file (default $XDG_DATA_HOME/pegstorm/save.db)\n"
         "  --assets DIR           the assets folder\n"
         "  --size WxH             window size (default 540x960)\n"
         "  --frame-dt S           headless frame time in seconds (default 1/60)\n"
         "  --realtime             headless, paced to the clock\n"
         "  --screenshot FILE.png  write a screenshot\n"
         "  --screenshot-at S      ... of the frame at S seconds of game time\n"
         "  --check-tables [DIR]   load the tables (of DIR, else the assets') and report errors\n"
         "  --autobuy              a small deterministic player for headless runs\n"
         "  --profile              print the time spent in each frame step at the end\n";
}

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return ParseCommandLine(args);
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine c;
  auto fail = [&](std::string msg) {
    c.error = std::move(msg);
    return c;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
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
      c.seconds = s;
    } else if (a == "--screenshot-at") {
      double s;
      if (!value(v) || !ParseDouble(v, s) || !std::isfinite(s) || s < 0)
        return fail("--screenshot-at needs a number of seconds (0 or more)");
      c.screenshotAt = s;
    } else if (a == "--frame-dt") {
      double s;
      if (!positiveNumber(s) || s > 60) return fail("--frame-dt needs seconds above 0, at most 60");
      c.frameDt = static_cast<float>(s);
    } else if (a == "--frames") {
      std::int64_t n;
      if (!value(v) || !ParseInt64(v, n) || n <= 0) return fail("--frames needs a positive count");
      c.frames = n;
    } else if (a == "--seed") {
      std::int64_t n;
      if (!value(v) || !ParseInt64(v, n) || n < 0) return fail("--seed needs a whole number >= 0");
      c.seed = static_cast<std::uint64_t>(n);
    } else if (a == "--save") {
      if (!value(c.savePath) || c.savePath.empty()) return fail("--save needs a path");
    } else if (a == "--assets") {
      if (!value(c.assetsDir) || c.assetsDir.empty()) return fail("--assets needs a folder");
    } else if (a == "--screenshot") {
      if (!value(c.screenshot) || c.screenshot.size() < 5 ||
          c.screenshot.compare(c.screenshot.size() - 4, 4, ".png") != 0)
        return fail("--screenshot needs a file name ending in .png");
    } else if (a == "--size") {
      if (!value(v)) return fail("--size needs WxH, e.g. 540x960");
      auto x = v.find('x');
      int w = 0, h = 0;
      if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) ||
          w < 64 || h < 64 || w > 8192 || h > 8192)
        return fail("--size needs WxH with each side from 64 to 8192, e.g. 540x960");
      c.width = w;
      c.height = h;
    } else if (a == "--check-tables") {
      c.checkTables = true;
      if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) c.checkTablesDir = args[++i];
    } else {
      return fail("unknown option " + a);
    }
  }
  if (c.screenshotAt && c.screenshot.empty()) return fail("--screenshot-at needs --screenshot");
  return c;
}

}  // namespace engine
