#pragma once
// Floating-point to_chars and from_chars for standard libraries that lack those overloads
// (libc++ 14, the web build's). Same results as the standard calls for the forms the formatter
// uses: general with a precision, fixed with a number of decimals, and general parsing.
// Built on printf/strtod with the decimal point of the C locale put in place, so the process
// locale never changes a result. The desktop build uses the standard calls; its tests compare
// the two.

#include <charconv>

namespace engine::detail {

// As std::to_chars(first, last, value, std::chars_format::general, precision).
std::to_chars_result ToCharsGeneral(char* first, char* last, double value, int precision);
// As std::to_chars(first, last, value, std::chars_format::fixed, decimals).
std::to_chars_result ToCharsFixed(char* first, char* last, double value, int decimals);
// As std::from_chars(first, last, value, std::chars_format::general): an optional '-', digits
// with an optional point and exponent, or inf/infinity/nan in any case; no leading spaces, '+'
// or hexadecimal. Out of range leaves `value` as it was.
std::from_chars_result FromCharsGeneral(const char* first, const char* last, double& value);

}  // namespace engine::detail
