// Replays every fuzz target's corpus (its seeds and every input that ever failed) in the normal
// test run: fuzz/corpus/<target>/.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/scene/scene.h"
#include "engine/store/store.h"
#include "framework/singleton.h"

namespace pegstorm::fuzz {
// Declared by hand: name and parameters must match the definitions in the fuzz sources, or the
// link fails.
int Tables(const std::uint8_t* data, std::size_t size);
int LocalSaveLists(const std::uint8_t* data, std::size_t size);
int Templates(const std::uint8_t* data, std::size_t size);

namespace {

int Replay(const char* target, int (*run)(const std::uint8_t*, std::size_t)) {
  // Built from the path compiled into __FILE__, so the source tree must still be there at run
  // time; a missing directory makes the iterator throw.
  const std::filesystem::path corpus =
      std::filesystem::path(__FILE__).parent_path() / "corpus" / target;
  int inputs = 0;
  for (auto& e : std::filesystem::directory_iterator(corpus)) {
    SCOPED_TRACE(e.path().filename().string());
    std::ifstream in(e.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The result is ignored: LocalSaveLists, for one, reports a broken round trip by aborting the
    // process.
    run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ++inputs;
  }
  return inputs;
}

TEST(FuzzReplay, EveryCorpusInputOfEveryTargetRunsCleanly) {
  struct Target {
    const char* name;
    int (*run)(const std::uint8_t*, std::size_t);
  } targets[] = {{"tables", &Tables}, {"local_save", &LocalSaveLists}, {"templates", &Templates}};
  for (const Target& t : targets) {
    SCOPED_TRACE(t.name);
    // The minimum of four keeps an emptied corpus from passing with nothing replayed.
    EXPECT_GE(Replay(t.name, t.run), 4);
  }
  // The targets run inside the test process, so the scene and singletons they touched are cleared
  // for later tests.
  engine::Scene::Clear();
  SingletonRegistry::DestroyAll();
}

}  // namespace
}  // namespace pegstorm::fuzz
