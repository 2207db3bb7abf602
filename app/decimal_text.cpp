#include "app/decimal_text.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace crossrace {

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Checks the grammar both paths accept, and says whether any mantissa digit
// is non-zero (to tell an underflow from a written zero).
bool wellFormed(std::string_view token, bool& nonZeroMantissa) {
  std::size_t i = 0;
  const std::size_t n = token.size();
  if (i < n && token[i] == '-') ++i;
  std::size_t digits = 0;
  nonZeroMantissa = false;
  for (; i < n && isDigit(token[i]); ++i, ++digits) nonZeroMantissa |= token[i] != '0';
  if (i < n && token[i] == '.') {
    for (++i; i < n && isDigit(token[i]); ++i, ++digits) nonZeroMantissa |= token[i] != '0';
  }
  if (digits == 0) return false;
  if (i < n && (token[i] == 'e' || token[i] == 'E')) {
    ++i;
    if (i < n && (token[i] == '+' || token[i] == '-')) ++i;
    std::size_t exponentDigits = 0;
    for (; i < n && isDigit(token[i]); ++i) ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  return i == n;
}

// The locale's decimal point; "." in the C locale, which the game never leaves,
// but a host program embedding it might.
char localeDecimalPoint() {
  const std::lconv* conv = std::localeconv();
  return conv && conv->decimal_point && conv->decimal_point[0] ? conv->decimal_point[0] : '.';
}

}  // namespace

namespace portable {

void appendFixed(std::string& out, double value, int decimals) {
  char buffer[400];  // the widest double in fixed notation with a few decimals
  const int n = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  if (n <= 0) return;
  const std::size_t length = std::min(static_cast<std::size_t>(n), sizeof buffer - 1);
  const char point = localeDecimalPoint();
  for (std::size_t i = 0; i < length; ++i) out.push_back(buffer[i] == point ? '.' : buffer[i]);
}

bool parseFiniteFloat(std::string_view token, float& out) {
  bool nonZero = false;
  if (!wellFormed(token, nonZero)) return false;
  std::string text(token);
  const char point = localeDecimalPoint();
  for (char& c : text) {
    if (c == '.') c = point;
  }
  errno = 0;
  char* end = nullptr;
  const float value = std::strtof(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return false;
  if (!std::isfinite(value)) return false;
  // strtof reports ERANGE for subnormal results too; only a value that
  // vanished to zero is out of range.
  if (value == 0.0f && nonZero) return false;
  out = value;
  return true;
}

}  // namespace portable

#if defined(__cpp_lib_to_chars)

void appendFixed(std::string& out, double value, int decimals) {
  char buffer[400];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (result.ec != std::errc{}) return portable::appendFixed(out, value, decimals);
  out.append(buffer, result.ptr);
}

bool parseFiniteFloat(std::string_view token, float& out) {
  bool nonZero = false;
  if (!wellFormed(token, nonZero)) return false;
  float value = 0.0f;
  const auto [end, ec] =
      std::from_chars(token.data(), token.data() + token.size(), value, std::chars_format::general);
  if (ec != std::errc{} || end != token.data() + token.size() || !std::isfinite(value)) {
    return false;
  }
  out = value;
  return true;
}

#else

void appendFixed(std::string& out, double value, int decimals) {
  portable::appendFixed(out, value, decimals);
}

bool parseFiniteFloat(std::string_view token, float& out) {
  return portable::parseFiniteFloat(token, out);
}

#endif

}  // namespace crossrace
