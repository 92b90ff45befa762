#pragma once
// Numbers in JSON text: the shortest decimal text that reads back to the same
// value, shared by every JSON writer of the program.
#include <string>

namespace vibrel {

// Where the shortest digits are written plainly and where with an exponent.
enum class NumberNotation {
  // The shorter of the two, plain on a tie (std::to_chars' own choice):
  // 7850, 0.3, 2e-04, 2e+11. A whole number written plainly shows all its
  // digits, exactly.
  Shorter,
  // Plain from 1e-4 up to below 1e16, with an exponent outside: 7850, 0.0002,
  // 200000000000, 1e-05, 1e+16.
  PlainMidRange,
};

// Appends `value` as a JSON number, null when it is infinite or not a number.
// The float form writes the shortest text that reads back to the same 32-bit
// value (0.1f as 0.1). Negative zero is written "-0".
void append_json_number(std::string& out, double value, NumberNotation notation);
void append_json_number(std::string& out, float value, NumberNotation notation);

}  // namespace vibrel
