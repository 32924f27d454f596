// libFuzzer target: arbitrary bytes opened as a save. Whatever the bytes, opening either loads a
// store or moves the file aside; the store then writes and closes cleanly.
//
// Built as fuzz_store_open with clang (-DPEGSTORM_FUZZ=ON, best with -DPEGSTORM_SANITIZE=ON):
//   build-fuzz/engine/fuzz_store_open tests/engine/store/corpus/open
// Every input that ever crashed belongs in tests/engine/store/corpus/open/, which
// StoreFuzzReplay runs in the normal test suite.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "engine/core/debug.h"
#include "engine/store/store.h"

namespace {

// One folder per process, removed at exit.
struct FuzzDir {
  std::filesystem::path path;
  FuzzDir() {
    const char* base = std::getenv("TMPDIR");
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
  std::filesystem::path path = dir / "save.db";
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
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
