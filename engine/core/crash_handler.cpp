#include "engine/core/crash_handler.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "engine/core/debug.h"
#include "engine/core/format.h"

namespace engine {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::size_t kSignalCount = sizeof kSignals / sizeof kSignals[0];

// Everything the handler touches is prepared at Init and lives in static storage.
struct CrashState {
  bool installed = false;
  int fd = -1;
  char prefix[256] = {};  // "[crash] <program> pid <pid>, run started <time>: "
  std::size_t prefixLength = 0;
  struct sigaction previous[kSignalCount] = {};
  stack_t previousStack = {};
  std::filesystem::path path;
};
CrashState g_state;

// 64 KiB: enough for the handler, and beyond MINSIGSTKSZ on every platform we build for.
alignas(16) char g_altStack[64 * 1024];
std::atomic_flag g_entered = ATOMIC_FLAG_INIT;

const char* SignalName(int sig) {
  switch (sig) {
    case SIGSEGV:
      return "SIGSEGV";
    case SIGBUS:
      return "SIGBUS";
    case SIGFPE:
      return "SIGFPE";
    case SIGILL:
      return "SIGILL";
    case SIGABRT:
      return "SIGABRT";
  }
  return "signal";
}

bool HasFaultAddress(int sig) {
  return sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL;
}

// A bounded appender for the handler: no allocation, no locale, no stdio.
struct Line {
  char* out;
  std::size_t size;
  std::size_t n = 0;
  void Put(const char* s, std::size_t len) {
    for (std::size_t i = 0; i < len && n < size; ++i) out[n++] = s[i];
  }
  void Put(const char* s) { Put(s, std::strlen(s)); }
  void PutNumber(std::uintptr_t v, unsigned base) {
    char digits[32];
    std::size_t k = 0;
    do {
      digits[k++] = "0123456789abcdef"[v % base];
      v /= base;
    } while (v != 0 && k < sizeof digits);
    while (k > 0 && n < size) out[n++] = digits[--k];
  }
};

void WriteAll(int fd, const char* data, std::size_t len) {
  while (fd >= 0 && len > 0) {
    ssize_t w = ::write(fd, data, len);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    data += w;
    len -= static_cast<std::size_t>(w);
  }
}

extern "C" void OnCrashSignal(int sig, siginfo_t* info, void*) {
  // A second fault while recording (another thread, or the recording itself) skips the record.
  if (!g_entered.test_and_set()) {
    char line[512];
    // Only a fault raised by the processor has an address (si_code > 0); a signal sent with
    // raise or kill carries a sender instead, and FormatRecord then omits the address.
    bool fault = info && info->si_code > 0 && HasFaultAddress(sig);
    std::size_t n =
        CrashHandler::FormatRecord(sig, fault ? info->si_addr : nullptr, fault, line, sizeof line);
    WriteAll(g_state.fd, line, n);
    WriteAll(STDERR_FILENO, line, n);
  }
  struct sigaction dfl = {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  // Pending until the handler returns (the signal is blocked while it runs); then the default
  // action ends the process with this signal. A real fault would also recur on return.
  raise(sig);
}

std::string RunStart() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

}  // namespace

std::size_t CrashHandler::FormatRecord(int sig, const void* address, bool hasAddress, char* out,
                                       std::size_t size) {
  Line line{out, size};
  line.Put(g_state.prefix, g_state.prefixLength);
  line.Put("signal ");
  line.PutNumber(static_cast<std::uintptr_t>(sig < 0 ? 0 : sig), 10);
  line.Put(" (");
  line.Put(SignalName(sig));
  line.Put(")");
  if (hasAddress) {
    line.Put(" at 0x");
    line.PutNumber(reinterpret_cast<std::uintptr_t>(address), 16);
  }
  line.Put("\n");
  return line.n;
}

bool CrashHandler::Init(const std::filesystem::path& recordPath, InitCallback onReady,
                        std::string_view programName) {
  Shutdown();
  std::error_code ec;
  if (recordPath.has_parent_path())
    std::filesystem::create_directories(recordPath.parent_path(), ec);
  int fd = ::open(recordPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    Debug::LogError(Format("CrashHandler: cannot open the crash record {0}: {1}",
                           recordPath.string(), std::strerror(errno)));
    return false;
  }

  std::string prefix = Format("[crash] {0} pid {1}, run started {2}: ", programName,
                              static_cast<long long>(::getpid()), RunStart());
  if (prefix.size() >= sizeof g_state.prefix) prefix.resize(sizeof g_state.prefix - 1);
  std::memcpy(g_state.prefix, prefix.data(), prefix.size());
  g_state.prefixLength = prefix.size();
  g_state.fd = fd;
  g_state.path = recordPath;
  g_entered.clear();

  stack_t ss = {};
  ss.ss_sp = g_altStack;
  ss.ss_size = sizeof g_altStack;
  sigaltstack(&ss, &g_state.previousStack);

  struct sigaction sa = {};
  sa.sa_sigaction = OnCrashSignal;
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&sa.sa_mask);
  for (std::size_t i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &sa, &g_state.previous[i]);
  g_state.installed = true;

  if (onReady) onReady();
  return true;
}

void CrashHandler::Shutdown() {
  if (!g_state.installed) return;
  for (std::size_t i = 0; i < kSignalCount; ++i)
    sigaction(kSignals[i], &g_state.previous[i], nullptr);
  // Put back the earlier alternate stack (or none).
  if (g_state.previousStack.ss_sp || (g_state.previousStack.ss_flags & SS_DISABLE)) {
    sigaltstack(&g_state.previousStack, nullptr);
  }
  ::close(g_state.fd);
  g_state = CrashState{};
}

bool CrashHandler::IsInstalled() {
  return g_state.installed;
}

const std::filesystem::path& CrashHandler::RecordPath() {
  return g_state.path;
}

}  // namespace engine
