#pragma once
// CrashHandler: records a fatal signal in a crash-record file, then lets the process die of it.
//
//   engine::CrashHandler::Init(saveDir / "crash.log",
//                              engine::CrashHandler::InitCallback::Bind<&CrashCallBack::OnInit>(this));
//
// Init installs handlers for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT on an alternate signal
// stack (a stack overflow is recorded too), opens the record file for appending and prepares the
// text of the record. A crash then appends one line to the file and to stderr:
//
//   [crash] pegstorm pid 4242, run started 2024-06-11 10:02:03: signal 11 (SIGSEGV) at 0x10
//
// (the address only for a fault raised by the processor, not for a signal sent by raise/kill)
//
// and the default action of the signal is restored and the signal raised again, so the process
// ends as it would have without the handler (exit status, core dump). The handler only writes
// prepared bytes: it allocates nothing, takes no lock and calls nothing of the game. In particular
// it does not flush the save store: the store commits every frame, and touching it from inside a
// crash could corrupt what is already safe.
//
// `onReady` runs inside Init, on the calling thread, once the handlers are in place; it is never
// called from a signal handler. Main thread only.

#include <cstddef>
#include <filesystem>
#include <string_view>

#include "engine/core/event.h"

namespace engine {

class CrashHandler {
 public:
  using InitCallback = Delegate<void()>;

  // False (logged, nothing installed, onReady not called) when the record file cannot be opened.
  // A second Init replaces the first.
  static bool Init(const std::filesystem::path& recordPath, InitCallback onReady = {},
                   std::string_view programName = "pegstorm");
  // Puts back the signal actions found at Init and closes the record file.
  static void Shutdown();
  static bool IsInstalled();
  static const std::filesystem::path& RecordPath();

  // The record line the handler writes for `signal` into `out` (" at 0x..." only when
  // `hasAddress`); returns its length (at most `size`). Async-signal-safe.
  static std::size_t FormatRecord(int signal, const void* address, bool hasAddress, char* out,
                                  std::size_t size);
};

}  // namespace engine
