#pragma once

// Decimal text of floating-point numbers, the same on every platform and in
// every locale. The saved files hold positions as printf("%f") wrote them in
// the C locale, and the simulator's transcripts are compared byte for byte
// across platforms, so neither may depend on the process locale or on which
// standard library the build has.

#include <string>
#include <string_view>

namespace crossrace {

// Appends value in fixed notation with `decimals` digits after the point,
// correctly rounded, as printf("%.*f") prints it in the C locale.
void appendFixed(std::string& out, double value, int decimals);

// Reads a whole token as a finite float: an optional '-', digits with an
// optional fraction (or a fraction alone), and an optional exponent with
// digits. No leading '+', no hexadecimal, no inf or nan; a value too large
// for a float, or one so small that it rounds to zero, is refused. Correctly
// rounded. False, with out untouched, for anything else.
bool parseFiniteFloat(std::string_view token, float& out);

// The same two, always by way of the C library's snprintf and strtof (with
// the locale's decimal point put in place of '.'), so that the path a
// standard library without floating-point to_chars/from_chars takes can be
// checked against the other on every platform.
namespace portable {
void appendFixed(std::string& out, double value, int decimals);
bool parseFiniteFloat(std::string_view token, float& out);
}  // namespace portable

}  // namespace crossrace
