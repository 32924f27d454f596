/*
 * Turns resource names into files under one assets folder and reads them whole. LoadText goes
 * through Find, which refuses names that escape and joins the rest to Root. Root settles the
 * folder on first use and keeps it in a static. A failed lookup or open gives an empty optional.
 */
#include "engine/core/resources.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace engine {
namespace {

std::filesystem::path& RootSlot() {
  static std::filesystem::path root;
  return root;
}

std::filesystem::path DefaultRoot() {
  // An empty variable counts as unset; a set one is returned without checking that the folder
  // exists.
  if (const char* env = std::getenv("PEGSTORM_ASSETS"); env && *env) return env;
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // an installed binary (<prefix>/bin/pegstorm) finds <prefix>/share/pegstorm/assets
    const auto installed = exe.parent_path().parent_path() / "share" / "pegstorm" / "assets";
    // A refdata folder beside the binary wins over the installed one, and the loop below then
    // finds it on its first step.
    if (!std::filesystem::is_directory(exe.parent_path() / "assets" / "refdata", ec) &&
        std::filesystem::is_directory(installed / "refdata", ec))
      return installed;
    // next to the binary, or in the source tree two or three levels up (build/app/pegstorm)
    for (auto dir = exe.parent_path(); !dir.empty() && dir != dir.root_path();
         dir = dir.parent_path()) {
      if (std::filesystem::is_directory(dir / "assets" / "refdata", ec)) return dir / "assets";
    }
  }
  return "assets";
}

bool Escapes(std::string_view path) {
  std::filesystem::path p{std::string(path)};
  if (p.is_absolute()) return true;
  // Compares whole components: "a/../b" is refused even though it stays inside, while "a..b"
  // passes.
  for (const auto& part : p)
    if (part == "..") return true;
  return false;
}

}  // namespace

void Resources::SetRoot(const std::filesystem::path& root) {
  RootSlot() = root;
}

const std::filesystem::path& Resources::Root() {
  auto& r = RootSlot();
  // Empty means not chosen yet, so setting an empty root brings the default search back on the
  // next call.
  if (r.empty()) r = DefaultRoot();
  return r;
}

std::optional<std::filesystem::path> Resources::Find(std::string_view path,
                                                     std::initializer_list<std::string_view> exts) {
  if (path.empty() || Escapes(path)) return std::nullopt;
  std::error_code ec;
  for (std::string_view ext : exts) {
    std::filesystem::path candidate = Root() / (std::string(path) + std::string(ext));
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

std::optional<std::string> Resources::ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
  auto file = Find(path, {".txt", ".json", ""});
  if (!file) return std::nullopt;
  return ReadFile(*file);
}

}  // namespace engine
