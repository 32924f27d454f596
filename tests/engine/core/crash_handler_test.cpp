// The crash handler in a forked child: the child installs it and crashes; the parent sees the
// child die of that very signal and finds the record in the file.
#include "engine/core/crash_handler.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/debug.h"
#include "tests/support/temp_store.h"

namespace engine {
namespace {

// A file that cannot be opened gives an empty string, so a missing record fails the callers' text
// checks instead of throwing.
std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Receiver for the handler's init callback. It counts its calls and, when given a descriptor,
// sends one byte through it, which lets a forked child tell its parent that the callback ran.
struct Ready {
  int calls = 0;
  int fd = -1;
  void OnInit() {
    ++calls;
    if (fd >= 0) (void)!write(fd, "r", 1);
  }
};

// Recursion that runs off the end of the stack; the array keeps it from becoming a loop, and the
// limit the compiler cannot see keeps it from being "infinite".
volatile int g_depthLimit = 1 << 30;
// Each level takes at least 512 bytes, so reaching the limit of 1 << 30 levels would need 512 GiB
// of stack; the stack runs out long before. The addition after the inner call means that every
// frame is still needed when the call returns.
int Recurse(int depth) {
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  if (depth >= g_depthLimit) return frame[0];
  return Recurse(depth + 1) + frame[0];
}

enum class Crash { RaiseSegv, NullWrite, Abort, RaiseFpe, RaiseBus, RaiseIll, StackOverflow };

// If the crash does not end the process, the exit status 99 reaches the parent as a normal exit
// and fails its WIFSIGNALED check. _exit also keeps the child from running on into the test
// runner.
[[noreturn]] void CrashNow(Crash how) {
  switch (how) {
    case Crash::RaiseSegv:
      raise(SIGSEGV);
      break;
    case Crash::NullWrite: {
      volatile std::uintptr_t address = 16;  // unmapped; hidden from the optimiser
      *reinterpret_cast<volatile int*>(address) = 1;
      break;
    }
    case Crash::Abort:
      std::abort();
    case Crash::RaiseFpe:
      raise(SIGFPE);
      break;
    case Crash::RaiseBus:
      raise(SIGBUS);
      break;
    case Crash::RaiseIll:
      raise(SIGILL);
      break;
    case Crash::StackOverflow:
      Recurse(0);
      break;
  }
  _exit(99);  // survived the crash: wrong
}

// Each case forks, because a crash ends the process that has it. The child reports through a pipe
// that its callback ran, then crashes; the parent reads the pipe, waits for the child and only
// then opens the record.
TEST(CrashHandler, ChildDiesOfItsSignalAndLeavesARecord) {
  struct Case {
    const char* name;
    Crash how;
    int signal;
    // Text that the record must contain. Raised signals carry no fault address, so their text ends
    // right after the name; the write to address 16 must show 0x10. The overflow address differs
    // from run to run, so that row stops at "0x".
    const char* record;
  } cases[] = {
      {"raise SIGSEGV", Crash::RaiseSegv, SIGSEGV, "signal 11 (SIGSEGV)\n"},
      {"write to address 16", Crash::NullWrite, SIGSEGV, "signal 11 (SIGSEGV) at 0x10\n"},
      {"abort", Crash::Abort, SIGABRT, "signal 6 (SIGABRT)\n"},
      {"raise SIGFPE", Crash::RaiseFpe, SIGFPE, "signal 8 (SIGFPE)\n"},
      {"raise SIGBUS", Crash::RaiseBus, SIGBUS, "signal 7 (SIGBUS)\n"},
      {"raise SIGILL", Crash::RaiseIll, SIGILL, "signal 4 (SIGILL)\n"},
      {"stack overflow", Crash::StackOverflow, SIGSEGV, "(SIGSEGV) at 0x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    std::filesystem::path record = dir.Path() / "crash.log";
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      Debug::SetEchoToStderr(false);
      // A zero core limit keeps these deliberate crashes from leaving core files behind.
      rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      int devnull = ::open("/dev/null", O_WRONLY);  // keep the record off the test's stderr
      dup2(devnull, STDERR_FILENO);
      Ready ready{0, fds[1]};
      if (!CrashHandler::Init(record, CrashHandler::InitCallback::Bind<&Ready::OnInit>(&ready))) {
        // 98 tells a failed Init apart from 99, a crash that was survived.
        _exit(98);
      }
      CrashNow(c.how);
    }
    // The parent must drop its own write end before reading. While it is open, a child that died
    // without writing would leave read() blocked; with it closed, read() returns 0 and the check
    // fails at once.
    close(fds[1]);
    char r = 0;
    EXPECT_EQ(read(fds[0], &r, 1), 1);  // the callback ran inside Init, before the crash
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), c.signal);

