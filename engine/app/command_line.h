#pragma once
// The command line of the game program.
//
//   auto r = engine::ParseCommandLine(argc, argv);
//   if (!r.error.empty()) { fprintf(stderr, "%s\n%s", r.error.c_str(), engine::Usage()); exit 2; }

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct CommandLine {
  bool help = false;
  bool headless = false;
  std::optional<double> seconds;       // --seconds S: game time to run
  std::optional<std::int64_t> frames;  // --frames N
  std::optional<std::uint64_t> seed;   // --seed N
  std::string savePath;                // --save PATH
  std::string assetsDir;               // --assets DIR
  int width = 540, height = 960;       // --size WxH
  float frameDt = 1.0f / 60.0f;        // --frame-dt S (headless)
  bool realtime = false;               // --realtime (headless, paced to the clock)
  std::string screenshot;              // --screenshot FILE.png
  std::optional<double> screenshotAt;  // --screenshot-at SECONDS
  bool checkTables = false;            // --check-tables [DIR]
  std::string checkTablesDir;
  bool autobuy = false;  // --autobuy
  bool profile = false;  // --profile: print the frame profile at the end

  std::string error;  // non-empty: the reason the line was refused (exit status 2)
};

CommandLine ParseCommandLine(int argc, const char* const* argv);
CommandLine ParseCommandLine(const std::vector<std::string>& args);  // without the program name
const char* Usage();

}  // namespace engine
