#pragma once
// Numbers as the report writes them: a full stop, no thousands separator,
// the ASCII hyphen-minus for negative values.

#include <string>

namespace vibrel {

// Fixed-point with `decimals` decimals, to the nearest: 3.14159, 2 → "3.14".
std::string fixed_text(double v, int decimals);

// Fixed-point without decimals and always signed: "+3", "-2", "+0".
std::string signed_whole_text(double v);

// Exponent form with `decimals` decimals in the mantissa, a lower-case e and
// an exponent without plus sign or leading zeros: 2.5e-4, 1e-4, 2.0e11.
std::string exponent_text(double v, int decimals);

}  // namespace vibrel