    std::string text = ReadFile(record);
    // rfind with position 0 matches only at the very start, so nothing may stand before the
    // prefix. With the single newline counted below, prefix and signal text must share one line.
    EXPECT_EQ(text.rfind("[crash] pegstorm pid " + std::to_string(child) + ", run started ", 0), 0u)
        << text;
    EXPECT_NE(text.find(c.record), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
  }
}

// Runs in the test process itself, so Shutdown has to put the old SIGSEGV action back, or later
// tests would run under this handler.
TEST(CrashHandler, InitCallsBackOnceAndShutdownRestoresTheEarlierActions) {
  test::TempDir dir;
  struct sigaction before = {};
  sigaction(SIGSEGV, nullptr, &before);

  Ready ready;
  ASSERT_TRUE(CrashHandler::Init(dir.Path() / "logs" / "crash.log",
                                 CrashHandler::InitCallback::Bind<&Ready::OnInit>(&ready)));
  EXPECT_EQ(ready.calls, 1);
  EXPECT_TRUE(CrashHandler::IsInstalled());
  // The test never creates "logs", so Init has to make the folder as well as the file.
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "logs" / "crash.log"));  // opened in advance
  struct sigaction during = {};
  sigaction(SIGSEGV, nullptr, &during);
  // SA_ONSTACK runs the handler on the alternate stack, without which a stack overflow would leave
  // it no room to run. SA_SIGINFO passes it the details that hold the fault address.
  EXPECT_TRUE(during.sa_flags & SA_ONSTACK);
  EXPECT_TRUE(during.sa_flags & SA_SIGINFO);

  CrashHandler::Shutdown();
  EXPECT_FALSE(CrashHandler::IsInstalled());
  struct sigaction after = {};
  sigaction(SIGSEGV, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
  EXPECT_EQ(ready.calls, 1);
}

TEST(CrashHandler, UnopenableRecordInstallsNothingAndDoesNotCallBack) {
  test::TempDir dir;
  std::filesystem::create_directory(dir.Path() / "crash.log");  // a folder where the file goes
  Ready ready;
  LogCapture cap;
  EXPECT_FALSE(CrashHandler::Init(dir.Path() / "crash.log",
                                  CrashHandler::InitCallback::Bind<&Ready::OnInit>(&ready)));
  EXPECT_EQ(ready.calls, 0);
  EXPECT_FALSE(CrashHandler::IsInstalled());
  EXPECT_EQ(cap.CountOf(LogLevel::Error), 1u);
}

// The result is the number of bytes written, clipped to the buffer size: 8 for the small one. The
// text is therefore read by its length and not as a terminated string.
TEST(CrashHandler, RecordIsBoundedByItsBuffer) {
  char small[8];
  std::size_t n = CrashHandler::FormatRecord(SIGSEGV, nullptr, true, small, sizeof small);
  EXPECT_EQ(n, sizeof small);
  char big[128];
  n = CrashHandler::FormatRecord(SIGFPE, reinterpret_cast<void*>(0xbeef), true, big, sizeof big);
  EXPECT_EQ(std::string(big, n), "signal 8 (SIGFPE) at 0xbeef\n");  // no prefix before Init
}

}  // namespace
}  // namespace engine
