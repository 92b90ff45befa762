#pragma once
// 64-bit to 32-bit float conversion for any value. A plain cast of a value
// beyond the 32-bit range is undefined behaviour, and settings are not
// range-checked.
namespace vibrel {

// The nearest 32-bit float, ties to even: values past the largest float round
// to it or, from the midpoint to 2^128 on, to infinity; NaN stays NaN.
float nearest_float(double d);

}  // namespace vibrel
