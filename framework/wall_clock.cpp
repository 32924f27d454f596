/*
 * Reads the system clock and cuts its time since the epoch to whole seconds, through one shared
 * instance built on first use.
 */
#include "framework/wall_clock.h"

#include <chrono>

namespace pegstorm {

namespace {
class SystemWallClock final : public WallClock {
 public:
  std::int64_t NowSeconds() const override {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  }
};
}  // namespace

const WallClock& WallClock::System() {
  static const SystemWallClock clock;
  return clock;
}

}  // namespace pegstorm
