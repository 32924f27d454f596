#pragma once
// Resources by path, found under the assets folder. A resource path has no extension
// ("refdata/units" finds assets/refdata/units.txt, "Prefab/Pinball/PinBall" finds
// assets/Prefab/Pinball/PinBall.json). The folder is set once at start-up: --assets DIR, else
// $PEGSTORM_ASSETS, else "assets" next to the binary, else ../share/pegstorm/assets beside the
// binary's folder (an installed program), else "assets" in a folder above the binary (a build
// folder inside the source tree), else ./assets.

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Resources {
 public:
  static void SetRoot(const std::filesystem::path& root);
  // The folder in use; on first use without SetRoot, the default search above.
  static const std::filesystem::path& Root();
  // Looks for `path` + each of the extensions in order; an empty optional when none exists.
  // A path that leaves the assets folder ("..") finds nothing.
  static std::optional<std::filesystem::path> Find(std::string_view path,
                                                   std::initializer_list<std::string_view> exts);
  // A text resource (".txt", then ".json", then the path as written).
  static std::optional<std::string> LoadText(std::string_view path);
  static std::optional<std::string> ReadFile(const std::filesystem::path& file);
};

}  // namespace engine
