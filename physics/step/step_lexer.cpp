/*
 * Turns the text of a DATA section into StepValues. Texts and names go into stores.chars and list
 * elements into stores.values, and each comes back as a position, not a pointer. next_step_value
 * picks the reader from the first byte after blanks; read_list recurses through it and keeps each
 * level's elements in the cursor's pending buffer, copying them into the value store only when the
 * list closes. So a list's elements always lie side by side, after those of any list nested in it.
 * Failures carry French texts, most with a byte offset counted from the section base.
 */
#include "physics/step/step_lexer.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace vibrel {
namespace {

bool is_blank(char ch) {
  return ch == '\t' || ch == '\n' || ch == '\f' || ch == '\r' || ch == ' ';
}
bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }
bool is_letter(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }

// Callers pass offsets already counted from the section base, so the text names a byte of the
// section body.
Failure at_byte(const char* what, std::size_t offset) {
  return Failure{std::string(what) + " à l'octet " + std::to_string(offset)};
}

// A decimal number as the file writes it: optional sign, digits with an
// optional point and at least one digit, optional exponent with digits.
std::optional<double> convert_number(std::string_view token) {
  std::size_t i = 0;
  bool negative = false;
  // The sign is kept only to pick the sign of an out-of-range result below.
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
  std::size_t digits = 0;
  while (i < token.size() && is_digit(token[i])) ++i, ++digits;
  if (i < token.size() && token[i] == '.') {
    ++i;
    while (i < token.size() && is_digit(token[i])) ++i, ++digits;
  }
  // Digits may sit on either side of the point, so ".5" and "5." pass but "." or "-" alone does
  // not.
  if (digits == 0) return std::nullopt;
  bool negative_exponent = false;
  if (i < token.size() && (token[i] == 'E' || token[i] == 'e')) {
    ++i;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative_exponent = token[i++] == '-';
    std::size_t exponent_digits = 0;
    while (i < token.size() && is_digit(token[i])) ++i, ++exponent_digits;
    // An exponent mark without digits, as in "1E" or "1E+", is refused.
    if (exponent_digits == 0) return std::nullopt;
  }
  // Any leftover byte fails the token, e.g. "1.2.3" stops at the second point.
  if (i != token.size()) return std::nullopt;

  std::string_view body = token;
  // from_chars accepts a leading minus but not a plus, so the plus is dropped.
  if (body.front() == '+') body.remove_prefix(1);
  double value = 0.0;
  const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
  // For example, "1E400" gives infinity and "-1E-400" gives minus zero.
  if (ec == std::errc::result_out_of_range) {
    // Beyond the range of a double: the nearest value is an infinity or zero.
    const double magnitude = negative_exponent ? 0.0 : std::numeric_limits<double>::infinity();
    return negative ? -magnitude : magnitude;
  }
  if (ec != std::errc() || end != body.data() + body.size()) return std::nullopt;
  return value;
}

Result<StepValue> read_reference(StepCursor& c) {
  ++c.pos;  // '#'
  const std::size_t first_digit = c.offset();
  std::uint64_t n = 0;
  bool any = false;
  bool overflow = false;
  while (!c.at_end() && is_digit(c.text[c.pos])) {
    const std::uint64_t digit = static_cast<std::uint64_t>(c.text[c.pos] - '0');
    // This tests whether n * 10 + digit would pass the largest uint64_t; reading goes on to the
    // last digit so the failure is reported only once.
    if (n > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) overflow = true;
    n = n * 10 + digit;
    any = true;
    ++c.pos;
  }
  // A lone '#' fails here with the offset just after it.
  if (!any || overflow) return at_byte("référence illisible", first_digit);
  return StepValue::of_ref(n);
}

Result<StepValue> read_text(StepCursor& c) {
  const char quote = c.text[c.pos++];
  std::vector<char>& chars = c.stores.chars;
  const std::size_t start = chars.size();
  while (true) {
    // Each run up to the next matching quote is copied; a doubled single quote adds one quote and
    // the search resumes after it.
    const std::size_t close = c.text.find(quote, c.pos);
    if (close == std::string_view::npos) {
      c.pos = c.text.size();
      // The cursor is put at the end so no caller reads on past the open text.
      return Failure{"chaîne non fermée"};
    }
    chars.insert(chars.end(), c.text.begin() + static_cast<std::ptrdiff_t>(c.pos),
                 c.text.begin() + static_cast<std::ptrdiff_t>(close));
    c.pos = close + 1;
    // Between single quotes, two in a row stand for one.
    if (quote == '\'' && c.pos < c.text.size() && c.text[c.pos] == '\'') {
      chars.push_back('\'');
      ++c.pos;
      continue;
    }
    // An empty text ('') gives a Text of length 0.
    return StepValue::of_position(StepValue::Kind::Text, start, chars.size() - start);
  }
}

}  // namespace

bool is_step_name_byte(char ch) { return is_digit(ch) || is_letter(ch) || ch == '_' || ch == '!'; }

