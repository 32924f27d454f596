#pragma once
// A temporary save for a test: a fresh folder under $TMPDIR with the active store opened on
// "save.db" inside it. Destruction closes the store (commit, checkpoint, unlock) and removes the
// folder.
//
//   engine::test::TempStore save;           // Store::Active() is now file-backed
//   engine::Store::Active().SetInt("Grade", 3);
//   save.Reopen();                          // as a restart of the game would
//   EXPECT_EQ(engine::Store::Active().GetInt("Grade", 1), 3);

#include <filesystem>

namespace engine::test {

// A folder that exists for the fixture's life and is removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class TempStore {
 public:
  TempStore();   // opens the active store on Dir()/save.db (a failure fails the test)
  ~TempStore();  // closes the active store, removes the folder
  TempStore(const TempStore&) = delete;
  TempStore& operator=(const TempStore&) = delete;

  const std::filesystem::path& Dir() const { return dir_.Path(); }
  const std::filesystem::path& SavePath() const { return save_; }
  // Closes the active store and opens it again on the same file.
  void Reopen();

 private:
  TempDir dir_;
  std::filesystem::path save_;
};

}  // namespace engine::test
