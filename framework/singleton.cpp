#include "framework/singleton.h"

namespace pegstorm {
namespace {
std::vector<std::function<void()>>& Resets() {
  static std::vector<std::function<void()>> r;
  return r;
}
}  // namespace

void SingletonRegistry::AddReset(std::function<void()> reset) {
  Resets().push_back(std::move(reset));
}

void SingletonRegistry::DestroyAll() {
  // A destructor may touch another singleton and so register a new one: drain until empty.
  auto& r = Resets();
  while (!r.empty()) {
    auto fn = std::move(r.back());
    r.pop_back();
    fn();
  }
}

}  // namespace pegstorm
