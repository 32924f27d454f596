#pragma once
// The command line of the game program.
//
//   auto r = engine::ParseCommandLine(argc, argv);
//   if (!r.error.empty()) { fprintf(stderr, "%s\n%s", r.error.c_str(), engine::Usage()); exit 2; }
//
// Values are checked in the types the game keeps them in: the frame time is a float and must stay
// above 0 there; a headless run counts its frames in 64 bits and its clock in double, so a run (or
// the screenshot's moment) may span at most kMaxFrames frames of the frame time.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct CommandLine {
  // The longest run in frames: a double clock still adds each 1/60 s frame exactly enough, and the
  // frame count fits its integer with room to spare (2^53).
  static constexpr std::int64_t kMaxFrames = std::int64_t{1} << 53;
  static constexpr double kDefaultHeadlessSeconds = 5.0;

  bool help = false;
  bool version = false;  // --version
  bool verbose = false;  // --verbose: echo the log to stderr
  bool headless = false;
  std::optional<double> seconds;       // --seconds S: game time to run
  std::optional<std::int64_t> frames;  // --frames N
  std::optional<std::uint64_t> seed;   // --seed N (any unsigned 64-bit value)
  std::string savePath;                // --save PATH
  std::string assetsDir;               // --assets DIR
  int width = 540, height = 960;       // --size WxH
  float frameDt = 1.0f / 60.0f;        // --frame-dt S (headless)
  bool realtime = false;               // --realtime (headless, paced to the clock)
  std::string screenshot;              // --screenshot FILE.png
  std::optional<double> screenshotAt;  // --screenshot-at SECONDS
  bool checkTables = false;            // --check-tables [DIR]
  std::string checkTablesDir;
  bool autobuy = false;        // --autobuy
  std::string ads = "offers";  // --ads none|offers|all: the advertisements the autoplayer watches
  std::string milestones;   // --milestones FILE: the game time of each milestone (scripts/balance)
  std::string earningsLog;  // --earnings-log FILE: the money's start and rises, for the kill loop
  std::string script;    // --script FILE: play a script of actions (headless; runs until it ends)
  bool profile = false;  // --profile: print the frame profile at the end
  double backupEvery = 600;  // --backup-every S: seconds of play between two backups of the save
  std::string exportFile;    // --export FILE: copy the save to FILE and exit
  std::string importFile;    // --import FILE: put a copy of FILE in place of the save and exit
  std::string window;    // --window NAME: a window opened by its name once the game has started
  // --clock S: the wall clock at the start, whole seconds since 1970 UTC (it runs on in real time)
  std::optional<std::int64_t> clock;
  bool sizeGiven = false;  // --size was given (else the window takes its remembered size)

  // The headless run worked out from the options above (set when the line is accepted):
  std::int64_t headlessFrames = 0;  // frames to run: --frames, else --seconds (5 s) of frameDt
  std::int64_t shotFrame = 0;       // the frame (1-based) the screenshot shows; 0 without one

  std::string error;  // non-empty: the reason the line was refused (exit status 2)
};

CommandLine ParseCommandLine(int argc, const char* const* argv);
CommandLine ParseCommandLine(const std::vector<std::string>& args);  // without the program name
const char* Usage();

}  // namespace engine
