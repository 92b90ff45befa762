#pragma once
// Numbers in the texts of cache keys.
#include <string>

namespace vibrel {

// The shortest decimal text that reads back to the same 64-bit value, with a
// decimal point or an exponent (440.0, 0.25, 1e-05), so that keys differ
// exactly when a value does.
std::string key_number(double v);

}  // namespace vibrel
