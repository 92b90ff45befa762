/*
 * Builds JSON text by appending to one string as calls arrive. A stack records, per open
 * container, whether it is still empty. separate() uses it to put a comma, and in the pretty
 * layout a newline and indentation, before every element but the first. key() sets a flag so the
 * value after it gets no separator. Number lists and points are written in one piece rather than
 * element by element.
 */
#include "base/json_writer.hpp"

#include <fmt/format.h>

#include "base/valid_utf8.hpp"

namespace vibrel {

// The value after a key is already placed, so only the flag is cleared. Outside any container
// nothing is written.
void JsonWriter::separate() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (!first_.empty()) {
    if (!first_.back()) out_ += ',';
    first_.back() = false;
    if (pretty_) out_.append(1, '\n').append(2 * first_.size(), ' ');
  }
}

// An empty container closes right after its opening bracket, as {} or []. Otherwise the bracket
// goes on a new line, indented for the enclosing depth once the level is popped.
void JsonWriter::close(char bracket) {
  const bool empty = first_.back();
  first_.pop_back();
  if (pretty_ && !empty) out_.append(1, '\n').append(2 * first_.size(), ' ');
  out_ += bracket;
}

JsonWriter& JsonWriter::begin_object() {
  separate();
  out_ += '{';
  first_.push_back(true);
  return *this;
}

JsonWriter& JsonWriter::end_object() {
  close('}');
  return *this;
}

JsonWriter& JsonWriter::begin_array() {
  separate();
  out_ += '[';
  first_.push_back(true);
  return *this;
}

JsonWriter& JsonWriter::end_array() {
  close(']');
  return *this;
}

// The name goes through string(), so it is separated from the previous member and escaped like any
// value.
JsonWriter& JsonWriter::key(std::string_view name) {
  string(name);
  out_ += pretty_ ? ": " : ":";
  after_key_ = true;
  return *this;
}

JsonWriter& JsonWriter::number(double value, NumberNotation notation) {
  separate();
  append_json_number(out_, value, notation);
  return *this;
}

JsonWriter& JsonWriter::number_f32(float value, NumberNotation notation) {
  separate();
  append_json_number(out_, value, notation);
  return *this;
}

JsonWriter& JsonWriter::integer(std::uint64_t value) {
  separate();
  fmt::format_to(std::back_inserter(out_), "{}", value);
  return *this;
}

JsonWriter& JsonWriter::signed_integer(std::int64_t value) {
  separate();
  fmt::format_to(std::back_inserter(out_), "{}", value);
  return *this;
}

JsonWriter& JsonWriter::boolean(bool value) {
  separate();
  out_ += value ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::null() {
  separate();
  out_ += "null";
  return *this;
}

JsonWriter& JsonWriter::raw(std::string_view json) {
  separate();
  out_ += json;
  return *this;
}

// Strips the outer brackets of a compact array. An empty piece adds nothing, so no stray comma
// appears between joined pieces.
JsonWriter& JsonWriter::elements(std::string_view array) {
  const std::string_view inside = array.substr(1, array.size() - 2);
  if (inside.empty()) return *this;
  separate();
  out_ += inside;
  return *this;
}

JsonWriter& JsonWriter::string(std::string_view text) {
  // File names and system messages may hold any bytes; JSON holds UTF-8.
  if (!is_valid_utf8(text)) return string(valid_utf8(std::string(text)));
  separate();
  out_ += '"';
  for (unsigned char c : text) {
    switch (c) {
      case '"': out_ += "\\\""; break;
      case '\\': out_ += "\\\\"; break;
      case '\b': out_ += "\\b"; break;
      case '\f': out_ += "\\f"; break;
      case '\n': out_ += "\\n"; break;
      case '\r': out_ += "\\r"; break;
      case '\t': out_ += "\\t"; break;
      default:
        if (c < 0x20) {
          fmt::format_to(std::back_inserter(out_), "\\u{:04x}", c);
        } else {
          out_ += static_cast<char>(c);
        }
    }
  }
  out_ += '"';
  return *this;
}

JsonWriter& JsonWriter::numbers(std::span<const double> values) {
  begin_array();
  // Pretty output needs a line per element, so it takes the per-number path; an empty list goes
  // there too and closes as [].
  if (pretty_ || values.empty()) {
    for (double v : values) number(v);
    return end_array();
  }
  // Written in place into room for the longest numbers, then cut to what was
  // written: the per-mode Bode curves are hundreds of thousands of numbers.
  const std::size_t start = out_.size();
  // Each number takes at most max_json_number_chars plus a comma: 1000 values make room for 33000
  // characters, later cut to the length written.
  out_.resize(start + values.size() * (max_json_number_chars + 1));
  char* end = out_.data() + start;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) *end++ = ',';
    end = write_json_number(end, values[i], NumberNotation::PlainMidRange);
  }
  out_.resize(static_cast<std::size_t>(end - out_.data()));
  // These elements bypassed separate(), so the array is marked non-empty here for close() and any
  // later element.
  first_.back() = false;
  return end_array();
}

void JsonWriter::reserve_points(std::size_t count) {
  // "[x,y]" and its separator, with room for the longest numbers: only the
  // part written is ever touched.
  out_.reserve(out_.size() + count * (2 * max_json_number_chars + 4));
}

JsonWriter& JsonWriter::point(double x, double y) {
  if (pretty_) return begin_array().number(x).number(y).end_array();
  // One piece of text, appended once: spectra and envelopes are long lists
  // of points.
  separate();
  // Two numbers plus two brackets and a comma: 2 × 32 + 3 characters at most.
  char text[2 * max_json_number_chars + 3];
  char* end = text;
  *end++ = '[';
  end = write_json_number(end, x, NumberNotation::PlainMidRange);
  *end++ = ',';
  end = write_json_number(end, y, NumberNotation::PlainMidRange);
  *end++ = ']';
  out_.append(text, end);
  return *this;
}

}  // namespace vibrel
