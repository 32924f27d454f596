#include "engine/core/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "engine/core/detail/float_chars.h"

namespace engine {
namespace {

// The floating-point to_chars/from_chars of the standard library where it has them, the
// printf-based stand-ins of detail/float_chars.h where it does not (libc++ 14).
#if defined(__cpp_lib_to_chars)
std::to_chars_result ToCharsGeneral(char* first, char* last, double value, int precision) {
  return std::to_chars(first, last, value, std::chars_format::general, precision);
}
std::to_chars_result ToCharsFixed(char* first, char* last, double value, int decimals) {
  return std::to_chars(first, last, value, std::chars_format::fixed, decimals);
}
std::from_chars_result FromCharsGeneral(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value, std::chars_format::general);
}
#else
using detail::FromCharsGeneral;
using detail::ToCharsFixed;
using detail::ToCharsGeneral;
#endif

bool IsWhite(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// printf-style "%.Ng" digits turned into the general format's spelling, written into `buf` (64
// bytes are enough); returns the length.
std::size_t GeneralChars(char* buf, double value, int precision) {
  auto put = [buf](std::string_view s) {
    s.copy(buf, s.size());
    return s.size();
  };
  if (std::isnan(value)) return put("NaN");
  if (std::isinf(value)) return put(value > 0 ? "Infinity" : "-Infinity");
  if (value == 0) return put("0");  // also for negative zero
  auto res = ToCharsGeneral(buf, buf + 64, value, precision);
  for (char* c = buf; c != res.ptr; ++c) {
    if (*c == 'e') *c = 'E';
  }
  return static_cast<std::size_t>(res.ptr - buf);
}

// The fixed pattern's digits written into `buf` (kFixedRoom bytes); returns the length.
constexpr std::size_t kFixedRoom = 400;
std::size_t FixedChars(char* buf, double value, int decimals) {
  auto put = [buf](std::string_view s) {
    s.copy(buf, s.size());
    return s.size();
  };
  if (std::isnan(value)) return put("NaN");
  if (std::isinf(value)) return put(value > 0 ? "Infinity" : "-Infinity");
  if (decimals < 0) decimals = 0;
  if (decimals > 15) decimals = 15;
  long double scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  long double y = std::fabs(static_cast<long double>(value)) * scale;
  if (y < 1e18L) {
    // A double times 10^d (d <= 2 in the game) fits the 64-bit mantissa of long double exactly,
    // so the comparison with one half below sees the exact binary value.
    long double n = std::floor(y);
    if (y - n >= 0.5L) n += 1;
    auto digits = static_cast<unsigned long long>(n);
    // the digits, with zeros in front up to one before the point: 5 with two decimals is 005
    const auto d = static_cast<std::size_t>(decimals);
    char raw[40];
    auto end = std::to_chars(raw, raw + 24, digits).ptr;
    auto len = static_cast<std::size_t>(end - raw);
    if (len <= d) {
      const std::size_t pad = d + 1 - len;
      std::memmove(raw + pad, raw, len);
      std::memset(raw, '0', pad);
      len = d + 1;
    }
    std::size_t out = 0;
    if (value < 0 && digits != 0) buf[out++] = '-';
    for (std::size_t i = 0; i < len; ++i) {
      if (d > 0 && i == len - d) buf[out++] = '.';
      buf[out++] = raw[i];
    }
    return out;
  }
  // Beyond 1e18 every double is a whole number: no half can occur.
  auto res = ToCharsFixed(buf, buf + kFixedRoom, value, decimals);
  return static_cast<std::size_t>(res.ptr - buf);
}

}  // namespace

std::string FormatGeneral(float value) {
  char buf[64];
  return std::string(buf, GeneralChars(buf, static_cast<double>(value), 7));
}
std::string FormatGeneral(double value) {
  char buf[64];
  return std::string(buf, GeneralChars(buf, value, 15));
}
std::string FormatFixed(double value, int decimals) {
  char buf[kFixedRoom];
  return std::string(buf, FixedChars(buf, value, decimals));
}

void AppendGeneral(std::string& out, float value) {
  char buf[64];
  out.append(buf, GeneralChars(buf, static_cast<double>(value), 7));
}
void AppendGeneral(std::string& out, double value) {
  char buf[64];
  out.append(buf, GeneralChars(buf, value, 15));
}
void AppendFixed(std::string& out, double value, int decimals) {
  char buf[kFixedRoom];
  out.append(buf, FixedChars(buf, value, decimals));
}

std::string FormatList(std::string_view fmt, std::initializer_list<std::string_view> args) {
  std::string out;
  // room for the pattern and every argument once: a short result stays in the string's own
  // buffer (no allocation), a longer one is allocated once
  std::size_t room = fmt.size();
  for (std::string_view a : args) room += a.size();
  out.reserve(room);
  std::size_t i = 0;
  while (i < fmt.size()) {
    // the text up to the next brace in one piece (a character at a time was most of the cost of
    // the table loader's messages)
    const std::size_t brace = std::min(fmt.find_first_of("{}", i), fmt.size());
    out.append(fmt.substr(i, brace - i));
    i = brace;
    if (i == fmt.size()) break;
    if (fmt[i] == '{') {
      if (i + 1 < fmt.size() && fmt[i + 1] == '{') {
        out += '{';
        i += 2;
        continue;
      }
      std::size_t close = fmt.find('}', i);
      if (close != std::string_view::npos) {
        std::string_view inner = fmt.substr(i + 1, close - i - 1);
        std::size_t idx = 0;
        auto r = std::from_chars(inner.data(), inner.data() + inner.size(), idx);
        if (r.ec == std::errc() && r.ptr == inner.data() + inner.size() && !inner.empty() &&
            idx < args.size()) {
          out += args.begin()[idx];
          i = close + 1;
          continue;
        }
      }
    } else if (i + 1 < fmt.size() && fmt[i + 1] == '}') {
      out += '}';
      i += 2;
      continue;
    }
    out += fmt[i];
    ++i;
  }
  return out;
}

std::string_view Trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && IsWhite(s[b])) ++b;
  while (e > b && IsWhite(s[e - 1])) --e;
  return s.substr(b, e - b);
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool ParseInt64(std::string_view text, std::int64_t& out) {
  std::string_view t = Trim(text);
  if (t.empty()) return false;
  bool neg = false;
  if (t[0] == '+' || t[0] == '-') {
    neg = t[0] == '-';
    t.remove_prefix(1);
  }
  if (t.empty()) return false;
  std::uint64_t v = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return false;
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (neg) {
    if (v > kMax + 1) return false;
    out = v == kMax + 1 ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(v);
  } else {
    if (v > kMax) return false;
    out = static_cast<std::int64_t>(v);
  }
  return true;
}

