#pragma once
// Numbers in JSON text: the shortest decimal text that reads back to the same
// value, shared by every JSON writer of the program.
#include <cstddef>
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

// Room for any number's text: the longest is 24 characters
// (-2.2250738585072014e-308).
inline constexpr std::size_t max_json_number_chars = 32;

// Writes `value` as a JSON number at `out`, which has room for
// max_json_number_chars, and returns the end of the text; null when it is
// infinite or not a number. The float form writes the shortest text that
// reads back to the same 32-bit value (0.1f as 0.1). Negative zero is
// written "-0".
char* write_json_number(char* out, double value, NumberNotation notation);
char* write_json_number(char* out, float value, NumberNotation notation);

// The same, appended to `out`.
void append_json_number(std::string& out, double value, NumberNotation notation);
void append_json_number(std::string& out, float value, NumberNotation notation);

}  // namespace vibrel
