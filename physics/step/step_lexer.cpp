#include "physics/step/step_lexer.hpp"

#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <system_error>

namespace vibrel {
namespace {

bool is_blank(char ch) {
  return ch == '\t' || ch == '\n' || ch == '\f' || ch == '\r' || ch == ' ';
}
bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }
bool is_letter(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }

StepError at_byte(const char* what, std::size_t offset) {
  return StepError{std::string(what) + " à l'octet " + std::to_string(offset)};
}

// A decimal number as the file writes it: optional sign, digits with an
// optional point and at least one digit, optional exponent with digits.
std::optional<double> convert_number(std::string_view token) {
  std::size_t i = 0;
  bool negative = false;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
  std::size_t digits = 0;
  while (i < token.size() && is_digit(token[i])) ++i, ++digits;
  if (i < token.size() && token[i] == '.') {
    ++i;
    while (i < token.size() && is_digit(token[i])) ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  bool negative_exponent = false;
  if (i < token.size() && (token[i] == 'E' || token[i] == 'e')) {
    ++i;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative_exponent = token[i++] == '-';
    std::size_t exponent_digits = 0;
    while (i < token.size() && is_digit(token[i])) ++i, ++exponent_digits;
    if (exponent_digits == 0) return std::nullopt;
  }
  if (i != token.size()) return std::nullopt;

  std::string_view body = token;
  if (body.front() == '+') body.remove_prefix(1);
  double value = 0.0;
  const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
  if (ec == std::errc::result_out_of_range) {
    // Beyond the range of a double: the nearest value is an infinity or zero.
    const double magnitude = negative_exponent ? 0.0 : std::numeric_limits<double>::infinity();
    return negative ? -magnitude : magnitude;
  }
  if (ec != std::errc() || end != body.data() + body.size()) return std::nullopt;
  return value;
}

StepResult<StepValue> read_reference(StepCursor& c) {
  ++c.pos;  // '#'
  const std::size_t first_digit = c.offset();
  std::uint64_t n = 0;
  bool any = false;
  bool overflow = false;
  while (!c.at_end() && is_digit(c.text[c.pos])) {
    const std::uint64_t digit = static_cast<std::uint64_t>(c.text[c.pos] - '0');
    if (n > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) overflow = true;
    n = n * 10 + digit;
    any = true;
    ++c.pos;
  }
  if (!any || overflow) return at_byte("référence illisible", first_digit);
  StepValue v;
  v.kind = StepValue::Kind::Ref;
  v.ref = n;
  return v;
}

StepResult<StepValue> read_text(StepCursor& c) {
  const char quote = c.text[c.pos++];
  StepValue v;
  v.kind = StepValue::Kind::Text;
  while (true) {
    const std::size_t close = c.text.find(quote, c.pos);
    if (close == std::string_view::npos) {
      c.pos = c.text.size();
      return StepError{"chaîne non fermée"};
    }
    v.text.append(c.text.substr(c.pos, close - c.pos));
    c.pos = close + 1;
    // Between single quotes, two in a row stand for one.
    if (quote == '\'' && c.pos < c.text.size() && c.text[c.pos] == '\'') {
      v.text.push_back('\'');
      ++c.pos;
      continue;
    }
    return v;
  }
}

}  // namespace

bool is_step_name_byte(char ch) { return is_digit(ch) || is_letter(ch) || ch == '_' || ch == '!'; }

void skip_blanks_and_comments(StepCursor& c) {
  while (c.pos < c.text.size()) {
    if (is_blank(c.text[c.pos])) {
      ++c.pos;
    } else if (c.text.compare(c.pos, 2, "/*") == 0) {
      const std::size_t close = c.text.find("*/", c.pos + 2);
      c.pos = close == std::string_view::npos ? c.text.size() : close + 2;
    } else {
      return;
    }
  }
}

std::string read_keyword(StepCursor& c) {
  skip_blanks_and_comments(c);
  std::string name;
  while (!c.at_end() && is_step_name_byte(c.text[c.pos])) {
    char ch = c.text[c.pos++];
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    name.push_back(ch);
  }
  return name;
}

std::optional<StepError> expect_char(StepCursor& c, char ch) {
  skip_blanks_and_comments(c);
  if (c.at_end() || c.text[c.pos] != ch) {
    return StepError{std::string("« ") + ch + " » attendu à l'octet " + std::to_string(c.offset())};
  }
  ++c.pos;
  return std::nullopt;
}

StepResult<StepList> read_list(StepCursor& c) {
  if (auto error = expect_char(c, '(')) return *std::move(error);
  if (c.depth >= kStepMaxNesting) {
    return StepError{"imbrication de plus de " + std::to_string(kStepMaxNesting) +
                     " listes à l'octet " + std::to_string(c.offset() - 1)};
  }
  if (c.pending.empty()) c.pending.resize(kStepMaxNesting);
  StepList& values = c.pending[c.depth];
  values.clear();
  ++c.depth;
  skip_blanks_and_comments(c);
  if (!c.at_end() && c.text[c.pos] == ')') {
    ++c.pos;
    --c.depth;
    return StepList{};
  }
  while (true) {
    auto value = next_step_value(c);
    if (!value) return value.take_error();
    values.push_back(std::move(*value));
    skip_blanks_and_comments(c);
    if (!c.at_end() && c.text[c.pos] == ',') {
      ++c.pos;
      continue;
    }
    if (!c.at_end() && c.text[c.pos] == ')') {
      ++c.pos;
      --c.depth;
      StepList list(std::make_move_iterator(values.begin()), std::make_move_iterator(values.end()));
      values.clear();
      return list;
    }
    return at_byte("liste mal fermée", c.offset());
  }
}

StepResult<StepValue> next_step_value(StepCursor& c) {
  skip_blanks_and_comments(c);
  if (c.at_end()) return StepError{"fin de fichier inattendue"};
  const char first = c.text[c.pos];
  StepValue v;
  if (first == '#') return read_reference(c);
  if (first == '\'' || first == '"') return read_text(c);
  if (first == '$' || first == '*') {
    ++c.pos;
    return v;  // Null
  }
  if (first == '.') {
    ++c.pos;
    v.kind = StepValue::Kind::Enum;
    v.text = read_keyword(c);
    if (auto error = expect_char(c, '.')) return *std::move(error);
    return v;
  }
  if (first == '(') {
    auto list = read_list(c);
    if (!list) return list.take_error();
    v.kind = StepValue::Kind::List;
    v.items = std::move(*list);
    return v;
  }
  if (is_letter(first)) {
    v.kind = StepValue::Kind::Typed;
    v.text = read_keyword(c);
    auto params = read_list(c);
    if (!params) return params.take_error();
    v.items = std::move(*params);
    return v;
  }
  const std::size_t start = c.pos;
  while (!c.at_end()) {
    const char ch = c.text[c.pos];
    if (!(is_digit(ch) || ch == '+' || ch == '-' || ch == '.' || ch == 'E' || ch == 'e')) break;
    ++c.pos;
  }
  const auto number = convert_number(c.text.substr(start, c.pos - start));
  if (!number) return at_byte("valeur illisible", start - c.base);
  v.kind = StepValue::Kind::Number;
  v.number = *number;
  return v;
}

}  // namespace vibrel
