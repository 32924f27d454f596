#pragma once
// WallClock: the calendar time, for what happens while the game is not running (the time away
// between two runs). Game logic never reads it: it counts scaled frame time. Tests inject a
// clock of their own so that "two hours later" is a number they set.
//
//   const WallClock& clock = WallClock::System();
//   std::int64_t now = clock.NowSeconds();   // whole seconds since 1970-01-01 00:00 UTC
//
// The system clock may jump either way (a player sets it, a phone syncs it): callers compare two
// readings with that in mind.

#include <cstdint>

namespace pegstorm {

class WallClock {
 public:
  virtual ~WallClock() = default;
  // Whole seconds since 1970-01-01 00:00 UTC.
  virtual std::int64_t NowSeconds() const = 0;
  // The operating system's clock (one instance for the process).
  static const WallClock& System();
};

}  // namespace pegstorm
