#include "engine/core/debug.h"

int main() {
  engine::Debug::Log("pegstorm");
  return 0;
}
