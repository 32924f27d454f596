#pragma once
// BenchDir: a temporary folder under $TMPDIR (or /tmp) for a benchmark's files, removed with
// everything in it when the object goes. `Fresh` names a file in it with no leftovers of an
// earlier run of the same name (its journal, shared memory and lock files).

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace bench {

struct BenchDir {
  std::filesystem::path path;
  BenchDir() {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/pegstorm-bench-XXXXXX";
    if (::mkdtemp(tmpl.data())) path = tmpl;
  }
  ~BenchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  BenchDir(const BenchDir&) = delete;
  BenchDir& operator=(const BenchDir&) = delete;

  std::filesystem::path Fresh(const std::string& name) const {
    std::error_code ec;
    for (const char* s : {"", "-wal", "-shm", "-journal", ".lock"})
      std::filesystem::remove(path / (name + s), ec);
    return path / name;
  }
};

}  // namespace bench
