// What the web's C library lacks that the engine calls.
#include <signal.h>

#include <cerrno>

// The web has no alternate signal stacks (a fault in wasm is a trap of the page, not a signal):
// report it unsupported, and the crash handler installs its handlers without one.
extern "C" int sigaltstack(const stack_t*, stack_t*) {
  errno = ENOSYS;
  return -1;
}
