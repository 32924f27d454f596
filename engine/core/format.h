#pragma once
// Locale-free text formatting and parsing with the en-US rules the game's labels and tables use.
// Nothing here reads the process locale.
//
//   Format("{0}:{1}", "02", 5)        -> "02:5"     composite placeholders, "{{" and "}}" escape
//   FormatGeneral(2.6999998f)         -> "2.7"      a float's general format: at most 7 digits
//   FormatFixed(1.005, 2)             -> "1"+"."+.. pattern "#0.00": the exact binary value
//                                                  decides, an exact half rounds away from zero
//   ParseInt(" 42 ", v), ParseFloat("1,000.5", v)  en-US number parsing (true on success)

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

// The general format of a single: at most 7 significant digits, no group separators, no point for
// whole numbers, scientific form "1E+07" from 1e7 up and below 1e-5 (exponent of two digits at
// least).
std::string FormatGeneral(float value);
// The general format of a double: at most 15 significant digits.
std::string FormatGeneral(double value);
// A fixed pattern with `decimals` digits after the point ("#0" is 0, "#0.00" is 2). Digits are
// those of the exact binary value; an exact half rounds away from zero (2.5 -> "3"). No negative
// zero.
std::string FormatFixed(double value, int decimals);
// The same texts appended to `out`: no allocation while `out` has the room.
void AppendGeneral(std::string& out, float value);
void AppendGeneral(std::string& out, double value);
void AppendFixed(std::string& out, double value, int decimals);

// Text form of one composite-format argument.
inline std::string ToText(std::string_view s) {
  return std::string(s);
}
inline std::string ToText(const char* s) {
  return std::string(s ? s : "");
}
inline std::string ToText(const std::string& s) {
  return s;
}
inline std::string ToText(char c) {
  return std::string(1, c);
}
inline std::string ToText(bool b) {
  return b ? "True" : "False";
}
inline std::string ToText(float f) {
  return FormatGeneral(f);
}
inline std::string ToText(double d) {
  return FormatGeneral(d);
}
template <std::integral I>
requires(!std::same_as<I, bool> && !std::same_as<I, char>) std::string ToText(I i) {
  return std::to_string(i);
}

// Replaces "{N}" with the text of argument N. A placeholder without an argument stays as written.
std::string FormatList(std::string_view fmt, std::initializer_list<std::string_view> args);

template <typename... Args>
std::string Format(std::string_view fmt, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return FormatList(fmt, {});
  } else {
    const std::string texts[] = {ToText(args)...};
    auto call = [&]<std::size_t... I>(std::index_sequence<I...>) {
      return FormatList(fmt, {std::string_view(texts[I])...});
    };
    return call(std::index_sequence_for<Args...>{});
  }
}

// en-US integer: surrounding white space and one leading sign allowed; false on anything else or
// on overflow (then `out` is left alone).
bool ParseInt(std::string_view text, int& out);
bool ParseInt64(std::string_view text, std::int64_t& out);
// en-US number: white space, sign, digits with "," group separators, "." decimals, exponent,
// "Infinity", "-Infinity" and "NaN". False when nothing valid.
bool ParseFloat(std::string_view text, float& out);
bool ParseDouble(std::string_view text, double& out);

std::string_view Trim(std::string_view s);
// Letters a-z/A-Z compared without case; other bytes exactly.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace engine
