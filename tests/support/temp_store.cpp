/*
 * Ties a throwaway folder and the active store to object lifetimes, reporting setup failures
 * through gtest.
 */
#include "tests/support/temp_store.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <system_error>

#include "engine/store/store.h"

namespace engine::test {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/pegstorm-test-XXXXXX";
  if (::mkdtemp(tmpl.data())) {
    path_ = tmpl;
  } else {
    ADD_FAILURE() << "cannot create a temporary folder from " << tmpl;
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  // Empty when mkdtemp failed; ec takes removal errors, which must not escape a destructor.
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

TempStore::TempStore() : save_(dir_.Path() / "save.db") {
  EXPECT_TRUE(Store::OpenActive(save_)) << "cannot open the temporary save " << save_;
}

TempStore::~TempStore() {
  // dir_ is destroyed after this body, so the folder outlives the open store.
  Store::CloseActive();
}

void TempStore::Reopen() {
  Store::CloseActive();
  EXPECT_TRUE(Store::OpenActive(save_)) << "cannot reopen the temporary save " << save_;
}

}  // namespace engine::test
