// libFuzzer target: arbitrary bytes opened as a save (and, after a mark, its journal). Whatever the
// bytes, opening either loads a store or moves the file aside; the store then writes and closes
// cleanly.
//
// Built as fuzz_store_open with clang (-DPEGSTORM_FUZZ=ON, best with -DPEGSTORM_SANITIZE=ON):
//   build-fuzz/engine/fuzz_store_open tests/engine/store/corpus/open
// Every input that ever crashed belongs in tests/engine/store/corpus/open/, which
// StoreFuzzReplay runs in the normal test suite.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/core/debug.h"
#include "engine/store/store.h"

namespace {

// One folder per process, removed at exit: in memory (/dev/shm) where there is one, since the
// store flushes the disk at each save and close (on a disk that was nine tenths of the time of
// an input), else under $TMPDIR.
struct FuzzDir {
  std::filesystem::path path;
  FuzzDir() {
    const char* base = std::getenv("PEGSTORM_FUZZ_DIR");
    if (!base || !*base)
      base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/pegstorm-fuzz-XXXXXX";
    if (!::mkdtemp(tmpl.data())) std::abort();
    path = tmpl;
  }
  ~FuzzDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const FuzzDir fuzzDir;
  const std::filesystem::path& dir = fuzzDir.path;
  engine::Debug::SetEchoToStderr(false);
  std::error_code ec;
  for (auto& e : std::filesystem::directory_iterator(dir, ec))
    std::filesystem::remove(e.path(), ec);
  static const std::filesystem::path path = dir / "save.db";
  // An input may carry a journal found beside the save: the bytes after kJournalMark go to
  // save.db-wal (the store reads its header and frames itself before SQLite replays it).
  static constexpr std::string_view kJournalMark = "\nPEGSTORM-WAL\n";
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t mark = bytes.find(kJournalMark);
  auto write = [](const std::filesystem::path& p, std::string_view b) {
    std::ofstream out(p, std::ios::binary);
    out.write(b.data(), static_cast<std::streamsize>(b.size()));
  };
  write(path, bytes.substr(0, mark));
  if (mark != std::string_view::npos) {
    static const std::filesystem::path wal = dir / "save.db-wal";
    write(wal, bytes.substr(mark + kJournalMark.size()));
  }
  engine::Store s;
  if (s.Open(path)) {
    (void)s.GetInt("Grade", 1);
    (void)s.GetString("LastSignedTime", "");
    s.SetInt("Grade", 2);
    s.SetString("SavePlayerWeapons", "{\"target\":[]}");
    s.DeleteKey("Money");
    s.Save();
    s.Close();
    // What was written must load again.
    if (!s.Open(path) || s.GetInt("Grade", 0) != 2) std::abort();
  }
  return 0;
}
