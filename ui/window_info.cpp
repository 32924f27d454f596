/*
 * Fills a WindowInfo from the JSON fields of its template, one member at a time. An absent field
 * is skipped silently, while an unusable value is reported through Bad and leaves its member
 * alone, so the other fields are still read.
 */
#include "ui/window_info.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/debug.h"

namespace pegstorm {
namespace {

void Bad(const char* field, const nlohmann::json& value) {
  engine::Debug::LogError(std::string("WindowInfo: bad value of \"") + field +
                          "\": " + value.dump());
}

// Integers from 0 to count - 1 are taken: with a count of 4, 3 is accepted and 4 is reported.
// Strings go to the type's EnumParse, which leaves `out` alone when no name fits.
template <typename E>
void ReadEnum(const nlohmann::json& fields, const char* field, E& out, int count) {
  auto it = fields.find(field);
  if (it == fields.end()) return;
  if (it->is_string()) {
    if (!EnumParse(it->template get<std::string>(), out)) Bad(field, *it);
  } else if (it->is_number_integer() && it->template get<int>() >= 0 &&
             it->template get<int>() < count) {
    out = static_cast<E>(it->template get<int>());
  } else {
    Bad(field, *it);
  }
}

void ReadVector(const nlohmann::json& fields, const char* field, engine::Vector3& out) {
  auto it = fields.find(field);
  if (it == fields.end()) return;
  // The whole array is checked before the write, so `out` is never half changed; [0, -1400] has
  // two elements and is reported.
  if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() ||
      !(*it)[2].is_number()) {
    Bad(field, *it);
    return;
  }
  out = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
}

}  // namespace

void WindowInfo::LoadFields(const nlohmann::json& fields) {
  if (!fields.is_object()) return;
  // These counts have to follow the enumerations, or the numbers of added values are refused.
  ReadEnum(fields, "windowType", windowType, 4);
  ReadEnum(fields, "openAnimType", openAnimType, 6);
  ReadEnum(fields, "closeAnimType", closeAnimType, 6);
  if (auto it = fields.find("animTime"); it != fields.end()) {
    if (it->is_number() && std::isfinite(it->get<float>()) && it->get<float>() >= 0)
      animTime = it->get<float>();
    else
      Bad("animTime", *it);
  }
  if (auto it = fields.find("closeOnEmpty"); it != fields.end()) {
    if (it->is_boolean())
      closeOnEmpty = it->get<bool>();
    else
      Bad("closeOnEmpty", *it);
  }
  if (auto it = fields.find("mask"); it != fields.end()) {
    if (it->is_boolean())
      mask = it->get<bool>();
    else
      Bad("mask", *it);
  }
  ReadVector(fields, "defaultPos", defaultPos);
  ReadVector(fields, "openPos", openPos);
  if (auto it = fields.find("group"); it != fields.end()) {
    // A group written as 2.0 is a floating-point number in JSON and is refused.
    if (it->is_number_integer())
      group = it->get<int>();
    else
      Bad("group", *it);
  }
}

}  // namespace pegstorm
