#pragma once
// Writes JSON text straight from the records, once: no intermediate
// tree, so large arrays (spectra, mode shapes, envelopes) cost one pass.
// A number that is infinite or not a number is written as null; a string that
// is not valid UTF-8 has each byte that starts no valid sequence replaced by
// U+FFFD, so that every text written is valid JSON. The one writer of JSON
// text: replies, settings files and the report's summary.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_number.hpp"

namespace vibrel {

enum class JsonLayout {
  Compact,  // no white space at all
  Pretty,   // two spaces per level, one member or element per line, "key": value
};

class JsonWriter {
 public:
  explicit JsonWriter(JsonLayout layout = JsonLayout::Compact) : pretty_(layout == JsonLayout::Pretty) {}

  JsonWriter& begin_object();
  JsonWriter& end_object();
  JsonWriter& begin_array();
  JsonWriter& end_array();
  JsonWriter& key(std::string_view name);

  // The shortest text that reads back to the same value, by default plain
  // from 1e-4 up to below 1e16; null when not finite.
  JsonWriter& number(double value, NumberNotation notation = NumberNotation::PlainMidRange);
  JsonWriter& number_f32(float value, NumberNotation notation = NumberNotation::PlainMidRange);
  JsonWriter& integer(std::uint64_t value);
  JsonWriter& signed_integer(std::int64_t value);
  JsonWriter& boolean(bool value);
  JsonWriter& string(std::string_view text);
  JsonWriter& null();
  // Inserts text that is already JSON (another record's writer), laid out
  // for the depth at which it stands.
  JsonWriter& raw(std::string_view json);
  // Appends the elements of `array`, the text of a JSON array that another
  // compact writer wrote, to the array open here: the pieces of a long list
  // can be written apart, on several threads, and joined.
  JsonWriter& elements(std::string_view array);

  JsonWriter& numbers(std::span<const double> values);
  JsonWriter& point(double x, double y);

  // Makes room for `count` more points at once, so that a long list is
  // written without the text being copied as it grows.
  void reserve_points(std::size_t count);

  std::string take() { return std::move(out_); }
  const std::string& text() const { return out_; }

 private:
  void separate();
  void close(char bracket);

  std::string out_;
  std::vector<bool> first_;  // per open container: no element written yet
  bool after_key_ = false;
  bool pretty_ = false;
};

}  // namespace vibrel