bool ParseInt(std::string_view text, int& out) {
  std::int64_t v = 0;
  if (!ParseInt64(text, v)) return false;
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
  out = static_cast<int>(v);
  return true;
}

bool ParseDouble(std::string_view text, double& out) {
  std::string_view t = Trim(text);
  if (t.empty()) return false;
  if (t == "NaN") {
    out = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  if (t == "Infinity" || t == "+Infinity") {
    out = std::numeric_limits<double>::infinity();
    return true;
  }
  if (t == "-Infinity") {
    out = -std::numeric_limits<double>::infinity();
    return true;
  }
  // Drop group separators in the integer part, then hand the rest to from_chars.
  std::string clean;
  clean.reserve(t.size());
  std::size_t i = 0;
  if (t[0] == '+' || t[0] == '-') {
    if (t[0] == '-') clean += '-';
    i = 1;
  }
  bool digitsBeforePoint = false;
  for (; i < t.size() && (t[i] == ',' || (t[i] >= '0' && t[i] <= '9')); ++i) {
    if (t[i] != ',') {
      clean += t[i];
      digitsBeforePoint = true;
    } else if (!digitsBeforePoint) {
      return false;
    }
  }
  clean.append(t.substr(i));
  if (clean.empty() || clean == "-") return false;
  const char* b = clean.data();
  const char* e = clean.data() + clean.size();
  double v = 0;
  auto r = FromCharsGeneral(b, e, v);
  if (r.ec == std::errc::result_out_of_range) {
    // overflow gives infinity, underflow zero, as the en-US parser does
    bool neg = clean[0] == '-';
    std::size_t ePos = clean.find_first_of("eE");
    bool tiny = ePos != std::string::npos && clean.find('-', ePos) != std::string::npos;
    v = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    if (neg) v = -v;
    out = v;
    return true;
  }
  if (r.ec != std::errc() || r.ptr != e) return false;
  out = v;
  return true;
}

bool ParseFloat(std::string_view text, float& out) {
  double d = 0;
  if (!ParseDouble(text, d)) return false;
  out = static_cast<float>(d);
  return true;
}

}  // namespace engine
