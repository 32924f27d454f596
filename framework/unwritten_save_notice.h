#pragma once
// UnwrittenSaveNotice: tells the player when the save cannot be written. The store keeps every
// change in memory and retries each frame; once changes have waited kTellAfterSeconds of wall
// time the player hears of it (again every kRepeatSeconds while it lasts), and once more when
// writing works again. How it is told is the program's choice: the tip window in the window, a
// line on the console headless.
//
//   UnwrittenSaveNotice::Install([](std::string_view text) { std::fprintf(stderr, ...); });
//
// Runs as a frame-end step of the Application (after the store's commit). Main thread only.

#include <functional>
#include <string>
#include <string_view>

namespace pegstorm {

class UnwrittenSaveNotice {
 public:
  static constexpr double kTellAfterSeconds = 3;
  static constexpr double kRepeatSeconds = 30;

  // Sets how the player is told and adds the check to the frame-end steps.
  static void Install(std::function<void(std::string_view)> tell);
  // The check of one frame (what the frame-end step runs); public for tests.
  static void Check();
};

}  // namespace pegstorm
