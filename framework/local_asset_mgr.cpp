#include "framework/local_asset_mgr.h"

#include "engine/core/debug.h"
#include "engine/core/resources.h"

namespace pegstorm {
namespace {

std::string_view LastPart(std::string_view path) {
  auto slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

void LocalAssetMgr::Load_RefData(std::string_view name,
                                 const std::function<void(const TextAsset*)>& callback) {
  std::string path = std::string(basic_refdata) + std::string(name);
  auto text = engine::Resources::LoadText(path);
  if (!text) {
    engine::Debug::LogError("Failed Load_RefData from " + path);
    if (callback) callback(nullptr);
    return;
  }
  TextAsset asset{std::string(LastPart(path)), std::move(*text)};
  if (callback) callback(&asset);
}

}  // namespace pegstorm
