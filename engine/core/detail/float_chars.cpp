/*
 * Converts doubles to and from text through snprintf and strtod, with '.' as the point under a
 * locale that uses another. The two writers differ only in their format string and share one
 * helper, which formats into a local buffer and then copies. The parser finds the end of the
 * number by its own scan, then gives strtod just that piece.
 */
#include "engine/core/detail/float_chars.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace engine::detail {
namespace {

// printf writes the locale's decimal point; the callers want '.'.
std::to_chars_result Printf(char* first, char* last, const char* fmt, int digits, double value) {
  char buf[400];  // the largest double in fixed form with 15 decimals fits
  int n = std::snprintf(buf, sizeof buf, fmt, digits, value);
  // n leaves out the terminating zero, which is not copied either, so a result that exactly fills
  // the range succeeds. On failure nothing has been written to `first`.
  if (n < 0 || n >= static_cast<int>(sizeof buf) || n > last - first)
    return {last, std::errc::value_too_large};
  const char* point = std::localeconv()->decimal_point;
  for (int i = 0; i < n; ++i) first[i] = point && buf[i] == point[0] ? '.' : buf[i];
  return {first + n, std::errc()};
}

// A prefix test: "info" matches "inf". `word` must be lower case, since only the text is folded.
bool NoCaseIs(const char* p, const char* last, const char* word) {
  std::size_t n = std::strlen(word);
  if (static_cast<std::size_t>(last - p) < n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    char c = p[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != word[i]) return false;
  }
  return true;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::to_chars_result ToCharsGeneral(char* first, char* last, double value, int precision) {
  return Printf(first, last, "%.*g", precision, value);
}

std::to_chars_result ToCharsFixed(char* first, char* last, double value, int decimals) {
  return Printf(first, last, "%.*f", decimals, value);
}

std::from_chars_result FromCharsGeneral(const char* first, const char* last, double& value) {
  const char* p = first;
  bool neg = p < last && *p == '-';
  if (neg) ++p;
  if (NoCaseIs(p, last, "inf")) {
    // "infinit" is not the long word, so only its first 3 characters are consumed.
    p += NoCaseIs(p, last, "infinity") ? 8 : 3;
    value = neg ? -HUGE_VAL : HUGE_VAL;
    return {p, std::errc()};
  }
  if (NoCaseIs(p, last, "nan")) {
    p += 3;
    // an optional "(chars)" of letters, digits and underscores
    if (p < last && *p == '(') {
      const char* q = p + 1;
      while (q < last &&
             (IsDigit(*q) || *q == '_' || (*q >= 'a' && *q <= 'z') || (*q >= 'A' && *q <= 'Z')))
        ++q;
      if (q < last && *q == ')') p = q + 1;
    }
    value = neg ? -std::nan("") : std::nan("");
    return {p, std::errc()};
  }
  int digits = 0;
  while (p < last && IsDigit(*p)) ++p, ++digits;
  if (p < last && *p == '.') {
    ++p;
    while (p < last && IsDigit(*p)) ++p, ++digits;
  }
  // Catches "", "-" and "."; "5." and ".5" pass with one digit.
  if (digits == 0) return {first, std::errc::invalid_argument};
  // the exponent counts only when it is complete: "1e" and "1e+" end before the 'e'
  if (p < last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q < last && (*q == '+' || *q == '-')) ++q;
    if (q < last && IsDigit(*q)) {
      while (q < last && IsDigit(*q)) ++q;
      p = q;
    }
  }
  // strtod needs a terminated string, and the copy stops it reading past p: "0x10" yields just
  // "0".
  std::string text(first, p);
  const char* point = std::localeconv()->decimal_point;
  if (point && point[0] != '.') {
    for (char& c : text)
      if (c == '.') c = point[0];
  }
  // strtod leaves errno alone on success, so an old ERANGE would linger.
  errno = 0;
  double v = std::strtod(text.c_str(), nullptr);
  // ERANGE may also accompany a nonzero subnormal, which is kept as a valid result.
  if (errno == ERANGE && (v == 0 || std::isinf(v))) return {p, std::errc::result_out_of_range};
  value = v;
  return {p, std::errc()};
}

}  // namespace engine::detail