void skip_blanks_and_comments(StepCursor& c) {
  while (c.pos < c.text.size()) {
    const char ch = c.text[c.pos];
    if (is_blank(ch)) {
      ++c.pos;
    } else if (ch == '/' && c.pos + 1 < c.text.size() && c.text[c.pos + 1] == '*') {
      const std::size_t close = c.text.find("*/", c.pos + 2);
      c.pos = close == std::string_view::npos ? c.text.size() : close + 2;
    } else {
      return;
    }
  }
}

StepValue read_keyword(StepCursor& c) {
  skip_blanks_and_comments(c);
  std::vector<char>& chars = c.stores.chars;
  const std::size_t start = chars.size();
  while (!c.at_end() && is_step_name_byte(c.text[c.pos])) {
    char ch = c.text[c.pos++];
    // Names are folded to upper case so that they compare with upper-case type and enum names.
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    chars.push_back(ch);
  }
  // Nothing is stored when no name byte follows, which gives an empty Enum.
  return StepValue::of_position(StepValue::Kind::Enum, start, chars.size() - start);
}

Result<void> expect_char(StepCursor& c, char ch) {
  skip_blanks_and_comments(c);
  if (c.at_end() || c.text[c.pos] != ch) {
    return Failure{std::string("« ") + ch + " » attendu à l'octet " + std::to_string(c.offset())};
  }
  ++c.pos;
  return {};
}

Result<StepValue> read_list(StepCursor& c, const StepValue* name) {
  if (auto open = expect_char(c, '('); !open) return open.take_error();
  // The '(' has already been consumed here, so offset() - 1 points at it.
  if (c.depth >= kStepMaxNesting) {
    return Failure{"imbrication de plus de " + std::to_string(kStepMaxNesting) +
                     " listes à l'octet " + std::to_string(c.offset() - 1)};
  }
  // The buffers are sized once and never resized, so the reference below stays valid while nested
  // calls use the deeper entries.
  if (c.pending.empty()) c.pending.resize(kStepMaxNesting);
  std::vector<StepValue>& values = c.pending[c.depth];
  // A failed read returns without clearing, so leftovers of this depth are dropped first.
  values.clear();
  ++c.depth;
  skip_blanks_and_comments(c);
  // "()" closes at once and gives an empty List.
  bool closed = !c.at_end() && c.text[c.pos] == ')';
  if (closed) ++c.pos;
  while (!closed) {
    auto value = next_step_value(c);
    if (!value) return value.take_error();
    values.push_back(*value);
    skip_blanks_and_comments(c);
    if (!c.at_end() && c.text[c.pos] == ',') {
      ++c.pos;
      continue;
    }
    // For example, "(1 2)" fails at the byte of "2".
    if (c.at_end() || c.text[c.pos] != ')') return at_byte("liste mal fermée", c.offset());
    ++c.pos;
    closed = true;
  }
  --c.depth;
  std::vector<StepValue>& store = c.stores.values;
  // The name goes just before the parameters; StepValue::text of a Typed value reads it at first_
  // - 1.
  if (name) store.push_back(*name);
  const std::size_t first = store.size();
  // Nested lists were stored when they closed, so only this level's elements are copied here, and
  // they end up contiguous.
  store.insert(store.end(), values.begin(), values.end());
  values.clear();
  return StepValue::of_position(name ? StepValue::Kind::Typed : StepValue::Kind::List, first, store.size() - first);
}

Result<StepValue> next_step_value(StepCursor& c) {
  skip_blanks_and_comments(c);
  if (c.at_end()) return Failure{"fin de fichier inattendue"};
  const char first = c.text[c.pos];
  if (first == '#') return read_reference(c);
  if (first == '\'' || first == '"') return read_text(c);
  // '$' and '*' both become a Null value.
  if (first == '$' || first == '*') {
    ++c.pos;
    return StepValue();
  }
  // An enumeration such as .T. becomes an Enum holding its upper-cased name.
  if (first == '.') {
    ++c.pos;
    const StepValue v = read_keyword(c);
    if (auto close = expect_char(c, '.'); !close) return close.take_error();
    return v;
  }
  if (first == '(') return read_list(c);
  // A letter starts a typed value such as LENGTH_MEASURE(25.4): its name, then its parameter list.
  if (is_letter(first)) {
    const StepValue name = read_keyword(c);
    return read_list(c, &name);
  }
  // Bytes that may belong to a number are collected and convert_number checks them; any other
  // byte, such as a stray ')', leaves the token empty and fails at its offset.
  const std::size_t start = c.pos;
  while (!c.at_end()) {
    const char ch = c.text[c.pos];
    if (!(is_digit(ch) || ch == '+' || ch == '-' || ch == '.' || ch == 'E' || ch == 'e')) break;
    ++c.pos;
  }
  const auto number = convert_number(c.text.substr(start, c.pos - start));
  if (!number) return at_byte("valeur illisible", start - c.base);
  return StepValue::of_number(*number);
}

}  // namespace vibrel
